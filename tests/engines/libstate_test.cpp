// The library state through its accessors, against the block of the simulated board: positions,
// checks and their exceptions, the window table, the records and the serial ports.
#include <functional>

#include "engine_fixture.h"

namespace {

using LibStateTest = EngineTest;

// Builds an entry that StoreWindowEntry accepts as it stands, so a test that alters one field
// knows which field caused a refusal. Value-initialising first zeroes the bytes behind the names,
// which matters because the tests compare whole entries with memcmp.
WindowEntry ValidEntry() {
  WindowEntry e{};
  std::strcpy(e.windowName, "WINDOW");
  std::strcpy(e.grayPlaneName, "GRAYMEM0.SYS");
  std::strcpy(e.binaryPlaneName, "BIN_MEM0.SYS");
  std::strcpy(e.extraName, "EXTRA");
  e.kind = 1;
  e.x0 = 10, e.y0 = 20, e.x1 = 300, e.y1 = 400;
  // Six distinct values, 1000 to 1005, so that a setter which lost or reordered these words would
  // show up in the byte comparison.
  for (int k = 0; k < 6; ++k) e.carried[k] = 1000 + k;
  return e;
}

// Checks both directions: values the board wrote are read through the host's accessors, and a host
// selection steers where the board's own command writes. The raw word reads tie the accessors to
// fixed positions in the block.
TEST_F(LibStateTest, TheBoardAndTheHostAgreeOnTheWindowTable) {
  // Entry 0 as the board sets it up, then a window the board itself sets (201).
  int x0, y0, x1, y1;
  ASSERT_EQ(GetWindowRect(&x0, &y0, &x1, &y1), 0);
  EXPECT_EQ((std::vector<int>{x0, y0, x1, y1}), (std::vector<int>{0, 0, 511, 479}));
  EXPECT_STREQ(GetWindowPlaneName(0), "GRAYMEM0.SYS");
  EXPECT_STREQ(GetWindowPlaneName(1), "BIN_MEM0.SYS");
  // Has to come before SetWindow, which takes no window number and writes into the entry selected
  // here.
  ASSERT_EQ(SetCurrentWindow(5), 0);
  EXPECT_EQ(StateWord(1292), 5);
  SetWindow(3, 4, 5, 6);
  WindowEntry e;
  ASSERT_EQ(FetchWindowEntry(5, &e), 0);
  EXPECT_EQ((std::vector<int>{e.x0, e.y0, e.x1, e.y1}), (std::vector<int>{3, 4, 5, 6}));
  // Entry 5 starts at 1296 + 5 x 108 = 1836 and its x0 lies 52 bytes further, so this reads word
  // 1888.
  EXPECT_EQ(StateWord(1296 + 5 * 108 + 52), 3);
}

// The rows build on each other: 128 and -1 are refused and must leave the 127 chosen by the first
// row. The last row then shows that 0, the lower end, is still accepted.
TEST_F(LibStateTest, CurrentWindowNumbers) {
  struct Case {
    int number, result, current;
  } cases[] = {{127, 0, 127}, {128, -1, 127}, {-1, -1, 127}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetCurrentWindow(c.number), c.result) << c.number;
    EXPECT_EQ(GetCurrentWindow(), c.current) << c.number;
  }
}

