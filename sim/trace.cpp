// The command trace and its JSON-lines form.
#include "trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "json.h"
#include "sjis.h"

namespace sim {

namespace {

// Collects a record for each command and writes the records as JSON lines in the order the
// commands began. Begin appends a record and End fills in its answer; depth_ counts the commands
// still open, and only when the outermost one ends are repeated polls merged and Flush called.
// Flush turns the records from written_ on into text through ToJson, and drops them from memory
// unless keep_ is set.
void AppendWords(std::string& out, const std::intptr_t* words, int from) {
  out += '[';
  for (int k = from; k < 15; ++k) {
    if (k > from) out += ',';
    out += std::to_string(static_cast<long long>(words[k]));
  }
  out += ']';
}

}  // namespace

bool Trace::Open(const std::string& path, std::string& error) {
  path_ = path;
  bytes_ = 0;
  full_ = false;
  fileOpen_ = file_.Open(path, "the trace", error);
  return fileOpen_;
}

void Trace::Close() {
  depth_ = 0;
  Flush(true);
  // Taken before closing, so that a write failure Flush has already reported does not print a
  // second message.
  bool failed = file_.Failed();
  if (file_.IsOpen() && !file_.Close() && !failed)
    std::fprintf(stderr, "zarnekto: %s\n", file_.Error().c_str());
  fileOpen_ = false;
}

// Returns an index, not a reference, because a nested Begin can make the vector move its records.
// The index holds until the outermost End, since End does not flush before that.
size_t Trace::Begin(const TraceRecord& record) {
  ++depth_;
  records_.push_back(record);
  return records_.size() - 1;
}

namespace {

constexpr int kPointerPoll = 1006;

bool SamePoll(const TraceRecord& a, const TraceRecord& b) {
  return a.code == kPointerPoll && b.code == kPointerPoll && a.family == b.family &&
         a.result == b.result && a.notes == b.notes && std::equal(a.words, a.words + 15, b.words) &&
         std::equal(a.answer, a.answer + 15, b.answer);
}

}  // namespace

void Trace::End(size_t index, const std::intptr_t* answer, std::int32_t result) {
  TraceRecord& r = records_[index];
  for (int k = 0; k < 15; ++k) r.answer[k] = answer[k];
  r.result = result;
  if (--depth_ > 0) return;
  // The second test makes sure no nested record follows this one. Three equal polls in a row end
  // as one record with count 3; polls nested in another command returned above and stay separate.
  if (index > 0 && index + 1 == records_.size() && SamePoll(records_[index - 1], r)) {
    ++records_[index - 1].count;
    records_.pop_back();
  }
  Flush(false);
}

void Trace::Note(const std::string& name, const std::string& json) {
  if (depth_ > 0 && !records_.empty())
    records_.back().notes += ", " + JsonQuote(name) + ": " + json;
}

// One line into the lines to write, unless it would pass the limit: then the file is full.
void Trace::Add(const std::string& line, std::string& lines) {
  // bytes_ counts only what earlier flushes wrote, so the lines gathered in this flush are added:
  // with a limit of 100, 60 written and 30 gathered, a line of 15 is refused.
  if (bytes_ + lines.size() + line.size() > limit_) {
    full_ = true;
    std::fprintf(stderr,
                 "zarnekto: the trace %s reached its limit of %llu MiB; the commands after that "
                 "are not written (--trace-limit MIB raises it)\n",
                 path_.c_str(), static_cast<unsigned long long>(limit_ >> 20));
    return;
  }
  lines += line;
}

// Writes the records not yet in the file; a pointer poll at the end waits (unless all) for the
// polls that may repeat it.
void Trace::Flush(bool all) {
  size_t end = records_.size();
  // A line already written could not have its count raised, so the last poll is held back until
  // another record follows it or Close flushes everything.
  if (!all && end > written_ && records_.back().code == kPointerPoll) --end;
  if (file_.IsOpen() && !file_.Failed()) {
    std::string lines;
    for (; written_ < end && !full_; ++written_) Add(ToJson(records_[written_]) + '\n', lines);
    // Once the file is full the loop stops early; the remaining records are marked as done so that
    // they are not tried again.
    written_ = end;
    if (file_.Write(lines))
      bytes_ += lines.size();
    else
      std::fprintf(stderr, "zarnekto: %s; the commands after that are not written\n",
                   file_.Error().c_str());
  }
  if (!keep_) {
    // A poll held back stays as record 0, where End can still compare the next poll with it.
    records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(end));
    written_ = 0;
  }
}

std::string Trace::ToJson(const TraceRecord& r) {
  std::string out = "{\"family\": ";
  out += r.family == Family::User ? "\"user\"" : "\"vexa\"";
  out += ", \"code\": " + std::to_string(r.code);
  out += ", \"name\": " + (r.name ? JsonQuote(r.name) : std::string("null"));
  out += ", \"words\": ";
  // Starts at word 1 because word 0 of the sent block is the code, already written above.
  AppendWords(out, r.words, 1);
  out += ", \"answer\": ";
  AppendWords(out, r.answer, 0);
  out += ", \"result\": " + std::to_string(r.result);
  out += ", \"texts\": {";
  bool first = true;
  for (const auto& [word, text] : r.texts) {
    if (!first) out += ", ";
    first = false;
    out += '"' + std::to_string(word) + "\": ";
    out += JsonQuote(SjisToUtf8(text));
  }
  out += '}';
  if (r.count > 1) out += ", \"count\": " + std::to_string(r.count);
  if (!r.modelled) out += ", \"modelled\": false";
  if (!r.known) out += ", \"unknown\": true";
  out += r.notes;
  out += '}';
  return out;
}

}  // namespace sim
