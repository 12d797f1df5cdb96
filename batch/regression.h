// Regression runs: the results of an earlier JSON output of measure, and what a new run changed
// against them: an image whose status changed, whose centre moved by more than the tolerance on
// either axis, whose image_hash changed (both outputs having one), that the earlier output lacks,
// or that this run did not measure.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "results.h"

class Expectation {
 public:
  // Reads the JSON lines of an earlier output; false with the reason in `error`.
  bool Load(const std::string& path, std::string& error);
  // Compares one new result with its earlier one (the same file and frame).
  void Check(const BatchResult& result, double tolerance);
  // Every difference, one line per image, the images of the earlier output not seen since
  // included.
  std::vector<std::string> Differences() const;

 private:
  struct Earlier {
    std::string status;
    bool hasX = false, hasY = false;
    double x = 0, y = 0;
    std::string imageHash;  // empty: the earlier output has none
    bool seen = false;
  };
  using Key = std::pair<std::string, int>;  // file, frame (-1 for a still image)
  std::map<Key, Earlier> earlier_;
  std::vector<Key> order_;
  std::vector<std::string> differences_;
};
