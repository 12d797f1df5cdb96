// Parsing and running of operator scripts.
#include "script.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "monitor.h"
#include "sjis.h"
#include "textscreen.h"

namespace sim {
namespace {

// A key is pressed at most this often by one command.
constexpr int kMaxKeyCount = 1000;

// What follows a command's numbers.
enum class Follows { Nothing, Text, NonEmptyText, KeyAndCount, Item, ItemThenText };
// The event a command makes.
enum class Makes { Pointer, Text, Key, Set, PressItem, Ok, Cancel, NotInput };

// One row of the grammar ParseLine follows: first the numbers, between minNumbers and maxNumbers
// of them, then whatever `follows` names. An item counts as one of the numbers, even when the
// script gives it by label.
struct Syntax {
  ScriptVerb verb;
  std::string_view name;
  int minNumbers, maxNumbers;
  Follows follows;
  Makes makes;
};

#define ZK_SCRIPT_SYNTAX(verb, name, least, most, follows, makes) \
  {ScriptVerb::verb, name, least, most, Follows::follows, Makes::makes},
constexpr Syntax kSyntax[] = {ZK_SCRIPT_COMMANDS(ZK_SCRIPT_SYNTAX)};
#undef ZK_SCRIPT_SYNTAX

// Evaluated while compiling, so a doubled name stops the build. Find returns the first match, and
// a second row of the same name could never be reached.
constexpr bool NamesDiffer() {
  for (size_t i = 0; i < std::size(kSyntax); ++i)
    for (size_t j = i + 1; j < std::size(kSyntax); ++j)
      if (kSyntax[i].name == kSyntax[j].name) return false;
  return true;
}
static_assert(NamesDiffer(), "a script command is listed twice");

const Syntax* Find(std::string_view name) {
  for (const Syntax& s : kSyntax)
    if (s.name == name) return &s;
  return nullptr;
}

// Indexes the table by the verb's value, so the rows of kSyntax must stand in the order of the
// ScriptVerb enumerators, without gaps.
const Syntax& Of(ScriptVerb verb) {
  return kSyntax[static_cast<int>(verb)];
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The carriage return is dropped at the end so that lines ending in CR LF parse like those
  // ending in LF.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Cuts the first word off `s` and leaves the rest there with its leading blank: "click 10 20"
// gives "click" and leaves " 10 20". At the end of the line the word is empty, which callers take
// as a missing argument.
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  size_t end = s.find_first_of(" \t");
  std::string_view word = s.substr(0, end);
  s.remove_prefix(end == std::string_view::npos ? s.size() : end);
  return word;
}

// The whole word must be a decimal number that fits an int: "-5" passes, while "10x", "+5", an
// empty word and an overflowing number fail. `value` may have been written even on failure ("10x"
// leaves 10), so use it after true only.
bool ToInt(std::string_view word, int& value) {
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && p == word.data() + word.size() && !word.empty();
}

// A TEXT: a double-quoted string with \" and \\, or the rest of the line as it stands.
bool ParseText(std::string_view rest, std::string& text, std::string& error) {
  rest = Trim(rest);
  // Without an opening quote the text is taken raw: quotes and backslashes further on are ordinary
  // characters.
  if (rest.empty() || rest.front() != '"') {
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
    // A backslash before any other character stays in the text, so "a\b" keeps all three
    // characters, while "a\"b" gives a"b.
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
    bool wordStart = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
    // Skips the escaped character so that \" does not end the quoted text and expose a later '#'.
    // This has to agree with the escapes of ParseText, or a line would be cut inside its text.
    if (quoted && c == '\\' && i + 1 < line.size()) {
      ++i;
    } else if (c == '"' && (quoted || wordStart)) {
      quoted = !quoted;
    } else if (c == '#' && !quoted) {
      return line.substr(0, i);
    }
  }
  return line;
}

// A key name and an optional count.
bool ParseKey(std::string_view& line, ScriptCommand& c, std::string& error) {
  std::string name(NextWord(line));
  std::string_view count = NextWord(line);
  int repeat = 1;
  // The count is checked before the key's name, so a line with both wrong reports the count. Zero,
  // negative and overflowing counts are all refused here.
  if (!count.empty() && (!ToInt(count, repeat) || repeat < 1)) {
    error = "key: bad count '" + std::string(count) + "'";
    return false;
  }
  if (repeat > kMaxKeyCount) {
    error = "key: count " + std::string(count) + " is more than " + std::to_string(kMaxKeyCount);
    return false;
  }
  // Next reads the count back as numbers[0], so it is stored even when the script gives none (1).
  c.numbers.push_back(repeat);
  std::optional<Key> key = KeyNamed(name);
  if (!key) {
    error = "key: unknown key '" + name + "'";
    return false;
  }
  c.key = *key;
  return true;
}

// Fills `c` from one trimmed, non-empty line without comment. Each step takes its words off the
// front of `line`, a view of its own, and a word that turns out to belong to a later step is put
// back by restoring the saved view.
bool ParseLine(std::string_view line, ScriptCommand& c, std::string& error) {
  std::string_view word = NextWord(line);
  const Syntax* found = Find(word);
  if (!found) {
    error = "unknown command '" + std::string(word) + "'";
    return false;
  }
  const Syntax& s = *found;
  c.verb = s.verb;
  // The name is kept as a plain pointer to the table's string literal, which ends in a NUL and
  // outlives every command.
  c.name = s.name.data();
  bool item = s.follows == Follows::Item || s.follows == Follows::ItemThenText;
  bool text = s.follows == Follows::Text || s.follows == Follows::NonEmptyText ||
              s.follows == Follows::ItemThenText;
  if (item) {  // the item by number or by label
    std::string_view save = line;
    std::string_view label = NextWord(line);
    int value = 0;
    if (!label.empty() && !ToInt(label, value)) {
      c.itemName = std::string(label);
      // -1 holds the item's place, so the loop below starts at the second number. "Gain 2" gives
      // itemName "Gain" and numbers beginning with -1; "7 2" is put back, and the loop reads 7 as
      // the item.
      c.numbers.push_back(-1);
    } else {
      line = save;
    }
  }
  for (int n = static_cast<int>(c.numbers.size()); n < s.maxNumbers; ++n) {
    std::string_view save = line;
    std::string_view number = NextWord(line);
    int value = 0;
    if (number.empty() || !ToInt(number, value)) {
      // A missing or non-numeric word is an error only while required numbers are outstanding.
      // After that it ends the numbers and goes back to the line, where it may begin the text or
      // be reported as unexpected.
      if (n < s.minNumbers) {
        error = std::string(c.name) + ": expected a number" +
                (number.empty() ? "" : ", not '" + std::string(number) + "'");
        return false;
      }
      line = save;
      break;
    }
    c.numbers.push_back(value);
  }
  if (s.follows == Follows::KeyAndCount) {
    if (!ParseKey(line, c, error)) return false;
  } else if (text) {
    if (!ParseText(line, c.text, error)) return false;
    if (c.text.empty() && s.follows == Follows::NonEmptyText) {
      error = std::string(c.name) + ": missing argument";
      return false;
    }
  }
  // ParseText has already dealt with the whole rest but got a copy of the view, so `line` still
  // holds the text and must not be tested for such commands.
  if (!Trim(line).empty() && !text) {
    error = std::string(c.name) + ": unexpected '" + std::string(Trim(line)) + "'";
    return false;
  }
  // A third number is a mouse button. When it is left out, Event uses button 1.
  if (s.maxNumbers == 3 && c.numbers.size() == 3 && c.numbers[2] != 1 && c.numbers[2] != 2) {
    error = std::string(c.name) + ": button must be 1 or 2";
    return false;
  }
  return true;
}

// Builds the exception and leaves the throw to the caller. Scripts that fail end the run with
// status 3; a script that runs out ends it with 4 (Next).
RunEnded Fault(int status, const ScriptCommand& c, const std::string& what) {
  return RunEnded{status, "operator script line " + std::to_string(c.line) + ": " + what};
}

// expect-text: the text screen from the cell on must start with the text.
void ExpectText(const ScriptCommand& c, const Waiting& where) {
  int column = c.numbers[0], row = c.numbers[1];
  std::string want = Utf8ToSjis(c.text);
  std::string have = where.monitor ? where.monitor->TextFrom(column, row) : "";
  // Outside the screen TextFrom gives an empty string; the test of the cell makes that a fault of
  // its own, whatever the text wanted.
  bool inside = 0 <= row && row < kTextRows && 0 <= column && column < kTextColumns;
  // Compares Shift-JIS bytes from the cell on and ignores what follows: a row showing "ABC" meets
  // "AB" but not "ABCD".
  if (inside && have.compare(0, want.size(), want) == 0) return;
  while (!have.empty() && have.back() == ' ') have.pop_back();
  throw Fault(3, c,
              "expected " + QuoteScriptText(c.text) + " at column " + std::to_string(column) +
                  ", row " + std::to_string(row) + "; the text screen shows " +
                  QuoteScriptText(SjisToUtf8(have)));
}

// A label as one names it: without its half- and full-width spaces, wherever they stand (the
// menu writes "実　行" with a full-width space between its characters).
std::string Unspaced(const std::string& utf8) {
  static const std::string kWide = "\xE3\x80\x80";  // U+3000
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    if (utf8[i] == ' ') {
      ++i;
    } else if (utf8.compare(i, kWide.size(), kWide) == 0) {
      i += kWide.size();
    } else {
      out += utf8[i++];
    }
  }
  return out;
}

// click-button: the newest button shown with that label, its spaces aside.
const ShownButton& ButtonNamed(const ScriptCommand& c, const Waiting& where) {
  // Backwards, because the buttons come oldest first and a newer one may reuse a label. The
  // reference returned points into `where` and is good for the current wait only.
  for (auto b = where.buttons.rbegin(); b != where.buttons.rend(); ++b)
    if (Unspaced(b->Label()) == Unspaced(c.text)) return *b;
  std::string shown;
  for (const ShownButton& b : where.buttons)
    shown += (shown.empty() ? "" : ", ") + QuoteScriptText(TrimSpaces(b.Label()));
  throw Fault(3, c,
              "no button " + QuoteScriptText(c.text) + " is shown; the application waits at " +
                  where.what + (shown.empty() ? "" : " with the buttons " + shown));
}

// The default also takes in NotInput, but Next runs pending non-input commands before it makes an
// event.
OperatorEvent::Kind EventKind(Makes makes) {
  switch (makes) {
    case Makes::Text:
      return OperatorEvent::Text;
    case Makes::Key:
      return OperatorEvent::Key;
    case Makes::Set:
      return OperatorEvent::Set;
    case Makes::PressItem:
      return OperatorEvent::PressItem;
    case Makes::Ok:
      return OperatorEvent::Ok;
    case Makes::Cancel:
      return OperatorEvent::Cancel;
    default:
      return OperatorEvent::Pointer;
  }
}

}  // namespace

