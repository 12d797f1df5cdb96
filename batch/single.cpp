// Single measurements, serialised by one lock.
#include "single.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "inputs.h"
#include "media.h"
#include "settings_options.h"

namespace {

std::mutex& RunLock() {
  static std::mutex lock;
  return lock;
}

// Runs the application over the items `next` gives and collects the completed results.
bool Measure(const MeasureSetup& setup, const BatchNext& next, std::vector<BatchResult>& results,
             std::string& error) {
  std::lock_guard<std::mutex> hold(RunLock());
  auto done = [&](const BatchResult& result, const BatchItem&) {
    results.push_back(result);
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
  for (int y = frame.FirstRow(); y <= std::min(frame.LastRow(), height - 1); ++y)
    frame.Row(y, pixels + y * stride, 1, 8);
  item.pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(frame.Pixels()));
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

std::string ApplySetting(std::vector<Option>& table, const std::string& key,
                         const std::string& value) {
  std::string name = (key.size() == 1 ? "-" : "--") + key;  // -j, --average
  std::replace(name.begin(), name.end(), '_', '-');
  auto option = std::find_if(table.begin(), table.end(),
                             [&](const Option& o) { return name == o.name && o.value; });
  if (option == table.end()) return "unknown setting '" + key + "'";
  std::string takes = option->apply(value);
  if (takes.empty()) return "";
  return key + " takes " + takes + ", not '" + value + "'";
}

bool MeasureImage(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride,
                  const MeasureSetup& setup, BatchResult& result, std::string& error) {
  BatchItem item = MemoryItem(pixels, width, height, stride);
  std::vector<BatchResult> results;
  bool given = false;
  auto next = [&](BatchItem& into) {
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
  std::lock_guard<std::mutex> hold(RunLock());
  int status = 0;
  rows = RunSelftest(setup, status);
  if (status == 0) return true;
  error = "the application ended with status " + std::to_string(status);
  return false;
}
