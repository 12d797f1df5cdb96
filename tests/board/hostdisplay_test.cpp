// The host display buffer operations and FreezeVideo's refresh, against the simulated board.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "board.h"
#include "fixture.h"

namespace {

constexpr int kW = 512, kH = 480, kWords = kW / 32;

class HostDisplayTest : public BoardTest {
 protected:
  void SetUp() override {
    sim::BoardSettings s;
    s.hostDisplay = 1;
    Restart(s);
    FillFrames();
  }

  void UseReduction(int s) {
    sim::BoardSettings settings;
    settings.hostDisplay = s;
    Restart(settings);
    FillFrames();
  }

  // Grey frame 0 and binary frame 0 with patterns that differ at every pixel position.
  void FillFrames() {
    std::uint8_t* gray = board().frames.Gray(0);
    for (int i = 0; i < kW * kH; ++i) gray[i] = static_cast<std::uint8_t>(i * 7 + i / kW * 3);
    std::uint32_t* bin = board().frames.Binary(0);
    std::uint32_t x = 12345;
    for (int i = 0; i < kWords * kH; ++i) bin[i] = x = x * 1664525u + 1013904223u;
  }

  std::uint8_t* Buffer() { return board().hostDisplay.Buffer(); }
  std::uint32_t* BufferWords() { return reinterpret_cast<std::uint32_t*>(Buffer()); }
  void FillBuffer(std::uint8_t v) { std::memset(Buffer(), v, size_t{kW} * kH); }
  bool BinaryPixel(int x, int y) {
    return board().frames.Binary(0)[y * kWords + x / 32] >> (31 - x % 32) & 1;
  }
  static bool Bit(const std::uint32_t* row, int j) { return row[j / 32] >> (31 - j % 32) & 1; }

