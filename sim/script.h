// The operator script: a headless, deterministic operator. One command per line; a '#' outside a
// quoted text starts a comment, anywhere on the line. `set` and `press-item` name the item by
// its number or by its label as the dialog shows it; `click-button` names a menu button by its
// label (without the spaces around it) and clicks its middle. Input commands are consumed one per
// request for input; the others (snapshot, expect-text, camera) run when the application next asks
// for input.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "operator.h"

namespace sim {

// The script's commands, one row each: the enumerator, the name, how many numbers (at least, at
// most), what follows them, and the event an input command makes (NotInput: a command that runs
// when the application next asks for input). A name listed twice fails the build.
//   X(Verb, "name", minNumbers, maxNumbers, Follows, event)
#define ZK_SCRIPT_COMMANDS(X)                                 \
  X(Move, "move", 2, 2, Nothing, Pointer)                     \
  X(Click, "click", 2, 3, Nothing, Pointer)                   \
  X(ClickButton, "click-button", 0, 0, NonEmptyText, Pointer) \
  X(Press, "press", 2, 3, Nothing, Pointer)                   \
  X(Release, "release", 0, 0, Nothing, Pointer)               \
  X(Type, "type", 0, 0, Text, Text)                           \
  X(KeyPress, "key", 0, 0, KeyAndCount, Key)                  \
  X(Set, "set", 1, 1, ItemThenText, Set)                      \
  X(PressItem, "press-item", 1, 1, Item, PressItem)           \
  X(Ok, "ok", 0, 0, Nothing, Ok)                              \
  X(Cancel, "cancel", 0, 0, Nothing, Cancel)                  \
  X(Snapshot, "snapshot", 0, 0, NonEmptyText, NotInput)       \
  X(ExpectText, "expect-text", 2, 2, Text, NotInput)          \
  X(Camera, "camera", 0, 0, NonEmptyText, NotInput)

#define ZK_SCRIPT_VERB(verb, name, least, most, follows, event) verb,
enum class ScriptVerb { ZK_SCRIPT_COMMANDS(ZK_SCRIPT_VERB) };
#undef ZK_SCRIPT_VERB

struct ScriptCommand {
  int line = 0;
  ScriptVerb verb = ScriptVerb::Move;
  const char* name = "";     // as the script spells it
  std::vector<int> numbers;  // the numeric arguments (key: the count)
  std::string itemName;      // set, press-item: the item's label when not given by number
  std::string text;          // TEXT (UTF-8), set value, snapshot file, source
  Key key = Key::Enter;      // key
};

class OperatorScript : public Operator {
 public:
  // Parses a script; on a fault returns false with "line N: ..." in error.
  static bool Parse(std::string_view source, OperatorScript& script, std::string& error);
  // path "-": the script from standard input.
  static bool Load(const std::string& path, OperatorScript& script, std::string& error);

  OperatorEvent Next(const Waiting& where) override;
  void Reject(const OperatorEvent& event, const Waiting& where) override;

  // Commands not yet run (the run ends with status 5 when the application ends before them).
  const ScriptCommand* FirstLeft() const;

  // Switches the camera source (`camera SOURCE`); false with a message when it cannot.
  std::function<bool(const std::string& source, std::string& error)> setCamera;

 private:
  // Runs the commands before the next input command, on what the wait shows.
  void RunPending(const Waiting& where);
  bool RunNonInput(const ScriptCommand& c, const Waiting& where);  // false: not a non-input one
  OperatorEvent Event(const ScriptCommand& c, const Waiting& where);

  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  int x_ = 255, y_ = 239, held_ = 0;
  bool releasePending_ = false;  // the second poll of a click
  int keyRepeats_ = 0;           // further polls of a key with a count
};

// Quotes a text as the script's TEXT form ("..." with \" and \\).
std::string QuoteScriptText(std::string_view text);

}  // namespace sim