// Each row alters one thing in a fresh valid entry, or only the window number, and states the
// answer. Names may have 12 characters; 13 would still fit the 16-byte field with its zero, so
// those rows test the length rule and not the array size. The rectangle must satisfy 0 <= x0 < x1
// <= 511 and 0 <= y0 < y1 <= 479, and the kind must be 0 to 4.
TEST_F(LibStateTest, StoreWindowEntryAcceptsOnlyValidEntries) {
  struct Case {
    const char* what;
    int number;
    std::function<void(WindowEntry&)> change;
    int result;
  } cases[] = {
      {"valid", 3, [](WindowEntry&) {}, 0},
      {"number 127", 127, [](WindowEntry&) {}, 0},
      {"number 128", 128, [](WindowEntry&) {}, -1},
      {"number -1", -1, [](WindowEntry&) {}, -1},
      {"name of 12", 3, [](WindowEntry& e) { std::strcpy(e.windowName, "ABCDEFGHIJKL"); }, 0},
      {"name of 13", 3, [](WindowEntry& e) { std::strcpy(e.windowName, "ABCDEFGHIJKLM"); }, -1},
      {"grey name of 13", 3, [](WindowEntry& e) { std::strcpy(e.grayPlaneName, "GRAYMEM0.SYSX"); },
       -1},
      {"binary name of 13", 3,
       [](WindowEntry& e) { std::strcpy(e.binaryPlaneName, "BIN_MEM0.SYSX"); }, -1},
      {"extra name of 13", 3, [](WindowEntry& e) { std::strcpy(e.extraName, "1234567890123"); },
       -1},
      {"name without its zero", 3, [](WindowEntry& e) { std::memset(e.windowName, 'A', 16); }, -1},
      {"kind 4", 3, [](WindowEntry& e) { e.kind = 4; }, 0},
      {"kind 5", 3, [](WindowEntry& e) { e.kind = 5; }, -1},
      {"kind -1", 3, [](WindowEntry& e) { e.kind = -1; }, -1},
      {"x0 -1", 3, [](WindowEntry& e) { e.x0 = -1; }, -1},
      {"y0 -1", 3, [](WindowEntry& e) { e.y0 = -1; }, -1},
      {"x0 = x1", 3, [](WindowEntry& e) { e.x0 = e.x1; }, -1},
      {"y0 = y1", 3, [](WindowEntry& e) { e.y0 = e.y1; }, -1},
      {"x1 = width", 3, [](WindowEntry& e) { e.x1 = 512; }, -1},
      {"x1 = width - 1", 3, [](WindowEntry& e) { e.x1 = 511; }, 0},
      {"y1 = height", 3, [](WindowEntry& e) { e.y1 = 480; }, -1},
      {"y1 = height - 1", 3, [](WindowEntry& e) { e.y1 = 479; }, 0},
  };
  for (const Case& c : cases) {
    // Zeroed because the fetches for numbers 128 and -1 are refused; without this the comparison
    // below would read indeterminate bytes.
    WindowEntry before{}, entry = ValidEntry(), after{};
    c.change(entry);
    // Fetched anew for each row, since accepted rows leave their entry in the table and most rows
    // share number 3.
    FetchWindowEntry(c.number, &before);
    EXPECT_EQ(StoreWindowEntry(c.number, &entry), c.result) << c.what;
    FetchWindowEntry(c.number, &after);
    // An accepted store must put back exactly the bytes given, a refused one must leave the
    // previous entry whole, so one memcmp covers both outcomes.
    const WindowEntry& expected = c.result == 0 ? entry : before;
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0) << c.what;
  }
  WindowEntry e;
  EXPECT_EQ(FetchWindowEntry(128, &e), -1);
}

