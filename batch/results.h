// The results of a batch measurement and their writers: one field list, expanded into JSON
// lines, CSV rows (with a header) and text lines, and the closing summary.
//
// A result is written as a tree of values (fields in a fixed order, fixed types: a number field
// is a number or null, a text field a string or null). To add an output field, add one entry to
// the field list in results.cpp: every format takes it from there.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

enum class BatchStatus { Ok, EdgeError, LoadError };

// The two precisions of a centre: the application's own (grid: both edges on the edge-pair
// engine's 1/16-pixel grid) and the precise locator's (fine: the same pair placed again in
// floating point against its local background, the centre to 1/1000 pixel).
enum class Precision { Grid, Fine };

// The names of the precisions and of the directions (BatchSettings::direction), by value: the
// options take them and the results write them.
inline const std::vector<std::string> kPrecisionNames = {"grid", "fine"};
inline const std::vector<std::string> kDirectionNames = {"xy", "x", "y"};

inline const char* PrecisionName(Precision p) {
  return kPrecisionNames[static_cast<int>(p)].c_str();
}

// The bar a measurement takes: whatever the profile shows (auto), or only a bar brighter (or
// darker) than its surroundings; a bar of the other kind is an edge error.
enum class Polarity { Auto, Bright, Dark };
inline const std::vector<std::string> kPolarityNames = {"auto", "bright", "dark"};

// The settings of a measurement: the application's own settings, then the precision the centres
// are reported in.
struct BatchSettings {
  int window[4] = {0, 0, 511, 479};  // x0, y0, x1, y1
  int direction = 0;                 // 0 X and Y, 1 X only, 2 Y only
  int averageCount = 1;
  int slopeThreshold = 50;
  int levelThreshold = 50;
  Precision precision = Precision::Grid;
  Polarity polarity = Polarity::Auto;
  double pixelSize = 0;   // micrometres a pixel (0: not given; no x_um, y_um)
  bool imageHash = true;  // the results carry the image's hash (only JSON and CSV show it)
};

// What one axis of a run gave. Positions in pixels along the axis (image columns for X, rows
// for Y).
struct AxisResult {
  bool wanted = false;        // the direction takes this axis
  bool measured = false;      // the edge pairs of its profile were measured
  int pairs = 0;              // edge pairs found
  double rise = 0;            // rising edge of pair 0 (when pairs > 0)
  double fall = 0;            // falling edge of pair 0
  int contrast = 0;           // grey levels between the profile's lowest and highest entry
  int first = 0;              // the profile's first position
  std::vector<int> profile;   // mean grey per position, as the run computed it
  std::vector<double> means;  // the same before the run's truncating division
  int slopePercent = 0, levelPercent = 0;  // the thresholds the engine was given
  // What the centre of the axis rests on (ApplyPrecision).
  bool located = false;           // the axis has a centre
  bool dark = false;              // its bar is darker than its surroundings
  bool searched = false;          // found on the profile by the bar search, not the engine's pair
  double barFrom = 0, barTo = 0;  // its edges, pixels (barFrom < barTo)
  double uncertainty = -1;  // of the centre, pixels, one standard deviation (negative: unknown)
  bool hasPrecise = false;  // grid: the precise centre of the same pair is known
  double disagreement = 0;  // grid: its centre less that precise centre, pixels
  double preciseUncertainty = 0;  // grid: that precise centre's, pixels
  // Diagnostics for the warnings (0 when not measured).
  double edgeRatio = 0;     // the stronger edge's steepest slope over the weaker one's
  double outsideSlope = 0;  // the profile's rise outside the bar as a share of the contrast
  double margin = 0;        // the level over the highest other peak, as a share of the contrast
};

// What a record of a live measurement (watch) adds to a result.
struct LiveStamp {
  double time = 0;        // the frame's arrival, seconds since the start
  std::string timestamp;  // the same in ISO 8601 UTC
  double latencyMs = 0;   // from the frame's arrival to its result
  long dropped = 0;       // frames dropped so far
  bool hasDistance = false;
  double distance = 0;  // from the target, pixels (when measured and a target is given)
  bool alarm = false;   // further than the tolerance from the target, or not measured
};

