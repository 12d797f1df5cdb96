// The JSON text of the system's outputs (the trace, the results, selftest's figures): strings and
// numbers written one way everywhere.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// A text as a JSON string (quotes, backslashes and control characters escaped).
std::string JsonQuote(std::string_view utf8);
// A number for JSON: the shortest form that reads back the same value, a whole number with ".0"
// (a position always reads as a real number); null for infinities and NaN, which JSON lacks.
std::string JsonNumber(double v);

}  // namespace sim