// Each row pairs a setter with the edit it should make to a copy of the entry. The rows run on
// entry 0, the current window, and their changes accumulate, so a new row has to allow for the
// earlier ones.
TEST_F(LibStateTest, FieldSettersReplaceOneFieldAndKeepTheRest) {
  WindowEntry entry = ValidEntry();
  // The setters need a valid entry to start from, because they refuse when the resulting entry as
  // a whole would fail the checks.
  ASSERT_EQ(StoreWindowEntry(0, &entry), 0);
  struct Case {
    const char* what;
    // Kept as a callable so that setters with different parameters fit one table; it must not run
    // until the expected entry has been prepared.
    std::function<int()> set;
    int result;
    // Applies the intended change to the snapshot; refused rows leave it empty. The extra name row
    // clears the 16 bytes first, because going from EXTRA to X must not leave old letters behind
    // the zero.
    std::function<void(WindowEntry&)> expect;
  } cases[] = {
      {"name of 12", [] { return SetWindowName("ABCDEFGHIJKL"); }, 0,
       [](WindowEntry& e) { std::strcpy(e.windowName, "ABCDEFGHIJKL"); }},
      {"name of 13", [] { return SetWindowName("ABCDEFGHIJKLM"); }, -1, [](WindowEntry&) {}},
      {"extra name", [] { return SetWindowExtraName("X"); }, 0,
       [](WindowEntry& e) { std::memset(e.extraName, 0, 16), e.extraName[0] = 'X'; }},
      {"grey plane name", [] { return SetWindowPlaneName(0, "GRAYMEM2.SYS"); }, 0,
       [](WindowEntry& e) { std::strcpy(e.grayPlaneName, "GRAYMEM2.SYS"); }},
      {"binary plane name", [] { return SetWindowPlaneName(7, "BIN_MEM2.SYS"); }, 0,
       [](WindowEntry& e) { std::strcpy(e.binaryPlaneName, "BIN_MEM2.SYS"); }},
      {"plane name of 13", [] { return SetWindowPlaneName(1, "BIN_MEM2.SYSX"); }, -1,
       [](WindowEntry&) {}},
      {"kind 4", [] { return SetWindowKind(4); }, 0, [](WindowEntry& e) { e.kind = 4; }},
      {"kind 5", [] { return SetWindowKind(5); }, -1, [](WindowEntry&) {}},
      {"rect", [] { return SetWindowRect(1, 2, 511, 479); }, 0,
       [](WindowEntry& e) { e.x0 = 1, e.y0 = 2, e.x1 = 511, e.y1 = 479; }},
      {"rect x1 = width", [] { return SetWindowRect(1, 2, 512, 479); }, -1, [](WindowEntry&) {}},
      {"rect x0 = x1", [] { return SetWindowRect(5, 2, 5, 479); }, -1, [](WindowEntry&) {}},
      {"rect record",
       [] {
         WindowRect r{7, 8, 9, 10};
         return SetWindowRectRecord(&r);
       },
       0, [](WindowEntry& e) { e.x0 = 7, e.y0 = 8, e.x1 = 9, e.y1 = 10; }},
  };
  for (const Case& c : cases) {
    WindowEntry expected, after;
    FetchWindowEntry(0, &expected);
    // The snapshot is taken and edited before the setter runs. Doing it afterwards would compare
    // the setter's result with itself and hide damage to other fields.
    c.expect(expected);
    EXPECT_EQ(c.set(), c.result) << c.what;
    FetchWindowEntry(0, &after);
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0) << c.what;
  }
  WindowRect r;
  // The record row was the last accepted rectangle, so its 7, 8, 9, 10 must come back here;
  // likewise the kind is still 4 because 5 was refused.
  ASSERT_EQ(GetWindowRectRecord(&r), 0);
  EXPECT_EQ((std::vector<int>{r.x0, r.y0, r.x1, r.y1}), (std::vector<int>{7, 8, 9, 10}));
  EXPECT_EQ(GetWindowKind(), 4);
}

// A setter judges the entry it would produce, not just its own argument: "A" and kind 1 are fine
// by themselves but are refused because of the bad x0.
TEST_F(LibStateTest, FieldSettersRefuseWhenTheEntryWouldStayInvalid) {
  SetStateWord(1296 + 52, 600);  // entry 0's x0 beyond the frame, as the board might leave it
  EXPECT_EQ(SetWindowName("A"), -1);
  EXPECT_EQ(SetWindowKind(1), -1);
  // The kind word, 48 bytes into entry 0, still holds 0, so the refused SetWindowKind(1) wrote
  // nothing.
  EXPECT_EQ(StateWord(1296 + 48), 0);
  SetStateWord(1292, 500);  // a current window number outside the table
  EXPECT_EQ(SetWindowName("A"), -1);
  // With no usable entry the number getter answers -1 and the text getter an empty string, so
  // callers can use the text without a null check.
  EXPECT_EQ(GetWindowKind(), -1);
  EXPECT_STREQ(GetWindowName(), "");
}

// The returned pointers refer to storage that the next call of the same getter overwrites. A
// caller who needs the text longer must copy it.
TEST_F(LibStateTest, TextGettersKeepACopyUntilTheirNextCall) {
  ASSERT_EQ(SetWindowName("FIRST"), 0);
  const char* name = GetWindowName();
  const char* plane = GetWindowPlaneName(0);
  ASSERT_EQ(SetWindowName("SECOND"), 0);
  ASSERT_EQ(SetWindowPlaneName(0, "GRAYMEM3.SYS"), 0);
  // Both pointers are checked before their getters are called again; at this point the block
  // already holds the new names, so the old ones can only come from copies.
  EXPECT_STREQ(name, "FIRST");
  EXPECT_STREQ(plane, "GRAYMEM0.SYS");
  EXPECT_STREQ(GetWindowName(), "SECOND");
  // The old pointer now reads SECOND because the call one line up refilled the same storage.
  // Swapping these two lines would make the test fail.
  EXPECT_STREQ(name, "SECOND");
  EXPECT_STREQ(GetWindowPlaneName(0), "GRAYMEM3.SYS");
  EXPECT_STREQ(GetWindowExtraName(), "");
}

