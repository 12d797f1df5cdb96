// Result fields, the JSON, CSV and text writers, and the summary.
#include "results.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "sim.h"

namespace {

// The length of the UTF-8 character at `at` (1 to 4), or 0 when the bytes there are none (a
// stray continuation byte, a cut or overlong sequence, a surrogate, a code point beyond U+10FFFF).
size_t Utf8Length(const std::string& s, size_t at) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(at);
  if (c < 0x80) return 1;
  // C0 and C1 could only begin overlong forms and F5 upwards lies beyond Unicode, so they get 0
  // like a stray continuation byte.
  size_t n = c >= 0xC2 && c <= 0xDF   ? 2
             : c >= 0xE0 && c <= 0xEF ? 3
             : c >= 0xF0 && c <= 0xF4 ? 4
                                      : 0;
  if (n == 0 || at + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((byte(at + k) & 0xC0) != 0x80) return 0;
  // The lead byte narrows the range of the second one in four cases. ED A0 80, for example, has
  // well-formed continuation bytes but would encode the surrogate U+D800, so A0 after ED is
  // refused.
  unsigned char second = byte(at + 1);
  if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) ||
      (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F))
    return 0;
  return n;
}

// The escaped form of ResultName and PrintableText.
std::string Escaped(const std::string& text, bool controls) {
  // A first pass looks for anything that needs escaping. A backslash alone is enough, since the
  // inverse reads backslashes as the start of an escape. A bad byte gives n = 0 and clears
  // `plain`, which ends the loop although `at` no longer advances.
  bool plain = text.find('\\') == std::string::npos;
  for (size_t at = 0; plain && at < text.size();) {
    size_t n = Utf8Length(text, at);
    auto c = static_cast<unsigned char>(text[at]);
    plain = n > 0 && !(controls && n == 1 && (c < 0x20 || c == 0x7F));
    at += n;
  }
  if (plain) return text;
  std::string out;
  for (size_t at = 0; at < text.size();) {
    size_t n = Utf8Length(text, at);
    auto c = static_cast<unsigned char>(text[at]);
    if (c == '\\') {
      out += "\\\\";
    } else if (n == 0 || (controls && n == 1 && (c < 0x20 || c == 0x7F))) {
      char hex[5];
      // Four characters and the terminator fill `hex` exactly. Only this one byte is consumed, so
      // the bytes after it are examined afresh and a valid character following a stray byte
      // survives. With `controls`, a newline becomes \x0A.
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
      n = 1;
    } else {
      out.append(text, at, n);
    }
    at += n;
  }
  return out;
}

Value Position(bool has, double v) {
  return has ? Value::Of(v) : Value{};
}

// The fields of one axis: edges, bar width and contrast only where its pairs were measured.
Value AxisValue(const AxisResult& a) {
  // Without a pair the edges and the width are null, while contrast and the pair count, then 0,
  // are still given for a measured axis. The width is fall less rise, so it is negative when the
  // falling edge comes first.
  bool edges = a.measured && a.pairs > 0;
  Value v = Value::Empty(Value::Object);
  v.items = {{"rise", Position(edges, a.rise)},
             {"fall", Position(edges, a.fall)},
             {"width", Position(edges, a.fall - a.rise)},
             {"contrast", a.measured ? Value::Int(a.contrast) : Value{}},
             {"pairs", a.measured ? Value::Int(a.pairs) : Value{}}};
  return v;
}

// An object of the two axes, {"x": ..., "y": ...}.
Value PerAxis(Value x, Value y) {
  Value v = Value::Empty(Value::Object);
  v.items = {{"x", x}, {"y", y}};
  return v;
}

// The true centre of a synthetic mark and the measured centre's error from it, per axis (null
// for any other image, so that every result has the same CSV columns).
Value Truth(const BatchResult& r) {
  return PerAxis(Position(r.hasTruth, r.truthX), Position(r.hasTruth, r.truthY));
}