bool OperatorScript::Parse(std::string_view source, OperatorScript& script, std::string& error) {
  // The script is replaced before anything is read, so whatever the caller had stored in it is
  // lost, and after a failure it holds the commands before the bad line.
  script = OperatorScript();
  int number = 0;
  while (!source.empty()) {
    size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    // Blank and comment lines count too, so the numbers match a text editor's. A line makes at
    // most one command, which lets Reject find a command by its line.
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

namespace {

// The rest of a stream; false when it cannot be read.
bool ReadAll(std::FILE* stream, std::string& text) {
  char buffer[1 << 14];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, stream)) text.append(buffer, n);
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  return !std::ferror(stream);
}

}  // namespace

bool OperatorScript::Load(const std::string& path, OperatorScript& script, std::string& error) {
  std::string name = path, text;
  if (path == "-") {
    name = "standard input";
    ReadAll(stdin, text);
  } else {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    bool read = in && ReadAll(in, text);
    if (in) std::fclose(in);
    if (!read) {
      error = "cannot read operator script " + path;
      return false;
    }
  }
  if (!Parse(text, script, error)) {
    error = name + ": " + error;
    return false;
  }
  return true;
}

// Carries out a command that gives the application no input and returns true; false means the
// command has to become an event. A failure throws, ending the run.
bool OperatorScript::RunNonInput(const ScriptCommand& c, const Waiting& where) {
  switch (c.verb) {
    case ScriptVerb::Snapshot: {
      // This message stands when there is no monitor, as WritePng is then not called. The camera
      // case below presets its message in the same way.
      std::string error = "the board shows no monitor";
      if (!where.monitor || !WritePng(where.monitor->Render(), c.text, error))
        throw Fault(3, c, error);
      return true;
    }
    case ScriptVerb::ExpectText:
      ExpectText(c, where);
      return true;
    case ScriptVerb::Camera: {
      std::string error = "this board has no camera control";
      if (!setCamera || !setCamera(c.text, error)) throw Fault(3, c, error);
      return true;
    }
    default:
      return false;
  }
}

