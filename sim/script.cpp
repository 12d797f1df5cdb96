// Parsing and running of operator scripts.
#include "script.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "board_state.h"
#include "monitor.h"
#include "sjis.h"

namespace sim {
namespace {

// Names are matched exactly, case included, so "enter" is refused while the script is parsed and
// never reaches a request for input.
const std::set<std::string> kKeys = {"Enter", "Escape", "Backspace", "Delete", "Tab", "Left",
                                     "Right", "Up",     "Down",      "Home",   "End"};

// A key is pressed at most this often by one command.
constexpr int kMaxKeyCount = 1000;

// Numbers beyond minNumbers are optional: click takes x, y and perhaps a button, hence {2, 3,
// false}. The count of key is not listed here, because ParseLine reads it after the key name.
struct Syntax {
  int minNumbers, maxNumbers;
  bool text;  // a TEXT (or word) follows the numbers
};

// Arguments of each command: how many numbers, then whether a text follows.
const std::map<std::string, Syntax> kSyntax = {
    {"move", {2, 2, false}},    {"click", {2, 3, false}},      {"press", {2, 3, false}},
    {"release", {0, 0, false}}, {"type", {0, 0, true}},        {"key", {0, 0, true}},
    {"set", {1, 1, true}},      {"press-item", {1, 1, false}}, {"ok", {0, 0, false}},
    {"cancel", {0, 0, false}},  {"snapshot", {0, 0, true}},    {"expect-text", {2, 2, true}},
    {"camera", {0, 0, true}},
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Dropping '\r' as well lets a script with CRLF line ends parse like one with LF.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Takes the word off s but leaves the blank behind it, so the remainder can go to another NextWord
// or to ParseText. At the end of the line the word is empty.
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  size_t end = s.find_first_of(" \t");
  std::string_view word = s.substr(0, end);
  // For the last word end is npos, which substr accepts as a length but remove_prefix does not.
  s.remove_prefix(end == std::string_view::npos ? s.size() : end);
  return word;
}

bool ToInt(std::string_view word, int& value) {
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be a decimal int: "12x" stops at the x and fails, although value is 12 by
  // then.
  return ec == std::errc() && p == word.data() + word.size() && !word.empty();
}

// A TEXT: a double-quoted string with \" and \\, or the rest of the line as it stands.
bool ParseText(std::string_view rest, std::string& text, std::string& error) {
  rest = Trim(rest);
  if (rest.empty() || rest.front() != '"') {
    // Unquoted text has lost its outer blanks to Trim; quotes are the way to keep them.
    text = std::string(rest);
    return true;
  }
  text.clear();
  for (size_t i = 1; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '"') {
      if (!Trim(rest.substr(i + 1)).empty()) {
        error = "text after the closing quote";
        return false;
      }
      return true;
    }
    if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\'))
      c = rest[++i];
    text += c;
  }
  error = "missing closing quote";
  return false;
}

// The line without its comment: from the first '#' that stands outside a quoted text. A quoted
// text begins with a quote at the start of a word and ends at the next quote not escaped.
std::string_view WithoutComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // A quote inside a word, as in 5", opens no text, so a '#' later on that line still starts a
    // comment.
    bool wordStart = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
    if (quoted && c == '\\' && i + 1 < line.size()) {
      // Steps over the escaped character; otherwise \" would end the quoted text and a following
      // '#' would cut it.
      ++i;
    } else if (c == '"' && (quoted || wordStart)) {
      quoted = !quoted;
    } else if (c == '#' && !quoted) {
      return line.substr(0, i);
    }
  }
  return line;
}

// Commands whose first argument is a dialog item, by number or by label.
bool TakesItem(const std::string& name) {
  return name == "set" || name == "press-item";
}