// Errors are rounded to 1e-9 pixel, so that the subtraction leaves no noise in the last digits.
Value Error(const BatchResult& r) {
  // Subtracting 100.1 from 100.3 in binary does not give exactly the double nearest 0.2; the
  // rounding brings it back to 0.2. It also runs for an absent centre, whose outcome Position then
  // drops.
  auto error = [](double measured, double truth) {
    return std::round((measured - truth) * 1e9) / 1e9;
  };
  return PerAxis(Position(r.hasTruth && r.hasX, error(r.x, r.truthX)),
                 Position(r.hasTruth && r.hasY, error(r.y, r.truthY)));
}

// A length in micrometres, with a pixel size.
Value Micrometres(const BatchResult& r, bool has, double pixels) {
  // Both a missing length and a pixel size of 0 give null; 100 pixels at 0.5 micrometres a pixel
  // give 50.
  return Position(has && r.settings.pixelSize > 0, pixels * r.settings.pixelSize);
}

Value SettingsValue(const BatchSettings& s) {
  Value window = Value::Empty(Value::List);
  for (int c : s.window) window.items.push_back({"", Value::Int(c)});
  Value v = Value::Empty(Value::Object);
  v.items = {{"window", window},
             {"direction", Value::Str(kDirectionNames[s.direction])},
             {"average", Value::Int(s.averageCount)},
             {"slope", Value::Int(s.slopeThreshold)},
             {"level", Value::Int(s.levelThreshold)},
             {"precision", Value::Str(PrecisionName(s.precision))},
             {"polarity", Value::Str(kPolarityNames[static_cast<int>(s.polarity)])}};
  // This member exists only with a pixel size, and in CSV it becomes a column of its own. The
  // header is written once, so the results of one writer must agree on whether they have a pixel
  // size.
  if (s.pixelSize > 0) v.items.push_back({"pixel-size", Value::Of(s.pixelSize)});
  return v;
}

// The polarity of the bar measured: the first axis with a centre tells.
Value PolarityValue(const BatchResult& r) {
  // X is asked before Y, and an axis counts only when it has both a coordinate in the result and a
  // located bar. Null when neither qualifies.
  for (int k = 0; k < 2; ++k)
    if ((k == 0 ? r.hasX : r.hasY) && r.axes[k].located)
      return Value::Str(r.axes[k].dark ? "dark" : "bright");
  return Value{};
}

// The uncertainty of each centre given, where it is known.
Value UncertaintyValue(const BatchResult& r) {
  // A negative uncertainty means unknown and must come out as null, not as a number.
  auto of = [](bool has, const AxisResult& a) {
    return Position(has && a.located && a.uncertainty >= 0, a.uncertainty);
  };
  return PerAxis(of(r.hasX, r.axes[0]), of(r.hasY, r.axes[1]));
}

// The order here is the order of the JSON members and CSV columns. An entry gives null for what a
// result lacks instead of leaving the field out, which keeps CSV rows in line with the header.
// Expectation::Load reads file, frame, status, x, y and image_hash by these names.
const std::vector<Field> kFields = {
    {"file", [](const BatchResult& r) { return Value::Str(r.file); }},
    {"frame", [](const BatchResult& r) { return r.frame < 0 ? Value{} : Value::Int(r.frame); }},
    {"status", [](const BatchResult& r) { return Value::Str(StatusName(r.status)); }},
    {"reason", [](const BatchResult& r) { return Value::StrOrNull(r.reason); }},
    {"warning", [](const BatchResult& r) { return Value::StrOrNull(r.warning); }},
    {"x", [](const BatchResult& r) { return Position(r.hasX, r.x); }},
    {"y", [](const BatchResult& r) { return Position(r.hasY, r.y); }},
    {"window",
     [](const BatchResult& r) {
       Value v = Value::Empty(Value::List);
       for (int c : r.window) v.items.push_back({"", Value::Int(c)});
       return v;
     }},
    {"precision",
     [](const BatchResult& r) { return Value::Str(PrecisionName(r.settings.precision)); }},
    {"polarity", PolarityValue},
    {"uncertainty", UncertaintyValue},
    {"axes",
     [](const BatchResult& r) { return PerAxis(AxisValue(r.axes[0]), AxisValue(r.axes[1])); }},
    {"truth", Truth},
    {"error", Error},
    {"x_um", [](const BatchResult& r) { return Micrometres(r, r.hasX, r.x); }},
    {"y_um", [](const BatchResult& r) { return Micrometres(r, r.hasY, r.y); }},
    {"image_hash", [](const BatchResult& r) { return Value::StrOrNull(r.imageHash); }},
    {"settings", [](const BatchResult& r) { return SettingsValue(r.settings); }},
    {"version", [](const BatchResult&) { return Value::Str(ZARNEKTO_VERSION); }},
};