// Runs the non-input commands up to the next input command. They follow the previous event in the
// script, so they see the screen as the application left it on coming back to wait. next_ moves on
// after success only: a command that throws remains the first one left.
void OperatorScript::RunPending(const Waiting& where) {
  while (next_ < commands_.size() && RunNonInput(commands_[next_], where)) ++next_;
}

// Turns an input command into its event. The pointer's place and held button persist in x_, y_ and
// held_ from one command to the next, while `next_` and the repeats are left to Next.
OperatorEvent OperatorScript::Event(const ScriptCommand& c, const Waiting& where) {
  OperatorEvent e;
  e.line = c.line;
  e.kind = EventKind(Of(c.verb).makes);
  switch (e.kind) {
    case OperatorEvent::Pointer: {
      if (c.verb == ScriptVerb::ClickButton) {
        const ShownButton& b = ButtonNamed(c, where);
        x_ = b.CentreX();
        y_ = b.CentreY();
      } else if (c.verb != ScriptVerb::Release) {
        x_ = c.numbers[0];
        y_ = c.numbers[1];
      }
      int button = c.numbers.size() > 2 ? c.numbers[2] : 1;
      if (c.verb == ScriptVerb::Press) held_ = button;
      if (c.verb == ScriptVerb::Release) held_ = 0;
      e.x = x_;
      e.y = y_;
      bool click = c.verb == ScriptVerb::Click || c.verb == ScriptVerb::ClickButton;
      // A click reports its button without touching held_, so the release poll in Next returns to
      // the state before it. After a press of button 1, by contrast, later moves go on reporting 1
      // until the release.
      e.buttons = click ? button : held_;
      break;
    }
    case OperatorEvent::Text:
      e.text = Utf8ToSjis(c.text);
      break;
    case OperatorEvent::Key:
      e.key = c.key;
      break;
    case OperatorEvent::Set:
    case OperatorEvent::PressItem:
      // -1 when the item is given by its label; itemName then says which one is meant.
      e.item = c.numbers[0];
      e.itemName = c.itemName;
      e.text = c.text;
      break;
    default:
      break;
  }
  return e;
}