  // The image-processing 104 records of the trace: (selector, kind, answer word 2).
  struct Call104 {
    int selector, kind, last, busy;
  };
  std::vector<Call104> Calls104() {
    std::vector<Call104> out;
    for (const sim::TraceRecord& r : Commands(Cmd::VexaCommand104Set))
      out.push_back({r.Word(1), r.Word(2), r.Word(4), static_cast<int>(r.answer[2])});
    return out;
  }
  // The transfers (104 set) of the trace, by kind.
  std::vector<int> TransferKinds() {
    std::vector<int> kinds;
    for (const Call104& c : Calls104())
      if (c.selector == 0) kinds.push_back(c.kind);
    return kinds;
  }
};

TEST_F(HostDisplayTest, BufferAddressIsWordTwelveOfTheRecordAndClearCountsWords) {
  EXPECT_EQ(GetDisplayBufferAddress(), reinterpret_cast<std::intptr_t>(Buffer()));
  FillBuffer(0x5A);
  EXPECT_EQ(ClearDisplayBuffer(), kW * kH / 4);
  EXPECT_EQ(std::vector<std::uint8_t>(Buffer(), Buffer() + kW * kH),
            std::vector<std::uint8_t>(size_t{kW} * kH, 0));
}

TEST_F(HostDisplayTest, GrayCopyStartsAtTheCornerAndStopsAtTheFrameEdge) {
  for (auto [x0, y0] : {std::pair{0, 0}, {3, 2}, {511, 479}}) {
    SCOPED_TRACE(testing::Message() << "x0 " << x0 << " y0 " << y0);
    FillBuffer(0x77);
    ASSERT_EQ(CopyGrayToDisplay(0, x0, y0, 0, 0), 0);
    const std::uint8_t* gray = board().frames.Gray(0);
    for (int r = 0; r < kH; ++r)
      for (int c = 0; c < kW; ++c) {
        bool copied = r < kH - y0 && c < kW - x0;
        std::uint8_t want = copied ? gray[(y0 + r) * kW + x0 + c] : 0x77;
        ASSERT_EQ(Buffer()[r * kW + c], want) << "row " << r << " column " << c;
      }
  }
}

// x0 = 0 copies the words unchanged; a start inside a word shifts every output word so that it
// starts with source pixel x0 (x0 = 5: the first word's top bit is pixel 5).
TEST_F(HostDisplayTest, BinaryCopyShiftsRowsToTheStartColumn) {
  for (auto [x0, y0] : {std::pair{0, 0}, {5, 0}, {32, 1}, {37, 3}, {479, 0}}) {
    SCOPED_TRACE(testing::Message() << "x0 " << x0 << " y0 " << y0);
    FillBuffer(0x77);
    ASSERT_EQ(CopyBinaryToDisplay(0, x0, y0, 511, 479), 0);
    int words = (kW - x0) / 32, rows = kH - y0;
    if (x0 == 0) {
      EXPECT_EQ(std::memcmp(Buffer(), board().frames.Binary(0), size_t{kW} * kH / 8), 0);
    }
    for (int r = 0; r < kH; ++r) {
      const std::uint32_t* row = BufferWords() + r * kWords;
      for (int w = 0; w < kWords; ++w) {
        if (r >= rows || w >= words) {
          ASSERT_EQ(row[w], 0x77777777u) << "row " << r << " word " << w << " written";
          continue;
        }
        for (int j = 32 * w; j < 32 * w + 32; ++j)
          ASSERT_EQ(Bit(row, j), BinaryPixel(x0 + j, y0 + r)) << "row " << r << " bit " << j;
      }
    }
  }
}

// The last row's last shifted word takes its low bits from the word after it, which is the last
// word of the frame memory; nothing beyond the frame memory is read (the sanitizer build checks).
TEST_F(HostDisplayTest, BinaryCopyOfTheLastRowStaysInsideTheFrameMemory) {
  ASSERT_EQ(CopyBinaryToDisplay(0, 31, kH - 1, 0, 0), 0);
  const std::uint32_t* frame = board().frames.Binary(0);
  std::uint32_t lastWord = frame[kWords * kH - 1], before = frame[kWords * kH - 2];
  EXPECT_EQ(BufferWords()[14], before << 31 | lastWord >> 1);
}

TEST_F(HostDisplayTest, ReducedCopiesSampleEveryStepthPixel) {
  for (int s : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "reduction " << s);
    UseReduction(s);
    int columns = (kW + s - 1) / s, rows = (kH + s - 1) / s;
    FillBuffer(0x77);
    ASSERT_EQ(ReduceGrayToDisplay(0), 0);
    const std::uint8_t* gray = board().frames.Gray(0);
    for (int r = 0; r < kH; ++r)
      for (int c = 0; c < kW; ++c) {
        std::uint8_t want = r < rows && c < columns ? gray[r * s * kW + c * s] : 0;
        ASSERT_EQ(Buffer()[r * kW + c], want) << "row " << r << " column " << c;
      }
    FillBuffer(0x77);
    ASSERT_EQ(ReduceBinaryToDisplay(0), 0);
    for (int r = 0; r < kH; ++r)
      for (int c = 0; c < kW; ++c) {
        bool want = r < rows && c < columns && BinaryPixel(c * s, r * s);
        ASSERT_EQ(Bit(BufferWords() + r * kWords, c), want) << "row " << r << " column " << c;
      }
  }
}

TEST_F(HostDisplayTest, ReductionTwoFillsHalfOfTheFirstHalfOfTheRows) {
  UseReduction(2);
  std::memset(board().frames.Gray(0), 200, size_t{kW} * kH);
  FillBuffer(0x77);
  ASSERT_EQ(ReduceGrayToDisplay(0), 0);
  int filled = 0;
  for (int i = 0; i < kW * kH; ++i) filled += Buffer()[i] == 200;
  EXPECT_EQ(filled, 256 * 240);
  EXPECT_EQ(Buffer()[239 * kW + 255], 200);
  EXPECT_EQ(Buffer()[239 * kW + 256], 0);
  EXPECT_EQ(Buffer()[240 * kW], 0);
}