// A live record's fields, after the result's.
std::vector<Field> LiveFields() {
  // Works on a copy, so that the plain result list stays without the live fields.
  std::vector<Field> fields = kFields;
  std::vector<Field> live = {
      {"time", [](const BatchResult& r) { return Value::Of(r.live.time); }},
      {"timestamp", [](const BatchResult& r) { return Value::Str(r.live.timestamp); }},
      {"latency_ms", [](const BatchResult& r) { return Value::Of(r.live.latencyMs); }},
      {"dropped", [](const BatchResult& r) { return Value::Int(r.live.dropped); }},
      {"distance",
       [](const BatchResult& r) { return Position(r.live.hasDistance, r.live.distance); }},
      {"distance_um",
       [](const BatchResult& r) { return Micrometres(r, r.live.hasDistance, r.live.distance); }},
      {"alarm", [](const BatchResult& r) { return Value::Bool(r.live.alarm); }},
  };
  fields.insert(fields.end(), live.begin(), live.end());
  return fields;
}

}  // namespace

std::string JsonText(const Value& v) {
  switch (v.kind) {
    case Value::Null:
      return "null";
    case Value::Number:
      return sim::JsonNumber(v.number);
    case Value::Integer:
      return std::to_string(v.integer);
    case Value::Boolean:
      return v.integer ? "true" : "false";
    case Value::Text:
      // ResultName runs before the quoting and makes the bytes valid UTF-8. A reader undoes the
      // two in reverse: the JSON parser first, then NameFromResult, as Expectation::Load does.
      return sim::JsonQuote(ResultName(v.text));
    case Value::List:
    case Value::Object: {
      bool object = v.kind == Value::Object;
      std::string s = object ? "{" : "[";
      for (size_t i = 0; i < v.items.size(); ++i) {
        if (i > 0) s += ", ";
        if (object) s += sim::JsonQuote(v.items[i].name) + ": ";
        // Recursion writes nested values, such as the edges inside an axis inside "axes". Empty
        // lists and objects come out as [] and {}.
        s += JsonText(v.items[i].value);
      }
      return s + (object ? "}" : "]");
    }
  }
  return "null";
}

