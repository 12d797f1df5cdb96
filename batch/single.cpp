// Single measurements, serialised by one lock.
#include "single.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "inputs.h"
#include "media.h"
#include "settings_file.h"
#include "settings_options.h"

namespace {

// Runs one measurement at a time and hands its results, or an error text, back to the caller. An
// image in memory becomes a single batch item, while an input operand is read item by item; both
// go through Measure, which drives the batch and completes each result. The selftest sweep
// bypasses Measure but takes the same lock. Settings reach a run through an option table that is
// filled beforehand from argument strings.
std::mutex& RunLock() {
  static std::mutex lock;
  return lock;
}

// Runs the application over the items `next` gives and collects the completed results.
bool Measure(const MeasureSetup& setup, const BatchNext& next, std::vector<BatchResult>& results,
             std::string& error) {
  // Held for the whole run, callbacks included; the mutex is not recursive, so a `next` that
  // started another measurement would deadlock.
  std::lock_guard<std::mutex> hold(RunLock());
  auto done = [&](const BatchResult& result, const BatchItem&) {
    results.push_back(result);
    // Completes the stored copy, since the result handed in is const.
    CompleteResult(results.back(), setup.settings, setup.limits);
  };
  int status = MeasureBatch(setup.settings, next, done, setup.run);
  if (status == 0) return true;
  error = "the application ended with status " + std::to_string(status);
  return false;
}

// The item of an image in memory: its frame as a file of that size gives it, or a load error.
BatchItem MemoryItem(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride) {
  BatchItem item;
  media::GreyFrame frame;
  std::string error;
  if (width <= 0 || height <= 0 || !pixels) {
    item.result.reason = "the image has no pixels";
    return item;
  }
  if (!frame.Begin(width, height, error)) {
    item.result.reason = error;
    return item;
  }
  // The stride is signed and `y` counts source rows, so a negative stride works when `pixels`
  // points at the top row.
  for (int y = frame.FirstRow(); y <= frame.LastRow(); ++y) frame.Row(y, pixels + y * stride, 1, 8);
  item.extent = frame.ImageExtent();
  // Shared ownership lets the item be copied into the batch without copying the pixels.
  item.pixels = std::make_shared<const std::vector<std::uint8_t>>(frame.Take());
  item.loaded = true;
  return item;
}

}  // namespace

std::vector<Option> SetupOptions(MeasureSetup& setup) {
  std::vector<Option> table = SettingsOptions(setup.settings, setup.run);
  std::vector<Option> limits = WarningOptions(setup.limits);
  table.insert(table.end(), limits.begin(), limits.end());
  return table;
}

std::string OptionName(const std::string& key) {
  std::string name = (key.size() == 1 ? "-" : "--") + key;
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

// Options take effect one by one, so those before a faulty one stay applied when an error is
// returned.
std::string ApplySettings(const std::vector<Option>& table, const std::vector<std::string>& args) {
  std::vector<std::string> expanded;
  std::string error;
  if (!ExpandSettingsFiles(args, expanded, error)) return "settings: " + error;
  expanded = SplitOptionValues(expanded);  // a file's options come as "--name=value"
  for (size_t i = 0; i < expanded.size(); ++i) {
    // The key is only for messages: "--min-contrast" is reported as "min_contrast", while the
    // lookup uses the argument with its dashes.
    std::string key = expanded[i].substr(expanded[i].find_first_not_of('-'));
    std::replace(key.begin(), key.end(), '-', '_');
    auto option = std::find_if(table.begin(), table.end(),
                               [&](const Option& o) { return expanded[i] == o.name; });
    if (option == table.end()) return "unknown setting '" + key + "'";
    // Advancing `i` consumes the value; an option that ends the list without one gets "".
    std::string value = option->value && i + 1 < expanded.size() ? expanded[++i] : "";
    std::string takes = option->apply(value);
    if (!takes.empty()) return key + " takes " + takes + ", not '" + value + "'";
  }
  return "";
}

bool MeasureImage(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride,
                  const MeasureSetup& setup, BatchResult& result, std::string& error) {
  BatchItem item = MemoryItem(pixels, width, height, stride);
  std::vector<BatchResult> results;
  bool given = false;
  auto next = [&](BatchItem& into) {
    // The exchange yields the old flag: false on the first call, which gives the item, then true,
    // which ends the batch.
    if (std::exchange(given, true)) return false;
    into = item;
    return true;
  };
  if (!Measure(setup, next, results, error)) return false;
  if (results.empty()) {
    error = "the application gave no result";
    return false;
  }
  result = results.front();
  return true;
}

bool MeasureInput(const std::string& input, const MeasureSetup& setup,
                  std::vector<BatchResult>& results, std::string& error) {
  BatchInputs inputs({input}, media::Region{}, false, 1);
  return Measure(
      setup, [&](BatchItem& item) { return inputs.Next(item); }, results, error);
}

bool Selftest(const SelftestSetup& setup, std::vector<SelftestRow>& rows, std::string& error) {
  // Locks here because RunSelftest is called directly; `rows` is replaced even when the status is
  // not 0.
  std::lock_guard<std::mutex> hold(RunLock());
  int status = 0;
  rows = RunSelftest(setup, status);
  if (status == 0) return true;
  error = "the application ended with status " + std::to_string(status);
  return false;
}
