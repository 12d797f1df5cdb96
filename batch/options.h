// Command-line options from one table per command: `--opt value` and `--opt=value`, `--` ends
// the options, `-` is an operand (standard input), `--help` prints the usage made from the
// table, `--version` the versions. A usage error is one line on standard error that names the
// option and what it takes.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct Option {
  const char* name;   // "--average"
  const char* value;  // what it takes, as shown in the usage ("N"); null for a flag
  std::string help;   // one line (or more, separated by '\n') for the usage
  // Takes the value (empty for a flag); answers "" when it is good, otherwise what the option
  // takes, in words ("0 to 3").
  std::function<std::string(const std::string& value)> apply;
  // The option's value as it is now, as a settings file holds it (JSON text: a number, a text in
  // quotes, a list of numbers); "" when a file need not hold it. Absent for an option that is no
  // setting (settings_file.h writes every option that has it).
  std::function<std::string()> current = nullptr;
};

// The usage's closing text, made only when --help asks for it (some footers list every key of a
// source with its range and default: a tenth of a millisecond at every start).
using UsageFooter = std::function<std::string()>;

// Parses args against the table; the operands are appended to `operands`. Answers -1 to go on,
// or the exit status to end with: 0 after --help or --version, 2 after a usage error.
// `summary` (the usage's first lines) and `footer` (none when empty) frame the option list.
int ParseOptions(const char* command, const std::vector<Option>& table, const char* summary,
                 const UsageFooter& footer, const std::vector<std::string>& args,
                 std::vector<std::string>& operands);

// Every "--opt=value" becomes "--opt", "value" (for settings given other than as arguments).
std::vector<std::string> SplitOptionValues(const std::vector<std::string>& args);

// One line of usage error: "zarnekto COMMAND: TEXT (see zarnekto COMMAND --help)"; answers 2.
int UsageError(const char* command, const std::string& text);

// The program's version and the versions of the libraries it reads and writes images with.
std::string VersionText();

// Appliers for option tables: an integer from low to high, a real from low to high (`range`
// names them in words), a flag, a text (a name: not empty), one of the choices (its index).
using OptionApply = std::function<std::string(const std::string& value)>;
OptionApply IntegerValue(int& into, long low, long high);
OptionApply RealValue(double& into, double low, double high, const char* range);
OptionApply FlagValue(bool& into);
OptionApply TextValue(std::string& into);
OptionApply ChoiceValue(int& into, const std::vector<std::string>& choices);

// Current values for option tables (Option::current): an integer, a real, one of the choices.
using OptionCurrent = std::function<std::string()>;
OptionCurrent IntegerCurrent(const int& from);
OptionCurrent RealCurrent(const double& from);
OptionCurrent ChoiceCurrent(const int& from, const std::vector<std::string>& choices);
// A text as JSON (in quotes, escaped).
std::string JsonText(const std::string& text);

// Value parsers for option tables: each answers false when the text is not one.
bool ParseInteger(const std::string& text, long low, long high, int& value);
bool ParseReal(const std::string& text, double low, double high, double& value);
bool ParseChoice(const std::string& text, const std::vector<std::string>& choices, int& index);
// The choices in words: "a, b or c".
std::string Choices(const std::vector<std::string>& choices);

// An applier for one of the choices as the enumeration whose members are listed in the same order.
template <typename Enum>
OptionApply EnumValue(Enum& into, const std::vector<std::string>& choices) {
  return [&into, choices](const std::string& v) {
    int index = 0;
    if (!ParseChoice(v, choices, index)) return Choices(choices);
    into = static_cast<Enum>(index);
    return std::string();
  };
}

// The current value of an enumeration whose members are listed in the same order as the choices.
template <typename Enum>
OptionCurrent EnumCurrent(const Enum& from, const std::vector<std::string>& choices) {
  return [&from, choices] { return JsonText(choices[static_cast<size_t>(from)]); };
}

// Comma-separated integers, exactly `count` of them.
bool ParseIntegers(const std::string& text, int count, std::vector<int>& values);