// Each show waits for the board before and after its transfer: the simulated board keeps a
// transfer busy for two polls.
TEST_F(HostDisplayTest, ShowsWaitForTheTransferOnBothSides) {
  board().trace.Clear();
  ASSERT_EQ(ShowGrayDisplay(), 0);
  ASSERT_EQ(ShowBinaryDisplay(), 0);
  std::vector<std::string> steps;
  for (const Call104& c : Calls104())
    steps.push_back(c.selector == 1
                        ? "busy " + std::to_string(c.busy)
                        : "transfer " + std::to_string(c.kind) + " " + std::to_string(c.last));
  EXPECT_EQ(steps,
            (std::vector<std::string>{"busy 0", "transfer 0 0", "busy 1", "busy 1", "busy 0",
                                      "busy 0", "transfer 1 255", "busy 1", "busy 1", "busy 0"}));
}

// With reduced 0 the display source rectangle of the library state picks the copied area; the
// grey image is copied and shown first, then the binary one.
TEST_F(HostDisplayTest, RefreshWithoutReductionCopiesAndShowsGreyThenBinary) {
  SetStateWord(32760, 64);
  SetStateWord(32764, 10);
  SetStateWord(32768, 511);
  SetStateWord(32772, 479);
  board().trace.Clear();
  ASSERT_EQ(RefreshDisplay(0, 33, 0), 0);
  std::vector<int> steps;
  for (const sim::TraceRecord& r : Trace()) {
    bool transfer = r.family == sim::Family::Vexa && r.code == 104 && r.Word(1) == 0;
    if (transfer) steps.push_back(r.Word(2) == 0 ? -32 : -1);  // shown grey, shown binary
    if (r.family == sim::Family::User && (r.code == 302 || r.code == 303)) steps.push_back(r.code);
  }
  EXPECT_EQ(steps, (std::vector<int>{302, -32, 303, -1}));
  // The binary copy came last and starts at pixel 64 of row 10; the monitor shows both.
  EXPECT_EQ(BufferWords()[0], board().frames.Binary(0)[10 * kWords + 2]);
  std::uint8_t grey = board().frames.Gray(0)[10 * kW + 64];
  sim::Picture p = sim::RenderMonitor(board());
  std::uint8_t shownAt00 = BinaryPixel(64, 10) ? 255 : grey;
  EXPECT_EQ(p.At(0, 0).r, shownAt00);
}

TEST_F(HostDisplayTest, RefreshWithReductionShowsWhateverTheCopyAnswered) {
  board().trace.Clear();
  EXPECT_EQ(RefreshDisplay(7, 33, 1), 0);  // frame memory 7 does not exist
  EXPECT_EQ(TransferKinds(), (std::vector<int>{0, 1}));
  board().trace.Clear();
  EXPECT_EQ(RefreshDisplayWindow(33, 1, 7, 0, 0, 511, 479), -1);
  EXPECT_TRUE(TransferKinds().empty());
  EXPECT_EQ(RefreshDisplay(0, 0, 1), -1);  // names neither kind
  EXPECT_EQ(RefreshDisplayWindow(32, 0, 0, 0, 0, 511, 479), 0);
  EXPECT_TRUE(TransferKinds().empty());  // show 0 copies only
}

struct FailureCase {
  const char* name;
  std::function<int()> run;
};

// With the mode off every operation answers -1, writes nothing and transfers nothing.
TEST_F(HostDisplayTest, ModeOffAnswersMinusOneAndWritesNothing) {
  UseReduction(0);
  const FailureCase cases[] = {
      {"buffer address", [] { return static_cast<int>(GetDisplayBufferAddress()); }},
      {"clear", [] { return ClearDisplayBuffer(); }},
      {"show grey", [] { return ShowGrayDisplay(); }},
      {"show binary", [] { return ShowBinaryDisplay(); }},
      {"copy grey", [] { return CopyGrayToDisplay(0, 0, 0, 511, 479); }},
      {"copy binary", [] { return CopyBinaryToDisplay(0, 0, 0, 511, 479); }},
      {"reduce grey", [] { return ReduceGrayToDisplay(0); }},
      {"reduce binary", [] { return ReduceBinaryToDisplay(0); }},
      {"refresh window", [] { return RefreshDisplayWindow(33, 1, 0, 0, 0, 511, 479); }},
      {"refresh", [] { return RefreshDisplay(0, 33, 0); }},
      {"refresh reduced", [] { return RefreshDisplay(0, 33, 1); }},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    FillBuffer(0x77);
    board().trace.Clear();
    EXPECT_EQ(c.run(), -1);
    EXPECT_EQ(std::vector<std::uint8_t>(Buffer(), Buffer() + kW * kH),
              std::vector<std::uint8_t>(size_t{kW} * kH, 0x77));
    EXPECT_TRUE(Calls104().empty());
  }
}

