// The serial ports, the setting slots, the input-mode pairs and the records of the LibraryState.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "libstate.h"
#include "state_helpers.h"

using namespace state_helpers;

namespace {

// The setters of the slots, by the kind of their check.
int Plain(std::int32_t& slot, int value) {
  slot = value;
  // Answers the stored value, not a status: storing -1 answers -1 although the store succeeded.
  return value;
}
// Accepts every int just as Plain does, but answers in the 0 or -1 convention, so it can only
// answer 0.
int PlainAnswering0(std::int32_t& slot, int value) {
  slot = value;
  return 0;
}
template <long long Low, long long High>
int Range(std::int32_t& slot, int value) {
  // Both bounds are inclusive: Range<8, 63> takes 8 and 63, while 7 or 64 answers -1 and leaves
  // the slot as it was.
  return StoreIf(InRange(value, Low, High), slot, value);
}
template <unsigned Low, unsigned High>
int UnsignedRange(std::uint32_t& slot, unsigned value) {
  // The comparison is unsigned, so a caller's -1 arrives as 4294967295 and fails the upper bound.
  return StoreIf(value >= Low && value <= High, slot, value);
}

}  // namespace

// One setter and one getter per slot; the setter applies the check named after the field.
#define STATE_SLOT(Name, Type, field, ...)    \
  int Set##Name(Type value) {                 \
    return __VA_ARGS__(State().field, value); \
  }                                           \
  Type Get##Name() {                          \
    return State().field;                     \
  }

// The comma inside a check such as Range<8, 63> splits it into two macro arguments; the macro's
// variadic tail joins them again, so the check has to stay last in each row.
STATE_SLOT(StateSlot4, int, slot4, Plain)
STATE_SLOT(StateSlot8, int, slot8, Plain)
STATE_SLOT(StateSlot12, int, slot12, Plain)
STATE_SLOT(FlagWord, int, flagWord, Plain)
STATE_SLOT(StateSlot104, int, slot104, Plain)
STATE_SLOT(StateSlot15188, int, slot15188, Plain)
STATE_SLOT(StateSlot15208, int, slot15208, Plain)
STATE_SLOT(StateSlot15120, int, slot15120, PlainAnswering0)
STATE_SLOT(StateSlot15148, int, slot15148, PlainAnswering0)
STATE_SLOT(StateSlot168, int, slot168, Range<8, 63>)
STATE_SLOT(StateSlot172, int, slot172, Range<8, 63>)
STATE_SLOT(StateSlot176, int, slot176, Range<2, 63>)
STATE_SLOT(StateSlot180, int, slot180, Range<0, 63>)
STATE_SLOT(StateSlot196, int, slot196, Range<0, 1>)
STATE_SLOT(StateSlot15216, int, slot15216, Range<1, 16>)
STATE_SLOT(StateSlot15220, int, slot15220, Range<1, 16>)
STATE_SLOT(StateSlot15232, int, slot15232, Range<0, 15>)
STATE_SLOT(StateSlot15820, int, slot15820, Range<0, 127>)
STATE_SLOT(StateSlot15824, int, slot15824, Range<0, 0x7fffffff>)
STATE_SLOT(StateSlot29652, unsigned, slot29652, UnsignedRange<200, 32000>)
STATE_SLOT(StateSlot29656, unsigned, slot29656, UnsignedRange<500, 32000>)
STATE_SLOT(StateSlot29660, unsigned, slot29660, UnsignedRange<8000, 32000000>)
STATE_SLOT(SerialPort, int, serialPort, Range<0, 1>)

#undef STATE_SLOT

// --- Slots with their own rules -----------------------------------------------------------------

int SetInputMode(int mode) {
  // Modes 8 and 9 are refused and the earlier mode stays. The mode held here selects the pair that
  // the adjustment and level functions reach, so it must be set before they are called.
  return StoreIf(InRange(mode, 0, 7) || mode == 10 || mode == 11, State().inputMode, mode);
}
int GetInputMode() {
  return State().inputMode;
}

