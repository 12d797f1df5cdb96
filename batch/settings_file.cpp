// Saved settings read into options and written from the settings in force (nlohmann's JSON).
#include "settings_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "settings_options.h"
#include "sim.h"

namespace {

// An option's value from a JSON value; false for a value no option takes.
bool OptionValue(const nlohmann::json& v, std::string& text) {
  if (v.is_string()) {
    text = v.get<std::string>();
    return true;
  }
  // Integers are tested before the general number case, which would accept them too, so they
  // become text without passing through a double.
  if (v.is_number_integer()) {
    text = std::to_string(v.get<long long>());
    return true;
  }
  if (v.is_number()) {
    text = sim::JsonNumber(v.get<double>());
    return true;
  }
  if (!v.is_array() || v.empty()) return false;
  text.clear();
  for (const nlohmann::json& item : v) {
    std::string part;
    // Only numbers are accepted as items, so a nested list is refused and the recursion goes one
    // level deep. [0, 0, 511, 479] becomes "0,0,511,479", with no comma before the first item
    // because the text is still empty then.
    if (!item.is_number() || !OptionValue(item, part)) return false;
    text += (text.empty() ? "" : ",") + part;
  }
  return true;
}

bool ReadSettings(const std::string& path, std::vector<std::string>& options, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "--settings: cannot read " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off: malformed text gives a discarded value that is no
  // object, so the check below covers syntax errors too.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (!j.is_object()) {
    error = "--settings: " + path + " is not a JSON object of option names and values";
    return false;
  }
  // The JSON library keeps object keys sorted, so the options are appended in the order of their
  // names, not in that of the file.
  for (const auto& [key, value] : j.items()) {
    std::string name = key.rfind("--", 0) == 0 ? key : "--" + key;
    std::string v;
    // Options from a file are not expanded again, and the table's own --settings entry accepts any
    // value without acting on it, so a nested file would be ignored silently if it were let
    // through.
    if (name == "--settings") {
      error = "--settings: " + path + " names another settings file";
      return false;
    }
    if (value.is_null() || (value.is_boolean() && !value.get<bool>())) continue;
    if (value.is_boolean()) {
      options.push_back(name);
      continue;
    }
    if (!OptionValue(value, v)) {
      error = "--settings: " + path + ": " + key + " takes a text, a number or a list of numbers";
      return false;
    }
    options.push_back(name + "=" + v);
  }
  return true;
}

}  // namespace

bool ExpandSettingsFiles(const std::vector<std::string>& args, std::vector<std::string>& out,
                         std::string& error) {
  std::vector<std::string> fromFiles, rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      rest.insert(rest.end(), args.begin() + i, args.end());
      break;
    }
    std::string path;
    if (a.rfind("--settings=", 0) == 0) {
      path = a.substr(11);
    } else if (a == "--settings") {
      if (i + 1 >= args.size()) {
        error = "--settings needs FILE";
        return false;
      }
      // Stepping over the file name here keeps the loop from reading it as an argument of its own.
      path = args[++i];
    } else {
      rest.push_back(a);
      continue;
    }
    if (!ReadSettings(path, fromFiles, error)) return false;
  }
  // The output is assigned only once every file has been read, so a failure leaves the caller's
  // list as it was.
  out = fromFiles;
  out.insert(out.end(), rest.begin(), rest.end());
  return true;
}

std::string SettingsFileText(const BatchSettings& settings, const RunOptions& run,
                             const WarningLimits& limits,
                             const std::vector<std::pair<std::string, std::string>>& extra) {
  // The tables read copies: an option answers its value from what it would set.
  BatchSettings s = settings;
  RunOptions r = run;
  WarningLimits l = limits;
  std::vector<Option> table = SettingsOptions(s, r);
  std::vector<Option> warnings = WarningOptions(l);
  table.insert(table.end(), warnings.begin(), warnings.end());
  std::vector<std::pair<std::string, std::string>> items;
  for (const Option& o : table) {
    // Entries without a current function, such as --settings, and those answering an empty text
    // are left out. The text is already JSON and goes into the file unquoted.
    std::string value = o.current ? o.current() : std::string();
    if (!value.empty()) items.push_back({std::string(o.name).substr(2), value});
  }
  items.insert(items.end(), extra.begin(), extra.end());
  std::string text = "{\n";
  for (size_t i = 0; i < items.size(); ++i)
    text += "  \"" + items[i].first + "\": " + items[i].second + (i + 1 < items.size() ? "," : "") +
            "\n";
  return text + "}\n";
}
