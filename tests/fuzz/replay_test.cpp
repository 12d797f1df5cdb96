// Every fuzz target over its seed corpus (fuzz/corpus/NAME/) and over every input that once made
// it fail (fuzz/regressions/NAME/): each runs to its end without a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "fuzz_targets.h"

// A target names itself in the test's messages.
void PrintTo(const FuzzTarget& t, std::ostream* out) {
  *out << t.name;
}

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplay, CorpusAndRegressionsRunWithoutAFault) {
  const FuzzTarget& t = GetParam();
  int inputs = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    fs::path folder = fs::path(ZARNEKTO_FUZZ_DIR) / kind / t.name;
    if (!fs::is_directory(folder)) continue;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
      if (!e.is_regular_file()) continue;
      std::string input = Bytes(e.path());
      SCOPED_TRACE(e.path().string());
      EXPECT_EQ(t.run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), 0);
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no seed corpus for " << t.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kFuzzTargets),
                         [](const auto& test) {
                           std::string name = test.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