namespace {

std::string CsvCell(const Value& v) {
  switch (v.kind) {
    case Value::Null:
      return "";
    case Value::Number:
      return sim::JsonNumber(v.number);
    case Value::Integer:
      return std::to_string(v.integer);
    case Value::Boolean:
      return v.integer ? "true" : "false";
    case Value::Text: {
      // A cell that a spreadsheet would take for a formula gets a leading apostrophe (and is
      // quoted), as OWASP's guidance on CSV injection says.
      std::string text = ResultName(v.text);
      // Tested on the text only: numbers take their own case above, so a negative coordinate keeps
      // its minus sign and stays a number. The text "=1+2" becomes "'=1+2" in quotes.
      bool formula = !text.empty() && std::string("=+-@\t\r").find(text[0]) != std::string::npos;
      if (formula) text = "'" + text;
      if (!formula && text.find_first_of(",\"\n\r") == std::string::npos) return text;
      std::string s = "\"";
      // Inside a quoted cell a quote is written twice, so that it does not end the cell.
      for (char c : text) s += c == '"' ? std::string("\"\"") : std::string(1, c);
      return s + "\"";
    }
    case Value::List: {  // one cell, the entries separated by spaces
      std::string s;
      for (const auto& item : v.items) s += (s.empty() ? "" : " ") + CsvCell(item.value);
      return s;
    }
    // Flatten takes objects apart before they get here, so only an object inside a list would end
    // as an empty cell.
    case Value::Object:
      break;
  }
  return "";
}

// The CSV columns of a value: objects flatten into "name.field" columns.
void Flatten(const std::string& name, const Value& v,
             std::vector<std::pair<std::string, std::string>>& cells) {
  if (v.kind != Value::Object) {
    cells.push_back({name, CsvCell(v)});
    return;
  }
  // The recursion joins the names on the way down, so the rising edge of X lands in the column
  // "axes.x.rise".
  for (const auto& [field, item] : v.items) Flatten(name + "." + field, item, cells);
}

std::string TextLine(const BatchResult& r) {
  std::string s = r.file;
  if (r.frame >= 0) s += "#" + std::to_string(r.frame);
  // The whole line is escaped once, name and reason together. Escaping the name beforehand as well
  // would double its backslashes twice. The line's own newline is added later, in Lines, and so
  // stays a real one.
  return PrintableText(s + ": " + ResultText(r));
}

}  // namespace

std::string ResultText(const BatchResult& r) {
  std::string s = StatusName(r.status);
  char number[48];
  if (r.hasX) std::snprintf(number, sizeof number, " x=%.4f", r.x), s += number;
  if (r.hasY) std::snprintf(number, sizeof number, " y=%.4f", r.y), s += number;
  const Value polarity = PolarityValue(r);
  // PolarityValue gives null when no axis has a located bar, and the word is then left out.
  if (polarity.kind == Value::Text) s += " " + polarity.text;
  const Value u = UncertaintyValue(r);
  std::string spread;
  // Unknown uncertainties are null and skipped, so the text may name one axis only, as in ",
  // uncertainty x 0.0120", or be absent altogether.
  for (const Member& m : u.items)
    if (m.value.kind == Value::Number)
      std::snprintf(number, sizeof number, " %s %.4f", m.name.c_str(), m.value.number),
          spread += number;
  if (!spread.empty()) s += ", uncertainty" + spread;
  // A load error's reason goes to standard error; an ok result's says how it was found.
  if (r.status != BatchStatus::LoadError && !r.reason.empty()) s += " (" + r.reason + ")";
  if (!r.warning.empty()) s += " warning: " + r.warning;
  return s;
}

std::string ResultName(const std::string& text) {
  return Escaped(text, false);
}

std::string NameFromResult(const std::string& written) {
  std::string bytes;
  for (size_t at = 0; at < written.size(); ++at) {
    // A backslash at the very end has nothing to escape and is kept, as is one before anything
    // other than a second backslash or x with two hex digits.
    if (written[at] != '\\' || at + 1 >= written.size()) {
      bytes += written[at];
    } else if (written[at + 1] == '\\') {
      // Taking both characters of a pair at once matters: a name that really contains \x41 is
      // written \\x41, and must come back as a backslash followed by x41, not as the letter A.
      bytes += '\\';
      ++at;
    } else if (written[at + 1] == 'x' && at + 3 < written.size() &&
               std::isxdigit(static_cast<unsigned char>(written[at + 2])) &&
               std::isxdigit(static_cast<unsigned char>(written[at + 3]))) {
      // Both digits have been checked, so stoi cannot throw, and the value is at most 255.
      bytes += static_cast<char>(std::stoi(written.substr(at + 2, 2), nullptr, 16));
      at += 3;
    } else {
      bytes += written[at];
    }
  }
  return bytes;
}

std::string PrintableText(const std::string& text) {
  return Escaped(text, true);
}

const char* StatusName(BatchStatus s) {
  // Regression runs compare these words with those in earlier outputs, so changing one makes every
  // such result differ in status.
  return s == BatchStatus::Ok ? "ok" : s == BatchStatus::EdgeError ? "edge-error" : "load-error";
}