struct BatchResult {
  std::string file;  // the image (or video) as given, or the file found in a folder
  int frame = -1;    // video frame number from 0; -1 for still images
  BatchStatus status = BatchStatus::LoadError;
  std::string reason;   // why the result is an error (empty for ok)
  std::string warning;  // why an ok result is in doubt (empty: none)
  double x = 0, y = 0;  // the centre in pixels
  bool hasX = false, hasY = false;
  int window[4] = {0, 0, 0, 0};
  AxisResult axes[2];             // X, Y
  bool hasTruth = false;          // a synthetic mark: its true centre is known
  double truthX = 0, truthY = 0;  // pixels
  std::string imageHash;          // of the 512 x 480 grey image measured (empty: not loaded)
  BatchSettings settings;         // what it was measured with
  LiveStamp live;                 // a live record's fields (watch only)
};

// A text as the results write it (file names, reasons): the text itself when it is UTF-8 and
// holds no backslash; otherwise every backslash doubled and every byte that is not part of a
// UTF-8 character written as \xHH (so the bytes can always be had back: in this form every
// backslash begins \\ or \xHH). JSON and CSV are then valid UTF-8 for any name.
std::string ResultName(const std::string& text);
// The bytes of a text in ResultName's form (its inverse).
std::string NameFromResult(const std::string& written);
// A text for one line of standard output or error: as ResultName, and control characters (a
// newline, a carriage return, an escape) also as \xHH, so that a name never splits a line.
std::string PrintableText(const std::string& text);

const char* StatusName(BatchStatus s);
// The result in words: status, the centre's coordinates, the reason or the warning.
std::string ResultText(const BatchResult& r);

// An output value: null, a number, an integer, a truth value, a text, a list or an object
// (named fields).
struct Member;
struct Value {
  enum Kind { Null, Number, Integer, Boolean, Text, List, Object } kind = Null;
  double number = 0;
  long integer = 0;
  std::string text;
  std::vector<Member> items;  // list (names empty) or object

  static Value Empty(Kind k);  // an empty list or object
  static Value Of(double v);
  static Value Int(long v);
  static Value Bool(bool v);
  static Value Str(const std::string& v);
  static Value StrOrNull(const std::string& v);
};
// A field of an object, or an entry of a list (name empty). Defined after Value, which it holds.
struct Member {
  std::string name;
  Value value;
};
inline Value Value::Empty(Kind k) {
  return {k, 0, 0, {}, {}};
}
inline Value Value::Of(double v) {
  return {Number, v, 0, {}, {}};
}
inline Value Value::Int(long v) {
  return {Integer, 0, v, {}, {}};
}
inline Value Value::Bool(bool v) {
  return {Boolean, 0, v ? 1 : 0, {}, {}};
}
inline Value Value::Str(const std::string& v) {
  return {Text, 0, 0, v, {}};
}
inline Value Value::StrOrNull(const std::string& v) {
  return v.empty() ? Value{} : Str(v);
}

// One output field: its name and how it is taken from a result.
struct Field {
  const char* name;
  std::function<Value(const BatchResult&)> value;
};
// The output fields of a result, in their order.
const std::vector<Field>& ResultFields();
// The same followed by the fields of a live record.
const std::vector<Field>& LiveResultFields();
// A result as one object of its output fields (the JSON line's tree).
Value ResultValue(const BatchResult& r);
// A value as JSON text on one line, as the JSON lines write it.
std::string JsonText(const Value& v);

enum class OutputFormat { Text, Json, Csv };

// Writes results one at a time in a format (the CSV header before the first).
class ResultWriter {
 public:
  ResultWriter(OutputFormat format, std::FILE* out,
               const std::vector<Field>& fields = ResultFields())
      : format_(format), out_(out), fields_(&fields) {}
  void Write(const BatchResult& r);
  // What Write writes for a result (the CSV header before the first), for a caller that writes it.
  std::string Lines(const BatchResult& r);
  // The CSV header is written elsewhere (by another worker of the batch).
  void HeaderWritten() { headerDone_ = true; }

 private:
  OutputFormat format_;
  std::FILE* out_;
  const std::vector<Field>* fields_;
  bool headerDone_ = false;
};

// The figures of a batch so far, and the summary line made from them.
class Summary {
 public:
  void Add(const BatchResult& r);
  // The counts name what was measured ("image", or "frame" for a watch).
  std::string Text(const std::string& noun = "image") const;
  int Images() const { return images_; }
  bool AllOk() const { return errors_ == 0; }

 private:
  struct Figures {
    int n = 0;
    double sum = 0, sumSquares = 0, low = 0, high = 0;
    void Add(double v);
    std::string Text(const char* name) const;
  };
  int images_ = 0, ok_ = 0, warnings_ = 0, errors_ = 0;
  Figures x_, y_;
};