OperatorEvent OperatorScript::Next(const Waiting& where) {
  // Second half of a click: the same place with the button up again. It comes before RunPending,
  // so a snapshot written after a click waits until the application has polled the release too.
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
  RunPending(where);
  if (next_ >= commands_.size()) {
    throw RunEnded{4, "operator script ended while the application waits at " + where.what};
  }
  const ScriptCommand& c = commands_[next_];
  // Event may throw, for example when no such button is shown; nothing has been advanced yet, so
  // the command still counts as left.
  OperatorEvent e = Event(c, where);
  if (c.verb == ScriptVerb::Click || c.verb == ScriptVerb::ClickButton) {
    // next_ stays on the click until then.
    releasePending_ = true;  // the command is used up by its second poll
  } else if (c.verb == ScriptVerb::KeyPress && ++keyRepeats_ < c.numbers[0]) {
    // the same key again at the next request
  } else {
    // With a count of 3 the counter reaches 1 and 2 on the first two requests, and on the third it
    // comes here, so the key is sent three times and the next key command starts from zero.
    keyRepeats_ = 0;
    ++next_;
  }
  return e;
}

// Never returns normally: an event that does not suit the wait ends the run, naming the command
// whose line the event carries.
void OperatorScript::Reject(const OperatorEvent& event, const Waiting& where) {
  ScriptCommand c;
  c.line = event.line;
  for (const ScriptCommand& s : commands_)
    if (s.line == event.line) c = s;
  throw Fault(3, c,
              "'" + std::string(c.name) + "' does not fit: the application waits at " + where.what);
}

const ScriptCommand* OperatorScript::FirstLeft() const {
  // A click whose press has been delivered counts as used, though next_ still points at it. Null
  // when no command is left.
  size_t at = releasePending_ ? next_ + 1 : next_;
  return at < commands_.size() ? &commands_[at] : nullptr;
}

// The reverse of ParseText: a"b becomes "a\"b", which a script reads back as the same text
// provided it holds no line break.
std::string QuoteScriptText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace sim