// Both setters share the rectangle rules, so one table drives them. The rectangles are neighbours
// in the block: the first occupies 32744 to 32759 and the second begins at 32760.
TEST_F(LibStateTest, ScreenAndDisplaySourceRects) {
  using Setter = int (*)(int, int, int, int);
  struct Case {
    Setter set;
    int at, x0, y0, x1, y1, result;
  } cases[] = {
      {SetScreenRect, 32744, 0, 0, 511, 479, 0},
      {SetScreenRect, 32744, 0, 0, 512, 479, -1},
      {SetScreenRect, 32744, 0, 0, 511, 480, -1},
      {SetScreenRect, 32744, 5, 0, 5, 479, -1},
      {SetScreenRect, 32744, -1, 0, 5, 479, -1},
      {SetDisplaySourceRect, 32760, 1, 2, 3, 4, 0},
      {SetDisplaySourceRect, 32760, 1, 2, 512, 4, -1},
      {SetDisplaySourceRect, 32760, 1, 4, 3, 4, -1},
  };
  for (const Case& c : cases) {
    // The four words at the slot are x0, y0, x1, y1 in that order, 4 bytes apart. They are saved
    // so that a refused row can be compared with what the previous rows left.
    std::vector<int> before = {StateWord(c.at), StateWord(c.at + 4), StateWord(c.at + 8),
                               StateWord(c.at + 12)};
    EXPECT_EQ(c.set(c.x0, c.y0, c.x1, c.y1), c.result) << c.at << " " << c.x1;
    std::vector<int> after = {StateWord(c.at), StateWord(c.at + 4), StateWord(c.at + 8),
                              StateWord(c.at + 12)};
    EXPECT_EQ(after, (c.result == 0 ? std::vector<int>{c.x0, c.y0, c.x1, c.y1} : before));
  }
  int x0, y0, x1, y1;
  // The refused rows came after the accepted one for each setter, so the getters must still return
  // the accepted rectangles.
  GetDisplaySourceRect(&x0, &y0, &x1, &y1);
  EXPECT_EQ((std::vector<int>{x0, y0, x1, y1}), (std::vector<int>{1, 2, 3, 4}));
  GetScreenRect(&x0, &y0, &x1, &y1);
  EXPECT_EQ((std::vector<int>{x0, y0, x1, y1}), (std::vector<int>{0, 0, 511, 479}));
}

TEST_F(LibStateTest, SerialPorts) {
  // The block starts zeroed: a baud rate of 0 is no valid record, so field setters refuse.
  EXPECT_EQ(SetDataBits(8), -1);
  // The fields lie in the block in this order as five words: baud rate, data bits, parity, stop
  // bits and the extra word, 20 bytes per port.
  SerialConfig config{9600, 8, 0, 0, 77};
  // The record is valid, as the next store of it shows, so this refusal is due to port number 2
  // alone.
  EXPECT_EQ(StoreSerialConfig(2, &config), -1);
  ASSERT_EQ(StoreSerialConfig(1, &config), 0);
  EXPECT_EQ(StateWord(124 + 20), 9600);
  EXPECT_EQ(SetSerialPort(2), -1);
  // Selects which record the field setters and getters work on. Port 1 starts at 124 + 1 x 20 =
  // 144, the base used in the loop below.
  ASSERT_EQ(SetSerialPort(1), 0);
  EXPECT_EQ(StateWord(120), 1);
  struct Case {
    int (*set)(int);
    // Here at is the field's offset within the port's record, not a position in the block; data
    // bits, for example, are at 144 + 4 = 148.
    int value, result, at;
  } cases[] = {
      {SetBaudRate, 9600, 0, 0}, {SetBaudRate, 9601, -1, 0},  {SetBaudRate, 115200, 0, 0},
      {SetDataBits, 4, -1, 4},   {SetDataBits, 5, 0, 4},      {SetDataBits, 9, -1, 4},
      {SetParity, 3, -1, 8},     {SetParity, 2, 0, 8},        {SetStopBits, -1, -1, 12},
      {SetStopBits, 2, 0, 12},   {SetSerialExtra, -5, 0, 16},
  };
  for (const Case& c : cases) {
    // Read just before the call because rows for the same field follow each other: 9601 is refused
    // and must leave the 9600 of the row before.
    int before = StateWord(144 + c.at);
    EXPECT_EQ(c.set(c.value), c.result) << c.value;
    EXPECT_EQ(StateWord(144 + c.at), c.result == 0 ? c.value : before) << c.value;
  }
  EXPECT_EQ(StateWord(124), 0);  // port 0 untouched
  // These are the last accepted values of each field, which shows that setting one field did not
  // disturb the others.
  EXPECT_EQ((std::vector<int>{GetBaudRate(), GetDataBits(), GetParity(), GetStopBits(),
                              GetSerialExtra()}),
            (std::vector<int>{115200, 5, 2, 2, -5}));
  SerialConfig out;
  EXPECT_EQ(FetchSerialConfig(2, &out), -1);
  ASSERT_EQ(FetchSerialConfig(1, &out), 0);
  EXPECT_EQ(out.baudRate, 115200);
}