// Answers the value even when it was refused: 3 answers 3 but leaves the slot alone, so only
// GetStateSlot108 tells whether it was stored.
int SetStateSlot108(int value) {
  if (InRange(value, 0, 2)) State().slot108 = value;
  return value;
}
// Writes the same slot with 3 allowed as well, so GetStateSlot108 can answer a value that
// SetStateSlot108 would refuse.
int SetStateSlot108Extended(int value) {
  if (InRange(value, 0, 3)) State().slot108 = value;
  return value;
}
int GetStateSlot108() {
  return State().slot108;
}

namespace {

bool ValidCode(int value) {
  return InRange(value, 0, 62) || value == 100 || value == 101 || value == 102 || value == 110 ||
         value == 111;
}

// Positions 112 and 116 keep -1 after a refused value.
int SetCode(std::int32_t& slot, int value) {
  bool ok = ValidCode(value);
  // Unlike StoreIf, a refusal overwrites the earlier code, so the two are not interchangeable
  // here.
  slot = ok ? value : -1;
  return ok ? 0 : -1;
}

}  // namespace

int SetStateSlot112(int value) {
  return SetCode(State().slot112, value);
}
int GetStateSlot112() {
  return State().slot112;
}
int SetStateSlot116(int value) {
  int result = SetCode(State().slot116, value);
  // Only codes 0 to 62 are carried over, all within the 0 to 63 that slot180's own setter allows.
  // Code 100 is stored in slot116 but leaves slot180 unchanged, as does a refused value.
  if (InRange(value, 0, 62)) State().slot180 = value;
  return result;
}
int GetStateSlot116() {
  return State().slot116;
}

int SetStateSlot15224(int) {
  return -1;
}
int GetStateSlot15224() {
  return State().slot15224;
}

// --- Input-mode pairs ---------------------------------------------------------------------------

namespace {

// Byte position of input mode m's adjustment; its level is the next word.
long long ModePairAt(int mode) {
  if (mode == 10 || mode == 11) return 32696 + 8LL * mode;
  // These modes sit one word further on: mode 3's pair fills bytes 56 to 63, and mode 4's starts
  // at 68 rather than 64.
  if (mode >= 4 && mode <= 7) return 36 + 8LL * mode;
  return 32 + 8LL * mode;
}

// The word of the pair of the input mode held in position 28 (0 adjustment, 4 level); null when
// the board holds a mode whose pair would lie outside the block.
char* ModeWord(int offset) {
  long long at = ModePairAt(GetInputMode()) + offset;
  // The whole four-byte word must fit, not just its first byte. The size is cast to a signed type
  // so that a negative position, such as -8 for mode -5, compares as negative.
  if (at < 0 || at + 4 > static_cast<long long>(sizeof(LibraryState))) return nullptr;
  return reinterpret_cast<char*>(&State()) + at;
}

int SetModeWord(int offset, int value, int low, int high) {
  char* word = ModeWord(offset);
  if (!word || !InRange(value, low, high)) return -1;
  // The word is reached by byte position rather than through a member, so it is copied as bytes
  // instead of being accessed through a cast int pointer.
  std::memcpy(word, &value, 4);
  return 0;
}

int GetModeWord(int offset) {
  const char* word = ModeWord(offset);
  // Stays 0 when the mode has no word, so the caller cannot tell that case from a stored 0.
  std::int32_t value = 0;
  if (word) std::memcpy(&value, word, 4);
  return value;
}

}  // namespace

// Acts on the pair of the current mode only: in mode 4 this writes byte 68 and SetInputLevel byte
// 72. After a change of mode the getters read another pair.
int SetInputAdjustment(int value) {
  return SetModeWord(0, value, -127, 127);
}
int GetInputAdjustment() {
  return GetModeWord(0);
}
int SetInputLevel(int value) {
  return SetModeWord(4, value, 0, 255);
}
int GetInputLevel() {
  return GetModeWord(4);
}