const std::vector<Field>& ResultFields() {
  return kFields;
}

Value ResultValue(const BatchResult& r) {
  Value v = Value::Empty(Value::Object);
  for (const Field& f : ResultFields()) v.items.push_back({f.name, f.value(r)});
  return v;
}

const std::vector<Field>& LiveResultFields() {
  // Built on the first call and kept for the rest of the program, since a ResultWriter stores a
  // pointer to the list it is given.
  static const std::vector<Field> fields = LiveFields();
  return fields;
}

std::string ResultWriter::Lines(const BatchResult& r) {
  // The text form does not use the field list, so live fields appear in JSON and CSV only.
  if (format_ == OutputFormat::Text) return TextLine(r) + "\n";
  if (format_ == OutputFormat::Json) {
    Value v = Value::Empty(Value::Object);
    for (const Field& f : *fields_) v.items.push_back({f.name, f.value(r)});
    return JsonText(v) + "\n";
  }
  std::vector<std::pair<std::string, std::string>> cells;
  for (const Field& f : *fields_) Flatten(f.name, f.value(r), cells);
  std::string header, row;
  for (size_t i = 0; i < cells.size(); ++i) {
    header += (i > 0 ? "," : "") + cells[i].first;
    row += (i > 0 ? "," : "") + cells[i].second;
  }
  // The first CSV call returns the header too and marks it done, so the caller has to write out
  // what it gets. The column names come from that first result.
  std::string lines = headerDone_ ? "" : header + "\n";
  headerDone_ = true;
  return lines + row + "\n";
}

void ResultWriter::Write(const BatchResult& r) {
  std::fputs(Lines(r).c_str(), out_);
  // Flushed after each result, so that a reader of a pipe or file gets it without waiting for a
  // full buffer.
  std::fflush(out_);
}

void Summary::Figures::Add(double v) {
  // The first value sets both bounds; starting from the initial 0 would give a low of 0 for
  // centres around 250. The test needs n before it is raised.
  low = n == 0 ? v : std::min(low, v);
  high = n == 0 ? v : std::max(high, v);
  ++n;
  sum += v;
  sumSquares += v * v;
}

std::string Summary::Figures::Text(const char* name) const {
  if (n == 0) return "";
  double mean = sum / n;
  // The sample deviation from running sums: 1, 2 and 3 give sum 6, squares 14 and mean 2, so (14 -
  // 12) / 2 = 1. Rounding can push the difference just below zero for nearly equal values, hence
  // the max before the root. A single value gives 0.
  double sd = n > 1 ? std::sqrt(std::max(0.0, (sumSquares - n * mean * mean) / (n - 1))) : 0;
  char text[160];
  std::snprintf(text, sizeof text, "; %s mean %.4f, sd %.4f, range %.4f to %.4f", name, mean, sd,
                low, high);
  return text;
}

void Summary::Add(const BatchResult& r) {
  ++images_;
  // An error counts as an image but adds nothing to the means, even if it carries a coordinate.
  if (r.status != BatchStatus::Ok) {
    ++errors_;
    return;
  }
  ++ok_;
  if (!r.warning.empty()) ++warnings_;
  // Each axis keeps its own count, so a result with only X leaves the mean of Y untouched.
  if (r.hasX) x_.Add(r.x);
  if (r.hasY) y_.Add(r.y);
}

std::string Summary::Text(const std::string& noun) const {
  // The plural is the noun with an s, for any count but 1: "3 images: 2 ok (1 with a warning), 1
  // error". An axis without values adds no text.
  return std::to_string(images_) + " " + noun + (images_ == 1 ? ": " : "s: ") +
         std::to_string(ok_) + " ok (" + std::to_string(warnings_) + " with a warning), " +
         std::to_string(errors_) + (errors_ == 1 ? " error" : " errors") + x_.Text("x") +
         y_.Text("y");
}