// Every setting slot: its position, its check, what its setter answers and what it stores.
TEST_F(LibStateTest, SettingSlots) {
  constexpr int kBefore = 77;  // what each slot holds before the setter runs
  // The result and the stored word are listed apart because the setters differ. Some answer the
  // value itself, others 0 or -1; most refusals keep the old word, while slots 112 and 116 store
  // -1. SetStateSlot108 even answers a refused 3 with 3, so its answer does not tell whether
  // anything was stored.
  struct Case {
    const char* what;
    std::function<int(int)> set;
    int at, value, result, stored;
  } cases[] = {
      {"4", SetStateSlot4, 4, 12345, 12345, 12345},
      {"8", SetStateSlot8, 8, -3, -3, -3},
      {"12", SetStateSlot12, 12, 9, 9, 9},
      {"flags", SetFlagWord, 16, 33, 33, 33},
      {"104", SetStateSlot104, 104, -1, -1, -1},
      {"15188", SetStateSlot15188, 15188, 5, 5, 5},
      {"15208", SetStateSlot15208, 15208, 6, 6, 6},
      {"15120", SetStateSlot15120, 15120, 99, 0, 99},
      {"15148", SetStateSlot15148, 15148, -99, 0, -99},
      {"mode 7", SetInputMode, 28, 7, 0, 7},
      {"mode 8", SetInputMode, 28, 8, -1, kBefore},
      {"mode 10", SetInputMode, 28, 10, 0, 10},
      {"mode 11", SetInputMode, 28, 11, 0, 11},
      {"mode 12", SetInputMode, 28, 12, -1, kBefore},
      {"mode -1", SetInputMode, 28, -1, -1, kBefore},
      {"108 2", SetStateSlot108, 108, 2, 2, 2},
      {"108 3", SetStateSlot108, 108, 3, 3, kBefore},
      {"108 -1", SetStateSlot108, 108, -1, -1, kBefore},
      {"108 ext 3", SetStateSlot108Extended, 108, 3, 3, 3},
      {"108 ext 4", SetStateSlot108Extended, 108, 4, 4, kBefore},
      {"112 62", SetStateSlot112, 112, 62, 0, 62},
      {"112 63", SetStateSlot112, 112, 63, -1, -1},
      {"112 100", SetStateSlot112, 112, 100, 0, 100},
      {"112 103", SetStateSlot112, 112, 103, -1, -1},
      {"112 111", SetStateSlot112, 112, 111, 0, 111},
      {"116 110", SetStateSlot116, 116, 110, 0, 110},
      {"116 112", SetStateSlot116, 116, 112, -1, -1},
      {"port 1", SetSerialPort, 120, 1, 0, 1},
      {"port 2", SetSerialPort, 120, 2, -1, kBefore},
      {"168 8", SetStateSlot168, 168, 8, 0, 8},
      {"168 7", SetStateSlot168, 168, 7, -1, kBefore},
      {"172 63", SetStateSlot172, 172, 63, 0, 63},
      {"172 64", SetStateSlot172, 172, 64, -1, kBefore},
      {"176 2", SetStateSlot176, 176, 2, 0, 2},
      {"176 1", SetStateSlot176, 176, 1, -1, kBefore},
      {"180 0", SetStateSlot180, 180, 0, 0, 0},
      {"180 64", SetStateSlot180, 180, 64, -1, kBefore},
      {"196 1", SetStateSlot196, 196, 1, 0, 1},
      {"196 2", SetStateSlot196, 196, 2, -1, kBefore},
      {"15216 16", SetStateSlot15216, 15216, 16, 0, 16},
      {"15216 0", SetStateSlot15216, 15216, 0, -1, kBefore},
      {"15220 1", SetStateSlot15220, 15220, 1, 0, 1},
      {"15220 17", SetStateSlot15220, 15220, 17, -1, kBefore},
      {"15224", SetStateSlot15224, 15224, 5, -1, kBefore},
      {"15232 15", SetStateSlot15232, 15232, 15, 0, 15},
      {"15232 16", SetStateSlot15232, 15232, 16, -1, kBefore},
      {"15820 127", SetStateSlot15820, 15820, 127, 0, 127},
      {"15820 128", SetStateSlot15820, 15820, 128, -1, kBefore},
      {"15824 0", SetStateSlot15824, 15824, 0, 0, 0},
      {"15824 -1", SetStateSlot15824, 15824, -1, -1, kBefore},
      {"29652 200", SetStateSlot29652, 29652, 200, 0, 200},
      {"29652 199", SetStateSlot29652, 29652, 199, -1, kBefore},
      {"29652 32001", SetStateSlot29652, 29652, 32001, -1, kBefore},
      {"29656 500", SetStateSlot29656, 29656, 500, 0, 500},
      {"29656 499", SetStateSlot29656, 29656, 499, -1, kBefore},
      {"29660 32000000", SetStateSlot29660, 29660, 32000000, 0, 32000000},
      {"29660 32000001", SetStateSlot29660, 29660, 32000001, -1, kBefore},
      {"29660 7999", SetStateSlot29660, 29660, 7999, -1, kBefore},
      {"29660 -1", SetStateSlot29660, 29660, -1, -1, kBefore},
  };
  for (const Case& c : cases) {
    // Written past the setter, so each row starts from a known word whatever the row before left.
    // No row passes 77, so finding it afterwards means that nothing was stored.
    SetStateWord(c.at, kBefore);
    EXPECT_EQ(c.set(c.value), c.result) << c.what;
    EXPECT_EQ(StateWord(c.at), c.stored) << c.what;
  }
  SetStateWord(29652, 300);
  EXPECT_EQ(GetStateSlot29652(), 300u);
  // The setter refused its row in the loop, so the slot still holds the 77 put there directly.
  EXPECT_EQ(GetStateSlot15224(), kBefore);
}