bool ParseLine(std::string_view line, ScriptCommand& c, std::string& error) {
  c.name = std::string(NextWord(line));
  auto it = kSyntax.find(c.name);
  if (it == kSyntax.end()) {
    error = "unknown command '" + c.name + "'";
    return false;
  }
  const Syntax& s = it->second;
  // A label fills the number slot with -1: "set Gain 5" gives itemName "Gain" and numbers {-1},
  // and the loop below then asks for no number. "set 3 5" puts the word back and the loop reads
  // the 3. The label is a single word.
  if (TakesItem(c.name)) {
    std::string_view save = line;
    std::string_view word = NextWord(line);
    int value = 0;
    if (!word.empty() && !ToInt(word, value)) {
      c.itemName = std::string(word);
      c.numbers.push_back(-1);
    } else {
      line = save;
    }
  }
  for (int n = static_cast<int>(c.numbers.size()); n < s.maxNumbers; ++n) {
    std::string_view save = line;
    std::string_view word = NextWord(line);
    int value = 0;
    if (word.empty() || !ToInt(word, value)) {
      if (n < s.minNumbers) {
        error = c.name + ": expected a number" +
                (word.empty() ? "" : ", not '" + std::string(word) + "'");
        return false;
      }
      // An optional number was not there, so the word goes back; for "click 10 20 x" the check for
      // leftovers below then reports the x.
      line = save;
      break;
    }
    c.numbers.push_back(value);
  }
  if (c.name == "key") {
    c.text = std::string(NextWord(line));
    std::string_view count = NextWord(line);
    int repeat = 1;
    if (!count.empty() && (!ToInt(count, repeat) || repeat < 1)) {
      error = "key: bad count '" + std::string(count) + "'";
      return false;
    }
    if (repeat > kMaxKeyCount) {
      error = "key: count " + std::string(count) + " is more than " + std::to_string(kMaxKeyCount);
      return false;
    }
    // The count becomes numbers[0], which Next compares with keyRepeats_; "key Tab" alone stores
    // 1.
    c.numbers.push_back(repeat);
    if (!kKeys.count(c.text)) {
      error = "key: unknown key '" + c.text + "'";
      return false;
    }
  } else if (s.text) {
    if (!ParseText(line, c.text, error)) return false;
    // type, set and expect-text may have an empty text; snapshot and camera would be left without
    // a file or source.
    if (c.text.empty() && c.name != "type" && c.name != "set" && c.name != "expect-text") {
      error = c.name + ": missing argument";
      return false;
    }
  }
  if (!Trim(line).empty() && !s.text) {
    error = c.name + ": unexpected '" + std::string(Trim(line)) + "'";
    return false;
  }
  // The button is checked only when given; Event takes 1 when it is absent.
  if ((c.name == "click" || c.name == "press") && c.numbers.size() == 3 && c.numbers[2] != 1 &&
      c.numbers[2] != 2) {
    error = c.name + ": button must be 1 or 2";
    return false;
  }
  return true;
}

// Builds the exception but does not throw it; callers write "throw Fault(...)". Status 3 is used
// for a command that fails or does not fit, while Next uses 4 for a script that ran out.
RunEnded Fault(int status, const ScriptCommand& c, const std::string& what) {
  return RunEnded{status, "operator script line " + std::to_string(c.line) + ": " + what};
}

}  // namespace