// --- Text slots ---------------------------------------------------------------------------------

namespace {

template <size_t N>
int SetText(char (&field)[N], const char* text) {
  // The check comes before CopyText clears the field, so a refused text leaves the old one whole.
  // CopyText copies no terminator; the zero fill supplies it, which needs a field longer than
  // kStateTextMax.
  if (!TextFits(text)) return -1;
  CopyText(field, text);
  return 0;
}

}  // namespace

int SetStateText15128(const char* text) {
  return SetText(State().text15128, text);
}
// The pointer leads to the live field, so a later successful set changes the text the caller sees
// through it.
const char* GetStateText15128() {
  return State().text15128;
}
int SetStateText15152(const char* text) {
  return SetText(State().text15152, text);
}
const char* GetStateText15152() {
  return State().text15152;
}
int SetStateChar15812(const char* text) {
  // Only the first byte is kept; an empty text stores a zero byte.
  State().char15812 = text[0];
  return 0;
}
const char* GetStateChar15812() {
  return &State().char15812;
}

// --- Serial ports -------------------------------------------------------------------------------

namespace {

bool ValidSerialConfig(const SerialConfig& c) {
  static constexpr int kBaudRates[] = {1200, 1800, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  bool baud =
      std::find(std::begin(kBaudRates), std::end(kBaudRates), c.baudRate) != std::end(kBaudRates);
  // The extra field takes no part in the check, so any value of it is accepted.
  return baud && InRange(c.dataBits, 5, 8) && InRange(c.parity, 0, 2) && InRange(c.stopBits, 0, 2);
}

using SerialField = std::int32_t SerialConfig::*;

// Changes one field in a copy and stores the whole record, so the other fields are checked again
// too. If two checked fields are invalid, no single-field setter can repair the record;
// StoreSerialConfig must replace it at once.
int SetSerialField(SerialField field, int value) {
  SerialConfig config;
  int port = GetSerialPort();
  if (FetchSerialConfig(port, &config) != 0) return -1;
  config.*field = value;
  return StoreSerialConfig(port, &config);
}

int GetSerialField(SerialField field) {
  SerialConfig config;
  if (FetchSerialConfig(GetSerialPort(), &config) != 0) return -1;
  // The extra field may itself hold -1, which then looks the same as a failed fetch.
  return config.*field;
}

}  // namespace

int StoreSerialConfig(int port, const SerialConfig* config) {
  if (!ValidSerialConfig(*config) || !InRange(port, 0, 1)) return -1;
  State().serial[port] = *config;
  return 0;
}

int FetchSerialConfig(int port, SerialConfig* config) {
  // A refused port leaves the caller's record untouched.
  if (!InRange(port, 0, 1)) return -1;
  *config = State().serial[port];
  return 0;
}

int SetBaudRate(int value) {
  return SetSerialField(&SerialConfig::baudRate, value);
}
int GetBaudRate() {
  return GetSerialField(&SerialConfig::baudRate);
}
int SetDataBits(int value) {
  return SetSerialField(&SerialConfig::dataBits, value);
}
int GetDataBits() {
  return GetSerialField(&SerialConfig::dataBits);
}
int SetParity(int value) {
  return SetSerialField(&SerialConfig::parity, value);
}
int GetParity() {
  return GetSerialField(&SerialConfig::parity);
}
int SetStopBits(int value) {
  return SetSerialField(&SerialConfig::stopBits, value);
}
int GetStopBits() {
  return GetSerialField(&SerialConfig::stopBits);
}
int SetSerialExtra(int value) {
  return SetSerialField(&SerialConfig::extra, value);
}
int GetSerialExtra() {
  return GetSerialField(&SerialConfig::extra);
}

// --- Records ------------------------------------------------------------------------------------

namespace {

template <typename R, size_t N, typename Check>
int StoreRecord(R (&table)[N], int index, const R* record, Check valid) {
  // The index is tested first, and the record is read only when it lies in the table. Either
  // refusal leaves the table unchanged.
  if (!InRange(index, 0, N - 1) || !valid(*record)) return -1;
  table[index] = *record;
  return 0;
}

template <typename R, size_t N>
int FetchRecord(const R (&table)[N], int index, R* record) {
  if (!InRange(index, 0, N - 1)) return -1;
  *record = table[index];
  return 0;
}

bool ValidKindWords(int word0, int word1, int word2) {
  return InRange(word0, 0, 6) && InRange(word1, 0, 255) && InRange(word2, 0, 255);
}

bool Valid268(const StateRecord268& r) {
  return ValidKindWords(r.word[0], r.word[1], r.word[2]);
}

bool Valid36(const StateRecord36& r) {
  // word[4] must lie below word[3]: with word[3] at 5 it may be 0 to 4, and with word[3] at 0
  // nothing passes. The 1LL makes the subtraction 64-bit, so the lowest int cannot overflow.
  return InRange(r.word[2], 0, 7) && InRange(r.word[4], 0, r.word[3] - 1LL) &&
         InRange(r.word[5], 0, 3600);
}

bool Valid108(const StateRecord108& r) {
  int mode = r.word[2];
  // Two separate bands: 4 to 10 are refused although they lie between accepted values.
  bool modeOk = InRange(mode, 1, 3) || InRange(mode, 11, 13);
  return InRange(r.word[1], 1, 50) && modeOk && InRange(r.word[3], 1, 9) && r.word[4] >= 0;
}

// Fills the check parameter of StoreRecord for this table, leaving the index as the only ground
// for refusal.
bool Unchecked(const StateRecord24&) {
  return true;
}

// The 268-byte record of the current entry's kind; null for a kind without one (4).
StateRecord268* KindRecord() {
  int kind = GetWindowKind();
  // Kind 2 gives the same element that StoreStateRecord220 writes at index 2, so each path sees
  // the other's changes.
  return InRange(kind, 0, 3) ? &State().records220[kind] : nullptr;
}

}  // namespace

int StoreStateRecord220(int index, const StateRecord268* record) {
  return StoreRecord(State().records220, index, record, Valid268);
}
int FetchStateRecord220(int index, StateRecord268* record) {
  return FetchRecord(State().records220, index, record);
}
int StoreStateRecord15236(int index, const StateRecord36* record) {
  return StoreRecord(State().records15236, index, record, Valid36);
}
int FetchStateRecord15236(int index, StateRecord36* record) {
  return FetchRecord(State().records15236, index, record);
}
int StoreStateRecord15828(int index, const StateRecord108* record) {
  return StoreRecord(State().records15828, index, record, Valid108);
}
int FetchStateRecord15828(int index, StateRecord108* record) {
  return FetchRecord(State().records15828, index, record);
}
int StoreStateRecord29664(int index, const StateRecord24* record) {
  return StoreRecord(State().records29664, index, record, Unchecked);
}
int FetchStateRecord29664(int index, StateRecord24* record) {
  return FetchRecord(State().records29664, index, record);
}

int SetKindRecordWords(int word0, int word1, int word2) {
  StateRecord268* record = KindRecord();
  // Everything is checked before the first write, so the three words change together or not at
  // all; the rest of the record is kept.
  if (!record || !ValidKindWords(word0, word1, word2)) return -1;
  record->word[0] = word0;
  record->word[1] = word1;
  record->word[2] = word2;
  return 0;
}

int GetKindRecordWords(int* word0, int* word1, int* word2) {
  const StateRecord268* record = KindRecord();
  // The three outputs are not written in this case, so the caller must test the answer before
  // using them.
  if (!record) return -1;
  *word0 = record->word[0];
  *word1 = record->word[1];
  *word2 = record->word[2];
  return 0;
}