// The rows must stay in this order, as slot 180 carries over. 62 is copied into it; 100 is
// accepted for slot 116 but leaves 180 at 62, and the refused 63 and -1 leave it too.
TEST_F(LibStateTest, Slot116AlsoWritesSlot180ForItsSmallCodes) {
  struct Case {
    int value, result, slot180;
  } cases[] = {{0, 0, 0}, {62, 0, 62}, {100, 0, 62}, {63, -1, 62}, {-1, -1, 62}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetStateSlot116(c.value), c.result) << c.value;
    EXPECT_EQ(GetStateSlot180(), c.slot180) << c.value;
  }
}

// Each input mode keeps its adjustment and level at its own two words.
TEST_F(LibStateTest, InputModePairs) {
  // The adjustment is at the listed position and the level 4 bytes on. Mode 3 follows from 32 + 3
  // x 8 = 56, but mode 4 is at 68 and not 64, and modes 10 and 11 have their pairs near the end of
  // the block.
  struct Case {
    int mode, at;
  } cases[] = {{0, 32}, {3, 56}, {4, 68}, {7, 92}, {10, 32776}, {11, 32784}};
  for (const Case& c : cases) {
    // The adjustment and level calls take no mode, so the mode has to be selected before them.
    ASSERT_EQ(SetInputMode(c.mode), 0);
    EXPECT_EQ(SetInputAdjustment(-127), 0) << c.mode;
    EXPECT_EQ(SetInputLevel(255), 0) << c.mode;
    EXPECT_EQ(StateWord(c.at), -127) << c.mode;
    EXPECT_EQ(StateWord(c.at + 4), 255) << c.mode;
    EXPECT_EQ(SetInputAdjustment(128), -1) << c.mode;
    EXPECT_EQ(SetInputAdjustment(-128), -1) << c.mode;
    EXPECT_EQ(SetInputLevel(256), -1) << c.mode;
    EXPECT_EQ(SetInputLevel(-1), -1) << c.mode;
    // Read after the four refused values, so this also shows that a refusal keeps the pair.
    // Adjustments run from -127 to 127, levels from 0 to 255.
    EXPECT_EQ(GetInputAdjustment(), -127) << c.mode;
    EXPECT_EQ(GetInputLevel(), 255) << c.mode;
  }
  EXPECT_EQ(StateWord(64), 0);  // positions 64 and 100 belong to no mode
  EXPECT_EQ(StateWord(100), 0);
}