// The target is reset first, which also empties setCamera, so that callback has to be set after
// parsing. On a fault the script holds the commands before the bad line.
bool OperatorScript::Parse(std::string_view source, OperatorScript& script, std::string& error) {
  script = OperatorScript();
  int number = 0;
  while (!source.empty()) {
    size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    // Blank and comment lines count too, so the number matches the line in the file.
    ++number;
    // A NUL byte would cut every message that quotes the line short.
    if (line.find('\0') != std::string_view::npos) {
      error = "line " + std::to_string(number) + ": a NUL byte (an operator script is text)";
      return false;
    }
    line = Trim(WithoutComment(line));
    if (line.empty()) continue;
    ScriptCommand c;
    c.line = number;
    std::string why;
    if (!ParseLine(line, c, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    script.commands_.push_back(std::move(c));
  }
  return true;
}

bool OperatorScript::Load(const std::string& path, OperatorScript& script, std::string& error) {
  std::stringstream ss;
  std::string name = path;
  if (path == "-") {
    name = "standard input";
    ss << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot read operator script " + path;
      return false;
    }
    // An empty file sets failbit on ss, but str() still returns the empty text, which parses as a
    // script without commands.
    ss << in.rdbuf();
  }
  if (!Parse(ss.str(), script, error)) {
    error = name + ": " + error;
    return false;
  }
  return true;
}

// A command that fails throws RunEnded with status 3. For an input command it returns false and
// does nothing, which tells RunPending to stop there.
bool OperatorScript::RunNonInput(const ScriptCommand& c) {
  Board& b = TheBoard();
  if (c.name == "snapshot") {
    std::string error;
    if (!WritePng(RenderMonitor(b), c.text, error)) throw Fault(3, c, error);
  } else if (c.name == "expect-text") {
    std::string want = Utf8ToSjis(c.text);
    // The numbers are column, then row. The wanted text is compared as CP932 bytes and only as a
    // prefix, so what follows it on the row does not matter.
    std::string have = b.text.Row(c.numbers[1], c.numbers[0]);
    if (c.numbers[1] < 0 || c.numbers[1] >= kTextRows || c.numbers[0] < 0 ||
        c.numbers[0] >= kTextColumns || have.compare(0, want.size(), want) != 0) {
      while (!have.empty() && have.back() == ' ') have.pop_back();
      throw Fault(3, c,
                  "expected " + QuoteScriptText(c.text) + " at column " +
                      std::to_string(c.numbers[0]) + ", row " + std::to_string(c.numbers[1]) +
                      "; the text screen shows " + QuoteScriptText(SjisToUtf8(have)));
    }
  } else if (c.name == "camera") {
    // This message stands when no setCamera is set; the callback can replace it with its own
    // reason.
    std::string error = "this board has no camera control";
    if (!setCamera || !setCamera(c.text, error)) throw Fault(3, c, error);
  } else {
    return false;
  }
  return true;
}

// next_ moves on only after a command succeeds, so one that throws is still what FirstLeft
// returns.
void OperatorScript::RunPending() {
  while (next_ < commands_.size() && RunNonInput(commands_[next_])) ++next_;
}

// Also updates the simulated pointer. After "press 10 20 2", a "move 30 40" reports button 2 at
// the new place, until release sets held_ to 0. A release happens at the last position.
OperatorEvent OperatorScript::Event(const ScriptCommand& c) {
  OperatorEvent e;
  e.line = c.line;
  const std::string& n = c.name;
  if (n == "move" || n == "click" || n == "press" || n == "release") {
    if (n != "release") {
      x_ = c.numbers[0];
      y_ = c.numbers[1];
    }
    int button = c.numbers.size() > 2 ? c.numbers[2] : 1;
    if (n == "press") held_ = button;
    if (n == "release") held_ = 0;
    e.kind = OperatorEvent::Pointer;
    e.x = x_;
    e.y = y_;
    // A click reports its own button but leaves held_ alone, so its second poll falls back to
    // whatever a press still holds down.
    e.buttons = n == "click" ? button : held_;
  } else if (n == "type") {
    e.kind = OperatorEvent::Text;
    e.text = Utf8ToSjis(c.text);
  } else if (n == "key") {
    e.kind = OperatorEvent::Key;
    e.text = c.text;
  } else if (n == "set") {
    e.kind = OperatorEvent::Set;
    e.item = c.numbers[0];
    e.itemName = c.itemName;
    e.text = c.text;
  } else if (n == "press-item") {
    e.kind = OperatorEvent::PressItem;
    e.item = c.numbers[0];
    e.itemName = c.itemName;
  } else {
    // Just ok and cancel get here, since RunPending has already consumed the commands that are not
    // input.
    e.kind = n == "ok" ? OperatorEvent::Ok : OperatorEvent::Cancel;
  }
  return e;
}

// Gives one event per request. "click 10 20" takes two: the first reports button 1, the second the
// same position with held_, which is 0 if no press is active.
OperatorEvent OperatorScript::Next(const Waiting& where) {
  // This has to come first: next_ still points at the click, which would otherwise be pressed
  // again on each request. Commands after the click run only once its release has been delivered.
  if (releasePending_) {
    releasePending_ = false;
    ++next_;
    OperatorEvent e;
    e.x = x_;
    e.y = y_;
    e.buttons = held_;
    e.line = commands_[next_ - 1].line;
    return e;
  }
  RunPending();
  if (next_ >= commands_.size()) {
    throw RunEnded{4, "operator script ended while the application waits at " + where.what};
  }
  const ScriptCommand& c = commands_[next_];
  OperatorEvent e = Event(c);
  if (c.name == "click") {
    releasePending_ = true;  // the command is used up by its second poll
  } else if (c.name == "key" && ++keyRepeats_ < c.numbers[0]) {
    // the same key again at the next request
  } else {
    // Reached on the last poll of a command. For "key Down 3" keyRepeats_ becomes 1, then 2, and
    // at 3 the test above fails, so the third press still goes out while next_ moves on. The reset
    // readies the counter for the next key.
    keyRepeats_ = 0;
    ++next_;
  }
  return e;
}

// next_ may already be past the refused command, so it is found again by its line number, which is
// unique because a line holds one command.
void OperatorScript::Reject(const OperatorEvent& event, const Waiting& where) {
  ScriptCommand c;
  c.line = event.line;
  for (const ScriptCommand& s : commands_)
    if (s.line == event.line) c = s;
  throw Fault(3, c, "'" + c.name + "' does not fit: the application waits at " + where.what);
}

// A click waiting for its release counts as run, so the command after it is returned. A key with
// presses still to come counts as left. Null means that nothing is left.
const ScriptCommand* OperatorScript::FirstLeft() const {
  size_t at = releasePending_ ? next_ + 1 : next_;
  return at < commands_.size() ? &commands_[at] : nullptr;
}

// Escapes exactly the two characters that ParseText unescapes, so parsing the result gives the
// same text back.
std::string QuoteScriptText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace sim