// A frame memory without an address (or a start before the frame memory) answers -1; the plain
// copies write nothing, the reduced ones have cleared the buffer first.
TEST_F(HostDisplayTest, MissingFrameMemoryAnswersMinusOne) {
  struct Case {
    FailureCase op;
    std::uint8_t left;  // what the buffer holds afterwards
  };
  const Case cases[] = {
      {{"copy grey", [] { return CopyGrayToDisplay(7, 0, 0, 511, 479); }}, 0x77},
      {{"copy binary", [] { return CopyBinaryToDisplay(7, 0, 0, 511, 479); }}, 0x77},
      {{"grey from x0 -1", [] { return CopyGrayToDisplay(0, -1, 0, 0, 0); }}, 0x77},
      {{"binary from y0 -1", [] { return CopyBinaryToDisplay(0, 0, -1, 0, 0); }}, 0x77},
      {{"refresh window", [] { return RefreshDisplayWindow(33, 1, 7, 0, 0, 511, 479); }}, 0x77},
      {{"reduce grey", [] { return ReduceGrayToDisplay(7); }}, 0},
      {{"reduce binary", [] { return ReduceBinaryToDisplay(7); }}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op.name);
    FillBuffer(0x77);
    board().trace.Clear();
    EXPECT_EQ(c.op.run(), -1);
    EXPECT_EQ(std::vector<std::uint8_t>(Buffer(), Buffer() + kW * kH),
              std::vector<std::uint8_t>(size_t{kW} * kH, c.left));
    EXPECT_TRUE(TransferKinds().empty());
  }
}

// FreezeVideo refreshes the host display only after a snapshot, in host display mode, when 216
// refuses the library state's input mode, and then from the current frame memories of the kinds
// in the flag word (reduced, grey first).
TEST_F(HostDisplayTest, FreezeVideoRefreshesOnlyAfterASnapshotThatTheInputModeRefuses) {
  for (int reduction : {0, 2})
    for (int snap : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "reduction " << reduction << " snap " << snap);
      UseReduction(reduction);
      SetStateWord(16, 33);
      SetStateWord(28, 3);
      board().trace.Clear();
      int result = FreezeVideo(snap);
      ASSERT_EQ(Commands(Cmd::SendFreezeVideo).size(), 1u);
      EXPECT_EQ(result, Commands(Cmd::SendFreezeVideo)[0].Answer0());
      EXPECT_EQ(Commands(Cmd::SendFreezeVideo)[0].Word(1), snap);
      std::vector<sim::TraceRecord> asked = Commands(Cmd::AskInputMode);
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].Word(1), 3);
      bool refused = asked[0].Answer0() == -1;
      bool refresh = reduction > 0 && snap == 1 && refused;
      EXPECT_EQ(TransferKinds(), refresh ? (std::vector<int>{0, 1}) : (std::vector<int>{}));
    }
}

TEST_F(HostDisplayTest, RefreshFromCurrentFramesFollowsTheFlagWord) {
  struct Case {
    int flags;
    int result;
    std::vector<int> kinds;
    std::vector<int> frameQueries;
  };
  const Case cases[] = {
      {0, -1, {}, {}},
      {32, 0, {0}, {312, 302}},
      {1, 0, {1}, {313, 303}},
      {33, 0, {0, 1}, {312, 302, 313, 303}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags);
    SetStateWord(16, c.flags);
    board().trace.Clear();
    EXPECT_EQ(RefreshCurrentFrames(), c.result);
    EXPECT_EQ(TransferKinds(), c.kinds);
    std::vector<int> queries;
    for (int code : Codes())
      if (code >= 302 && code <= 313 && code != 305) queries.push_back(code);
    EXPECT_EQ(queries, c.frameQueries);
  }
}

}  // namespace