TEST_F(LibStateTest, InputModesTheBoardLeavesInThePosition) {
  SetStateWord(28, 9);  // no mode of the host's, kept at 32 + 8 x 9 = 104
  EXPECT_EQ(SetInputLevel(200), 0);
  // The level is the second word of the pair at 104, hence 108, the same word that SetStateSlot108
  // writes.
  EXPECT_EQ(StateWord(108), 200);
  SetStateWord(28, 5000);  // its pair would lie outside the block
  EXPECT_EQ(SetInputAdjustment(1), -1);
  EXPECT_EQ(GetInputAdjustment(), 0);
  // The pair would start at 32 + 8 x -5 = -8, before the block, so the lower end needs a check as
  // well.
  SetStateWord(28, -5);
  EXPECT_EQ(SetInputLevel(1), -1);
}

// Unlike the window name getters, these return addresses inside the block itself, so a pointer
// kept by a caller shows later changes to the slot.
TEST_F(LibStateTest, TextSlots) {
  const char* block = reinterpret_cast<const char*>(LibraryStateAddress());
  EXPECT_EQ(SetStateText15128("ABCDEFGHIJKL"), 0);
  // Refused at 13 characters; the getter below must still find the 12-character text.
  EXPECT_EQ(SetStateText15128("ABCDEFGHIJKLM"), -1);
  EXPECT_EQ(GetStateText15128(), block + 15128);
  EXPECT_STREQ(GetStateText15128(), "ABCDEFGHIJKL");
  EXPECT_EQ(SetStateText15152("SHORT"), 0);
  EXPECT_EQ(SetStateText15152("1234567890123"), -1);
  EXPECT_EQ(GetStateText15152(), block + 15152);
  EXPECT_STREQ(GetStateText15152(), "SHORT");
  // Takes just the first character of the text and ends it with a zero in the next byte.
  EXPECT_EQ(SetStateChar15812("QRS"), 0);
  EXPECT_EQ(GetStateChar15812(), block + 15812);
  EXPECT_EQ(block[15812], 'Q');
  EXPECT_EQ(block[15813], 0);
}

