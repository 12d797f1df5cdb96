// JSON strings and numbers as every output writes them: valid JSON that reads back the same.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim.h"

namespace {

TEST(Json, NumbersReadBackTheSameAndNonFiniteOnesAreNull) {
  struct Case {
    double value;
    const char* json;
  } cases[] = {
      {0.5, "0.5"},
      {261.25, "261.25"},
      {3, "3.0"},  // a whole number still reads as a real number
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {1e-7, "1e-07"},
      {1e300, "1e+300"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim::JsonNumber(c.value), c.json) << c.value;
    if (std::isfinite(c.value)) {
      EXPECT_EQ(std::strtod(c.json, nullptr), c.value) << c.json;
    }
  }
}

TEST(Json, StringsEscapeQuotesBackslashesAndControlCharacters) {
  EXPECT_EQ(sim::JsonQuote("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(sim::JsonQuote(std::string("tab\tnul\0end", 11)), "\"tab\\u0009nul\\u0000end\"");
  EXPECT_EQ(sim::JsonQuote("トンボ"), "\"トンボ\"");  // UTF-8 as it stands
}

}  // namespace
