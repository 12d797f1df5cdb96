// Regression runs against an earlier JSON output (read with nlohmann's JSON library).
#include "regression.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "media.h"

namespace {

std::string Name(const std::string& file, int frame) {
  return frame < 0 ? file : file + "#" + std::to_string(frame);
}

std::string Centre(bool has, double v) {
  if (!has) return "none";
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// nlohmann's message without its "[json.exception.parse_error.101] parse error at line 1, column
// N: " (the caller names the line and column).
std::string ParseReason(const nlohmann::json::parse_error& e) {
  std::string what = e.what();
  size_t colon = what.find(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

bool Expectation::Load(const std::string& path, std::string& error) {
  // A regular file of at most the size of an image file: a device, a FIFO or a folder is refused
  // before it is read.
  std::string text;
  if (!media::ReadFileBounded(path, media::kMaxFileBytes, text, error)) {
    error = path + ": " + error;
    return false;
  }
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // A blank line still counts towards the number, which the loop header raises; "\r" is in the
    // set so that an empty CRLF line passes as blank.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    nlohmann::json j;
    try {
      j = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error& e) {
      error = where + "not JSON at column " + std::to_string(e.byte) + ": " + ParseReason(e);
      return false;
    }
    // The object test comes first because indexing an array or a number by a key throws a
    // type_error, which nothing here catches. On an object, looking up an absent key adds a null,
    // so the type tests just fail.
    if (!j.is_object() || !j["file"].is_string() || !j["status"].is_string()) {
      error = where + "not a result of measure --format json";
      return false;
    }
    Earlier e;
    e.status = j["status"].get<std::string>();
    e.hasX = j["x"].is_number();
    e.hasY = j["y"].is_number();
    if (e.hasX) e.x = j["x"].get<double>();
    if (e.hasY) e.y = j["y"].get<double>();
    if (j["image_hash"].is_string()) e.imageHash = j["image_hash"].get<std::string>();
    // NameFromResult restores the raw bytes of the name, so that the key equals the r.file that
    // Check looks up. Without an integer frame the key gets -1, as a still image has.
    Key key{NameFromResult(j["file"].get<std::string>()),
            j["frame"].is_number_integer() ? j["frame"].get<int>() : -1};
    // A repeated file and frame keeps its first place in the order but takes the later line's
    // values.
    if (!earlier_.count(key)) order_.push_back(key);
    earlier_[key] = e;
  }
  return true;
}

void Expectation::Check(const BatchResult& r, double tolerance) {
  const std::string name = PrintableText(Name(r.file, r.frame));
  auto found = earlier_.find({r.file, r.frame});
  if (found == earlier_.end()) {
    differences_.push_back(name + ": not in the earlier results");
    return;
  }
  Earlier& e = found->second;
  // Set whatever the comparison finds, or Differences would list a changed image again as not
  // measured.
  e.seen = true;
  std::string changes;  // what differs, comma-separated
  auto add = [&](const std::string& change) { changes += (changes.empty() ? "" : ", ") + change; };
  auto compare = [&](const char* axis, bool had, double was, bool has, double is) {
    // Two absent coordinates count as equal. With a tolerance of 0.1, 100 against 100.25 gives "x
    // 100.0000 -> 100.2500 (moved 0.2500)"; a lost one gives "-> none" without a distance.
    if (had == has && (!has || std::fabs(is - was) <= tolerance)) return;
    char text[96];
    std::snprintf(text, sizeof text, "%s %s -> %s", axis, Centre(had, was).c_str(),
                  Centre(has, is).c_str());
    if (had && has)
      std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), " (moved %.4f)",
                    is - was);
    add(text);
  };
  const std::string status = StatusName(r.status);
  // A changed status is reported without the coordinates, which are compared only between results
  // of equal status.
  if (status != e.status) {
    add("status " + e.status + " -> " + status);
  } else {
    compare("x", e.hasX, e.x, r.hasX, r.x);
    compare("y", e.hasY, e.y, r.hasY, r.y);
  }
  // Another image under the same name: both runs hashed it and the hashes differ.
  if (!e.imageHash.empty() && !r.imageHash.empty() && e.imageHash != r.imageHash)
    add("image " + e.imageHash + " -> " + r.imageHash);
  if (!changes.empty()) differences_.push_back(name + ": " + changes);
}

std::vector<std::string> Expectation::Differences() const {
  std::vector<std::string> all = differences_;
  // Walks order_ rather than the map, which would sort by name. Entries still waiting for their
  // Check count as not measured, so this belongs after the last one.
  for (const Key& key : order_)
    if (!earlier_.at(key).seen)
      all.push_back(PrintableText(Name(key.first, key.second)) + ": not measured");
  return all;
}