// Each table has a single accepted row, at its highest index, which the word reads after the loop
// rely on. The other rows go one step past a limit of the index or of a word.
TEST_F(LibStateTest, RecordsAreCheckedByIndexAndWords) {
  struct Case {
    const char* what;
    std::function<int()> store;
    int result;
  } cases[] = {
      {"220 index 3",
       [] {
         // Index 3 is the last one: four records of 268 bytes from 220 end at 1292, where the
         // current window number is kept.
         StateRecord268 r{{6, 255, 255}};
         return StoreStateRecord220(3, &r);
       },
       0},
      {"220 index 4",
       [] {
         StateRecord268 r{};
         return StoreStateRecord220(4, &r);
       },
       -1},
      {"220 word 0",
       [] {
         StateRecord268 r{{7}};
         return StoreStateRecord220(0, &r);
       },
       -1},
      {"220 word 2",
       [] {
         StateRecord268 r{{0, 0, 256}};
         return StoreStateRecord220(0, &r);
       },
       -1},
      {"15236 index 15",
       [] {
         StateRecord36 r{{0, 0, 7, 5, 4, 3600}};
         return StoreStateRecord15236(15, &r);
       },
       0},
      {"15236 index 16",
       [] {
         // Word 3 is 1 because a record with 0 there is refused; this way only the index 16 is at
         // fault. The 16 records of 36 bytes end at 15236 + 576 = 15812, the position of the
         // character slot.
         StateRecord36 r{{0, 0, 0, 1}};
         return StoreStateRecord15236(16, &r);
       },
       -1},
      {"15236 word 2",
       [] {
         StateRecord36 r{{0, 0, 8, 1}};
         return StoreStateRecord15236(0, &r);
       },
       -1},
      {"15236 word 4",
       [] {
         // Word 4 is refused at 5 beside a word 3 of 5, while the accepted row above has 4 beside
         // the same 5.
         StateRecord36 r{{0, 0, 0, 5, 5}};
         return StoreStateRecord15236(0, &r);
       },
       -1},
      {"15236 word 3 of 0",
       [] {
         StateRecord36 r{};
         return StoreStateRecord15236(0, &r);
       },
       -1},
      {"15236 word 5",
       [] {
         StateRecord36 r{{0, 0, 0, 1, 0, 3601}};
         return StoreStateRecord15236(0, &r);
       },
       -1},
      {"15828 index 127",
       [] {
         StateRecord108 r{{0, 50, 13, 9, 0}};
         return StoreStateRecord15828(127, &r);
       },
       0},
      {"15828 index 128",
       [] {
         // The record words are within their limits, so the index is what fails. 128 records of
         // 108 bytes from 15828 end at 29652, where the next setting slot begins.
         StateRecord108 r{{0, 1, 1, 1}};
         return StoreStateRecord15828(128, &r);
       },
       -1},
      {"15828 word 1",
       [] {
         StateRecord108 r{{0, 51, 1, 1}};
         return StoreStateRecord15828(0, &r);
       },
       -1},
      {"15828 word 2",
       [] {
         StateRecord108 r{{0, 1, 4, 1}};
         return StoreStateRecord15828(0, &r);
       },
       -1},
      {"15828 word 3",
       [] {
         StateRecord108 r{{0, 1, 11, 10}};
         return StoreStateRecord15828(0, &r);
       },
       -1},
      {"15828 word 4",
       [] {
         StateRecord108 r{{0, 1, 1, 1, -1}};
         return StoreStateRecord15828(0, &r);
       },
       -1},
      {"29664 index 127",
       [] {
         // Negative words are accepted in these records, unlike word 4 of the 15828 records.
         StateRecord24 r{{-1, -2}};
         return StoreStateRecord29664(127, &r);
       },
       0},
      {"29664 index 128",
       [] {
         StateRecord24 r{};
         return StoreStateRecord29664(128, &r);
       },
       -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.store(), c.result) << c.what;
  // Position 220 + 804 + 4 = 1028 is word 1 of record 3. The three reads below work the same way
  // and confirm the record sizes 36, 108 and 24 at the far end of each table.
  EXPECT_EQ(StateWord(220 + 3 * 268 + 4), 255);
  EXPECT_EQ(StateWord(15236 + 15 * 36 + 20), 3600);
  EXPECT_EQ(StateWord(15828 + 127 * 108 + 8), 13);
  EXPECT_EQ(StateWord(29664 + 127 * 24 + 4), -2);
  StateRecord108 out;
  EXPECT_EQ(FetchStateRecord15828(128, &out), -1);
  ASSERT_EQ(FetchStateRecord15828(127, &out), 0);
  EXPECT_EQ(out.word[1], 50);
}

// The kind-selected words of the 268-byte records; kind 4 has no record of its own.
TEST_F(LibStateTest, KindRecordFollowsTheCurrentEntrysKind) {
  // The kind of the current entry is the record index: kind 2 selects the record at 220 + 2 x 268
  // = 756.
  ASSERT_EQ(SetWindowKind(2), 0);
  EXPECT_EQ(SetKindRecordWords(6, 255, 7), 0);
  EXPECT_EQ(SetKindRecordWords(7, 0, 0), -1);
  // Still 6 although 7 was tried in between, so the refused call changed nothing.
  EXPECT_EQ(StateWord(220 + 2 * 268), 6);
  EXPECT_EQ(StateWord(220 + 2 * 268 + 8), 7);
  int w0 = 0, w1 = 0, w2 = 0;
  ASSERT_EQ(GetKindRecordWords(&w0, &w1, &w2), 0);
  EXPECT_EQ((std::vector<int>{w0, w1, w2}), (std::vector<int>{6, 255, 7}));

  ASSERT_EQ(SetWindowKind(4), 0);
  // Kind 4 would compute 220 + 4 x 268 = 1292, the current window number, and run on into entry 0.
  // The copy covers the first 1296 bytes and so includes that number; it is taken after
  // SetWindowKind so that it shows just what the refused calls do.
  std::vector<std::uint8_t> before(
      reinterpret_cast<const std::uint8_t*>(LibraryStateAddress()),
      reinterpret_cast<const std::uint8_t*>(LibraryStateAddress()) + 1296);
  EXPECT_EQ(SetKindRecordWords(1, 1, 1), -1);
  // Marker values, to show that a refused read leaves the caller's variables alone.
  w0 = w1 = w2 = -7;
  EXPECT_EQ(GetKindRecordWords(&w0, &w1, &w2), -1);
  EXPECT_EQ((std::vector<int>{w0, w1, w2}), (std::vector<int>{-7, -7, -7}));
  EXPECT_EQ(std::memcmp(before.data(), reinterpret_cast<const void*>(LibraryStateAddress()), 1296),
            0);
  EXPECT_EQ(GetCurrentWindow(), 0);
}

}  // namespace
