// The library's calls over the single measurements of batch/: settings through measure's option
// table, results through the tree of its JSON line.
#include "zarnekto/zarnekto.h"

#include <charconv>
#include <functional>

#include "results.h"
#include "single.h"

namespace zarnekto {

SettingsError::~SettingsError() = default;

namespace {

// Settings in their option's text form, and back.

std::string Text(int v) {
  return std::to_string(v);
}
std::string Text(double v) {  // the shortest text that reads back the same
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return std::string(text, ec == std::errc() ? end : text);
}
std::string Text(const std::string& v) {
  return v;
}
std::string Text(const std::array<int, 4>& v) {
  return Text(v[0]) + "," + Text(v[1]) + "," + Text(v[2]) + "," + Text(v[3]);
}

// Every setting by name (the option's name without its dashes) with its text.
std::vector<std::pair<std::string, std::string>> SettingTexts(const Settings& s) {
  std::vector<std::pair<std::string, std::string>> texts = {
      {"window", Text(s.window)},
      {"direction", Text(s.direction)},
      {"average", Text(s.average)},
      {"slope", Text(s.slope)},
      {"level", Text(s.level)},
      {"precision", Text(s.precision)},
      {"polarity", Text(s.polarity)},
      {"kernels", Text(s.kernels)},
      {"min_contrast", Text(s.min_contrast)},
      {"max_edge_ratio", Text(s.max_edge_ratio)},
      {"max_outside_slope", Text(s.max_outside_slope)},
      {"min_margin", Text(s.min_margin)},
      {"max_uncertainty", Text(s.max_uncertainty)},
      {"max_disagreement", Text(s.max_disagreement)},
      {"max_width_ratio", Text(s.max_width_ratio)}};
  if (s.pixel_size) texts.push_back({"pixel_size", Text(*s.pixel_size)});
  if (!s.bar_width.empty()) texts.push_back({"bar_width", s.bar_width});
  return texts;
}

// The settings as measure's option table leaves them.
Settings FromSetup(const MeasureSetup& m) {
  Settings s;
  std::copy_n(m.settings.window, 4, s.window.begin());
  s.direction = kDirectionNames[m.settings.direction];
  s.average = m.settings.averageCount;
  s.slope = m.settings.slopeThreshold;
  s.level = m.settings.levelThreshold;
  s.precision = PrecisionName(m.settings.precision);
  s.polarity = kPolarityNames[static_cast<int>(m.settings.polarity)];
  s.kernels = m.run.kernels;
  if (m.settings.pixelSize > 0) s.pixel_size = m.settings.pixelSize;
  s.min_contrast = m.limits.minContrast;
  s.max_edge_ratio = m.limits.maxEdgeRatio;
  s.max_outside_slope = m.limits.maxOutsideSlope;
  s.min_margin = m.limits.minMargin;
  s.max_uncertainty = m.limits.maxUncertainty;
  s.max_disagreement = m.limits.maxDisagreement;
  s.max_width_ratio = m.limits.maxWidthRatio;
  if (m.limits.barWidth > 0)
    s.bar_width = Text(m.limits.barWidth) + ":" + Text(m.limits.barWidthTolerance);
  return s;
}

// The settings applied to measure's option table, with an extra setting after them; throws for
// the first bad one.
MeasureSetup Setup(const Settings& s, const std::pair<std::string, std::string>* extra = nullptr) {
  MeasureSetup setup;
  std::vector<std::pair<std::string, std::string>> texts = SettingTexts(s);
  if (extra) texts.push_back(*extra);
  std::vector<std::string> args;
  for (const auto& [name, text] : texts) {
    args.push_back(OptionName(name));
    args.push_back(text);
  }
  std::string error = ApplySettings(SetupOptions(setup), args);
  if (!error.empty()) throw SettingsError(error);
  return setup;
}

// A result's fields and the values of its JSON line's tree, both ways.

void Read(const Value& v, std::string& into) {
  into = v.text;
}
void Read(const Value& v, std::optional<std::string>& into) {
  into.reset();
  if (v.kind == Value::Text) into = v.text;
}
void Read(const Value& v, std::optional<double>& into) {
  into.reset();
  if (v.kind == Value::Number) into = v.number;
  if (v.kind == Value::Integer) into = double(v.integer);
}
void Read(const Value& v, std::optional<int>& into) {
  into.reset();
  if (v.kind == Value::Integer) into = int(v.integer);
}
void Read(const Value& v, std::array<int, 4>& into) {
  for (size_t k = 0; k < into.size() && k < v.items.size(); ++k)
    into[k] = int(v.items[k].value.integer);
}

Value Write(const std::string& v) {
  return Value::Str(v);
}
Value Write(const std::optional<std::string>& v) {
  return v ? Value::Str(*v) : Value{};
}
Value Write(const std::optional<double>& v) {
  return v ? Value::Of(*v) : Value{};
}
Value Write(const std::optional<int>& v) {
  return v ? Value::Int(*v) : Value{};
}
Value Write(const std::array<int, 4>& v) {
  Value list = Value::Empty(Value::List);
  for (int c : v) list.items.push_back({"", Value::Int(c)});
  return list;
}

// The records and settings of a result, declared here for the bindings below.
void Read(const Value& v, Axis& into);
void Read(const Value& v, Axes& into);
void Read(const Value& v, PerAxis& into);
void Read(const Value& v, Settings& into);
Value Write(const Axis& v);
Value Write(const Axes& v);
Value Write(const PerAxis& v);
Value Write(const Settings& v);

// One field of a record: its name in the JSON line and how it is read and written.
template <typename Record>
struct Binding {
  std::string name;
  std::function<void(const Value&, Record&)> read;
  std::function<Value(const Record&)> write;
};

template <typename Record, typename T>
Binding<Record> Bind(const char* name, T Record::*member) {
  return {name, [member](const Value& v, Record& r) { Read(v, r.*member); },
          [member](const Record& r) { return Write(r.*member); }};
}

const Value* Find(const Value& object, const std::string& name) {
  for (const Member& m : object.items)
    if (m.name == name) return &m.value;
  return nullptr;
}

// An object's fields into a record, and a record into an object in the bindings' order.
template <typename Record>
void ReadObject(const Value& object, const std::vector<Binding<Record>>& bindings, Record& r) {
  for (const Binding<Record>& b : bindings)
    if (const Value* v = Find(object, b.name)) b.read(*v, r);
}
template <typename Record>
Value WriteObject(const std::vector<Binding<Record>>& bindings, const Record& r) {
  Value object = Value::Empty(Value::Object);
  for (const Binding<Record>& b : bindings) object.items.push_back({b.name, b.write(r)});
  return object;
}

const std::vector<Binding<Axis>>& AxisFields() {
  static const std::vector<Binding<Axis>> fields = {
      Bind("rise", &Axis::rise), Bind("fall", &Axis::fall), Bind("width", &Axis::width),
      Bind("contrast", &Axis::contrast), Bind("pairs", &Axis::pairs)};
  return fields;
}
const std::vector<Binding<PerAxis>>& PerAxisFields() {
  static const std::vector<Binding<PerAxis>> fields = {Bind("x", &PerAxis::x),
                                                       Bind("y", &PerAxis::y)};
  return fields;
}
const std::vector<Binding<Axes>>& AxesFields() {
  static const std::vector<Binding<Axes>> fields = {Bind("x", &Axes::x), Bind("y", &Axes::y)};
  return fields;
}

void Read(const Value& v, Axis& into) {
  ReadObject(v, AxisFields(), into);
}
void Read(const Value& v, PerAxis& into) {
  ReadObject(v, PerAxisFields(), into);
}
void Read(const Value& v, Axes& into) {
  ReadObject(v, AxesFields(), into);
}
Value Write(const Axis& v) {
  return WriteObject(AxisFields(), v);
}
Value Write(const PerAxis& v) {
  return WriteObject(PerAxisFields(), v);
}
Value Write(const Axes& v) {
  return WriteObject(AxesFields(), v);
}
// The settings object of the JSON line is measure's own, made from the settings.
Value Write(const Settings& v) {
  BatchResult r;
  r.settings = Setup(v).settings;
  return *Find(ResultValue(r), "settings");
}
void Read(const Value&, Settings&) {}  // taken from the call (the line shows only some)

// The fields of a result by their names in the JSON line.
const std::vector<Binding<Result>>& ResultBindings() {
  static const std::vector<Binding<Result>> fields = {
      Bind("file", &Result::file),
      Bind("frame", &Result::frame),
      Bind("status", &Result::status),
      Bind("reason", &Result::reason),
      Bind("warning", &Result::warning),
      Bind("x", &Result::x),
      Bind("y", &Result::y),
      Bind("window", &Result::window),
      Bind("precision", &Result::precision),
      Bind("polarity", &Result::polarity),
      Bind("uncertainty", &Result::uncertainty),
      Bind("axes", &Result::axes),
      Bind("truth", &Result::truth),
      Bind("error", &Result::error),
      Bind("x_um", &Result::x_um),
      Bind("y_um", &Result::y_um),
      Bind("image_hash", &Result::image_hash),
      Bind("settings", &Result::settings),
      Bind("version", &Result::version),
  };
  return fields;
}

Result FromBatch(const BatchResult& b, const Settings& settings) {
  Result r;
  ReadObject(ResultValue(b), ResultBindings(), r);
  r.settings = settings;
  return r;
}

}  // namespace

void Settings::Set(const std::string& name, const std::string& value) {
  std::pair<std::string, std::string> setting(name, value);
  *this = FromSetup(Setup(*this, &setting));
}

Result Measure(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride,
               const Settings& settings) {
  MeasureSetup setup = Setup(settings);
  BatchResult result;
  std::string error;
  if (!MeasureImage(pixels, width, height, stride, setup, result, error)) {
    result.status = BatchStatus::LoadError;
    result.reason = error;
    CompleteResult(result, setup.settings, setup.limits);
  }
  return FromBatch(result, settings);
}

std::vector<Result> MeasureFile(const std::string& path, const Settings& settings) {
  MeasureSetup setup = Setup(settings);
  std::vector<BatchResult> results;
  std::string error;
  if (!MeasureInput(path, setup, results, error)) {
    BatchResult failed;
    failed.file = path;
    failed.reason = error;
    CompleteResult(failed, setup.settings, setup.limits);
    results.push_back(failed);
  }
  std::vector<Result> out;
  for (const BatchResult& b : results) out.push_back(FromBatch(b, settings));
  return out;
}

std::string ToJson(const Result& result) {
  // The line's fields in measure's order, each from the result.
  Value line = Value::Empty(Value::Object);
  for (const Field& f : ResultFields())
    for (const Binding<Result>& b : ResultBindings())
      if (b.name == f.name) line.items.push_back({b.name, b.write(result)});
  return JsonText(line);
}

std::string Version() {
  return ZARNEKTO_VERSION;
}

}  // namespace zarnekto
