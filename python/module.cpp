// The Python module zarnekto: measure's measurement of a grey numpy array or of what measure
// reads, and selftest's sweep. Settings are keyword arguments named as measure's options
// (without the dashes, '_' for '-') and checked by its option table; results are dicts with the
// keys of measure's JSON line.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>

#include "single.h"

namespace py = pybind11;

namespace {

// A value of a result's tree as Python: None, float, int, str, list or dict.
py::object ToPython(const Value& v) {
  switch (v.kind) {
    case Value::Null:
      return py::none();
    case Value::Number:
      return py::float_(v.number);
    case Value::Integer:
      return py::int_(v.integer);
    case Value::Boolean:
      return py::bool_(v.integer != 0);
    case Value::Text:
      return py::str(v.text);
    case Value::List: {
      py::list list;
      for (const Member& m : v.items) list.append(ToPython(m.value));
      return list;
    }
    case Value::Object: {
      py::dict dict;
      for (const Member& m : v.items) dict[py::str(m.name)] = ToPython(m.value);
      return dict;
    }
  }
  return py::none();
}

// A keyword argument in the option's text form: numbers as written, sequences comma-separated
// (window=(10, 10, 500, 470)).
std::string OptionText(const py::handle& value) {
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  if (py::isinstance<py::bool_>(value))
    throw py::value_error("a setting takes a number or a text, not True or False");
  if (py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value)) {
    std::string text;
    for (const py::handle& item : value)
      text += (text.empty() ? "" : ",") + py::str(item).cast<std::string>();
    return text;
  }
  return py::str(value).cast<std::string>();
}

// The keyword arguments applied to an option table (settings=FILE reads a settings file first);
// ValueError naming the first bad one.
void Apply(const std::vector<Option>& table, const py::kwargs& kwargs) {
  std::vector<std::string> args;
  for (const auto& [key, value] : kwargs) {
    args.push_back(OptionName(key.cast<std::string>()));
    args.push_back(OptionText(value));
  }
  std::string error = ApplySettings(table, args);
  if (!error.empty()) throw py::value_error(error);
}

MeasureSetup Setup(const py::kwargs& kwargs) {
  MeasureSetup setup;
  Apply(SetupOptions(setup), kwargs);
  return setup;
}

py::dict Measure(const py::array& image, const py::kwargs& kwargs) {
  if (image.ndim() != 2 || !image.dtype().is(py::dtype::of<std::uint8_t>()))
    throw py::type_error("measure takes a 2-D numpy array of uint8 (a grey image), not " +
                         std::to_string(image.ndim()) + "-D of " +
                         py::str(image.dtype()).cast<std::string>());
  MeasureSetup setup = Setup(kwargs);
  // Rows may lie at any distance (even backwards); pixels within a row must be adjacent.
  py::array rows = image;
  if (image.strides(1) != 1) rows = py::array::ensure(image, py::array::c_style);
  const auto* pixels = static_cast<const std::uint8_t*>(rows.data());
  // Sides beyond an int are refused as any side beyond the largest an image may have.
  auto side = [](py::ssize_t n) { return static_cast<int>(std::min<py::ssize_t>(n, 1 << 30)); };
  int width = side(rows.shape(1)), height = side(rows.shape(0));
  std::ptrdiff_t stride = rows.strides(0);
  BatchResult result;
  std::string error;
  bool ran;
  {
    py::gil_scoped_release unlocked;
    ran = MeasureImage(pixels, width, height, stride, setup, result, error);
  }
  if (!ran) throw std::runtime_error(error);
  return ToPython(ResultValue(result));
}

py::list MeasureFile(const std::string& path, const py::kwargs& kwargs) {
  MeasureSetup setup = Setup(kwargs);
  std::vector<BatchResult> results;
  std::string error;
  bool ran;
  {
    py::gil_scoped_release unlocked;
    ran = MeasureInput(path, setup, results, error);
  }
  if (!ran) throw std::runtime_error(error);
  py::list list;
  for (const BatchResult& r : results) list.append(ToPython(ResultValue(r)));
  return list;
}

py::object Sweep(const py::kwargs& kwargs) {
  SelftestSetup setup;
  Apply(SelftestOptions(setup), kwargs);
  std::vector<SelftestRow> rows;
  std::string error, plotError;
  bool ran, plotted = true;
  {
    py::gil_scoped_release unlocked;
    ran = Selftest(setup, rows, error);
    if (ran && !setup.plot.empty())
      plotted = WriteSelftestPlot(rows, setup.phases, setup.plot, plotError);
  }
  if (!ran) throw std::runtime_error(error);
  if (!plotted) throw std::runtime_error(plotError);
  return py::module_::import("json").attr("loads")(SelftestJson(rows, setup.phases));
}

}  // namespace

PYBIND11_MODULE(zarnekto, m) {
  m.doc() =
      "The centre of a register mark in a grey image, measured as `zarnekto measure` measures "
      "it.\n\nSettings are keyword arguments named as measure's options (average=2, "
      "min_contrast=10,\nwindow=(10, 10, 500, 470)); a bad one raises ValueError naming it. "
      "Calls are safe from\nany thread and run one at a time; use processes to measure in "
      "parallel.";
  m.attr("__version__") = ZARNEKTO_VERSION;
  m.def("measure", &Measure, py::arg("image"),
        "measure(image, **settings) -> dict\n\nMeasures a 2-D uint8 numpy array (any strides, "
        "a larger one by its centred 512 x 480\nregion) and returns the fields of measure's "
        "JSON line.");
  m.def("measure_file", &MeasureFile, py::arg("path"),
        "measure_file(path, **settings) -> list of dict\n\nMeasures what `zarnekto measure` "
        "reads from PATH (an image file, a folder, a video,\na camera, a mark:CX,CY source): one "
        "dict per image, in measure's order.");
  m.def("selftest", &Sweep,
        "selftest(**options) -> dict\n\nSweeps synthetic marks with known centres as "
        "`zarnekto selftest` does (its options:\nmeasure's settings, phases, plot, j) and "
        "returns its JSON figures.");
}
