// Option tables: parsing, usage text, usage errors and the version text.
#include "options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "media.h"
#include "sim.h"

namespace {

// Reads a command's arguments from left to right, looks each option up in the table and hands its
// text to that option's apply. The appliers made here write straight into variables bound by
// reference, so those must outlive the table. An applier answers an empty text for a good value,
// otherwise words that ParseOptions builds into the usage error. Parsing stops at the first fault,
// and options before it have already been applied.
const Option* Find(const std::vector<Option>& table, const std::string& name) {
  for (const Option& o : table)
    if (name == o.name) return &o;
  return nullptr;
}

// The usage: summary, one entry per option (name and value, then its help lines), footer.
void PrintUsage(const std::vector<Option>& table, const char* summary, const UsageFooter& footer) {
  std::fputs(summary, stdout);
  std::fputs("\noptions:\n", stdout);
  for (const Option& o : table) {
    std::string head = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
    std::stringstream help(o.help);
    std::string line;
    bool first = true;
    while (std::getline(help, line)) {
      // Help starts in column 24, and a head shorter than that leaves at least one space before
      // it: "  --average N" has 13 characters and is padded. A head of 24 or more gets a line of
      // its own.
      if (first && head.size() < 24)
        std::printf("%-24s%s\n", head.c_str(), line.c_str());
      else if (first)
        std::printf("%s\n%-24s%s\n", head.c_str(), "", line.c_str());
      else
        std::printf("%-24s%s\n", "", line.c_str());
      first = false;
    }
  }
  std::printf("  %-22s%s\n  %-22s%s\n", "--help", "this text", "--version",
              "the program's and its libraries' versions");
  if (footer) std::printf("\n%s", footer().c_str());
}

}  // namespace

int UsageError(const char* command, const std::string& text) {
  std::fprintf(stderr, "zarnekto %s: %s (see zarnekto %s --help)\n", command, text.c_str(),
               command);
  return 2;
}

int ParseOptions(const char* command, const std::vector<Option>& table, const char* summary,
                 const UsageFooter& footer, const std::vector<std::string>& args,
                 std::vector<std::string>& operands) {
  bool optionsEnd = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Anything else with a leading dash counts as an option, so an operand such as -5 has to
    // follow "--".
    if (optionsEnd || a == "-" || a.empty() || a[0] != '-') {
      operands.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnd = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      PrintUsage(table, summary, footer);
      return 0;
    }
    if (a == "--version") {
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    }
    size_t eq = a.find('=');
    // Only the first '=' divides: --name=a=b gives the value a=b. Without one, eq is npos and
    // substr takes the whole argument.
    std::string name = a.substr(0, eq);
    const Option* o = Find(table, name);
    if (!o) return UsageError(command, "unknown option " + name);
    std::string value;
    if (!o->value) {
      if (eq != std::string::npos) return UsageError(command, name + " takes no value");
    } else if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so a negative number works as a value,
      // and a --help here would be a value too.
      value = args[++i];
    } else {
      return UsageError(command, name + " needs " + o->value);
    }
    std::string takes = o->apply(value);
    if (!takes.empty()) {
      if (!o->value) return UsageError(command, name + ": " + takes);
      return UsageError(command, name + " takes " + takes + ", not '" + value + "'");
    }
  }
  return -1;
}

std::vector<std::string> SplitOptionValues(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const std::string& a : args) {
    size_t eq = a.find('=');
    // Only a leading "--" counts, so a plain a=b passes through whole.
    if (a.rfind("--", 0) != 0 || eq == std::string::npos) {
      out.push_back(a);
      continue;
    }
    out.push_back(a.substr(0, eq));
    out.push_back(a.substr(eq + 1));
  }
  return out;
}

std::string VersionText() {
  return std::string("zarnekto ") + ZARNEKTO_VERSION + "\n" + media::LibraryVersions();
}

OptionApply IntegerValue(int& into, long low, long high) {
  return [&into, low, high](const std::string& v) {
    return ParseInteger(v, low, high, into) ? std::string()
                                            : std::to_string(low) + " to " + std::to_string(high);
  };
}

OptionApply RealValue(double& into, double low, double high, const char* range) {
  // The range text is kept as a pointer, so it must live as long as the applier; a string literal
  // does.
  return [&into, low, high, range](const std::string& v) {
    return ParseReal(v, low, high, into) ? std::string() : std::string(range);
  };
}

OptionApply FlagValue(bool& into) {
  return [&into](const std::string&) {
    into = true;
    return std::string();
  };
}

OptionApply TextValue(std::string& into) {
  return [&into](const std::string& v) {
    into = v;
    return v.empty() ? std::string("a name") : std::string();
  };
}

std::string Choices(const std::vector<std::string>& choices) {
  std::string s;
  for (size_t i = 0; i < choices.size(); ++i)
    s += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
  return s;
}

OptionApply ChoiceValue(int& into, const std::vector<std::string>& choices) {
  return [&into, choices](const std::string& v) {
    return ParseChoice(v, choices, into) ? std::string() : Choices(choices);
  };
}

OptionCurrent IntegerCurrent(const int& from) {
  return [&from] { return std::to_string(from); };
}

OptionCurrent RealCurrent(const double& from) {
  return [&from] { return sim::JsonNumber(from); };
}

OptionCurrent ChoiceCurrent(const int& from, const std::vector<std::string>& choices) {
  // The variable is read when the text is asked for, after parsing if need be. Its value must be
  // an index into choices, as it is not checked here.
  return [&from, choices] { return JsonText(choices[static_cast<size_t>(from)]); };
}

std::string JsonText(const std::string& text) {
  return nlohmann::json(text).dump();
}

bool ParseInteger(const std::string& text, long low, long high, int& value) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // An empty text would otherwise read as 0. Trailing characters, as in "5x", are refused. An
  // overflow comes back as the limit of long and fails the range test, provided low and high fit
  // an int, which the cast below needs too.
  if (text.empty() || *end != 0 || v < low || v > high) return false;
  value = static_cast<int>(v);
  return true;
}

bool ParseReal(const std::string& text, double low, double high, double& value) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // NaN passes both range comparisons, since each is false for it, so the finite test is what
  // refuses "nan".
  if (text.empty() || *end != 0 || !std::isfinite(v) || v < low || v > high) return false;
  value = v;
  return true;
}

bool ParseChoice(const std::string& text, const std::vector<std::string>& choices, int& index) {
  for (size_t i = 0; i < choices.size(); ++i)
    if (text == choices[i]) {
      index = static_cast<int>(i);
      return true;
    }
  return false;
}

bool ParseIntegers(const std::string& text, int count, std::vector<int>& values) {
  values.clear();
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ',')) {
    int v = 0;
    if (!ParseInteger(part, -1000000, 1000000, v)) return false;
    values.push_back(v);
  }
  // getline yields no part after a final comma, so "1,2," would pass as two numbers without the
  // last test. An empty part inside, as in "1,,3", already failed in ParseInteger. With a count of
  // at least 1, an empty text fails on the count before back() is reached.
  return static_cast<int>(values.size()) == count && text.back() != ',';
}
