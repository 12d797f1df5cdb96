// The command trace: every block the board receives, with its answer, for tests and --trace.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch.h"
#include "file_output.h"

namespace sim {

struct TraceRecord {
  Family family = Family::User;
  int code = 0;
  std::intptr_t words[15] = {};      // words as sent (word 0 is the code)
  std::intptr_t answer[15] = {};     // words after the call
  std::int32_t result = 0;           // the entry's return value
  const char* name = nullptr;        // the command's name in the list; null: not in the list
  bool known = true;                 // false: a code in no command table (answered NotSupported)
  bool modelled = true;              // false: the board gives this command no effect
  std::map<int, std::string> texts;  // word number -> text as sent, Shift-JIS
  std::string notes;                 // further fields from the handler, JSON: ", \"name\": value"
  int count = 1;                     // identical consecutive pointer polls, kept as one record

  int Word(int k) const { return static_cast<std::int32_t>(words[k]); }
  int Answer0() const { return static_cast<std::int32_t>(answer[0]); }
};

class Trace {
 public:
  static constexpr long kDefaultLimitMiB = 1024;

  void Keep(bool keep) { keep_ = keep; }
  // Whether blocks are traced at all: kept for the caller or written to a file.
  bool Recording() const { return keep_ || fileOpen_; }
  // The file stops at this many bytes: the record that would pass it is not written, and a
  // message on standard error says so once.
  void Limit(std::uint64_t bytes) { limit_ = bytes; }
  // Also writes each record as a JSON line into `path`; false with the reason.
  bool Open(const std::string& path, std::string& error);
  void Close();
  // A write into the file failed: the records after it are missing (a message said why).
  bool Failed() const { return file_.Failed(); }
  // A block is traced before it is handled (Begin) and completed with its answer (End). Records
  // of commands nested inside another (dialog handlers) follow it; the file receives them in
  // order once the outermost command has returned. A pointer poll (1006) identical to the one
  // before it, answer included, only counts up that record: a person's wait in a window polls
  // thousands of times a second.
  size_t Begin(const TraceRecord& record);
  void End(size_t index, const std::intptr_t* answer, std::int32_t result);
  // Adds a field (name and JSON value) to the record of the command being handled; none outside
  // a command.
  void Note(const std::string& name, const std::string& json);
  const std::vector<TraceRecord>& Records() const { return records_; }
  void Clear() {
    records_.clear();
    written_ = 0;
  }
  static std::string ToJson(const TraceRecord& record);

 private:
  void Flush(bool all);

  void Add(const std::string& line, std::string& lines);

  bool keep_ = true;
  bool fileOpen_ = false;  // file_ is open (asked on every command, kept without a library call)
  int depth_ = 0;
  std::string path_;
  std::uint64_t limit_ = std::uint64_t{kDefaultLimitMiB} << 20;
  std::uint64_t bytes_ = 0;  // written into the file
  bool full_ = false;
  size_t written_ = 0;  // records already in the file
  std::vector<TraceRecord> records_;
  media::RecordFile file_;
};

}  // namespace sim
