// The operator script: a headless, deterministic operator. One command per line; a '#' outside a
// quoted text starts a comment, anywhere on the line. `set` and `press-item` name the item by
// its number or by its label as the dialog shows it. Input commands are consumed one per request
// for input; the others (snapshot, expect-text, camera) run when the application next asks for
// input.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "operator.h"

namespace sim {

struct ScriptCommand {
  int line = 0;
  std::string name;          // move, click, press, release, type, key, set, ...
  std::vector<int> numbers;  // the numeric arguments
  std::string itemName;      // set, press-item: the item's label when not given by number
  std::string text;          // TEXT (UTF-8), key name, set value, snapshot file, source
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
  // Runs the commands that are not input (at the end of a run, those still waiting).
  void RunPending();

  // Switches the camera source (`camera SOURCE`); false with a message when it cannot.
  std::function<bool(const std::string& source, std::string& error)> setCamera;

 private:
  bool RunNonInput(const ScriptCommand& c);  // false: not a non-input command
  OperatorEvent Event(const ScriptCommand& c);

  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  int x_ = 255, y_ = 239, held_ = 0;
  bool releasePending_ = false;  // the second poll of a click
  int keyRepeats_ = 0;           // further polls of a key with a count
};

// Quotes a text as the script's TEXT form ("..." with \" and \\).
std::string QuoteScriptText(std::string_view text);

}  // namespace sim
