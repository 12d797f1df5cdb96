// Files written with every write checked: a stream of records (results, trace lines) that never
// ends inside a record, whole files (pictures) that are never left half written, and the check
// of an output's place before any work is done.
#pragma once

#include <string>
#include <string_view>

namespace media {

// A file written record by record, unbuffered. After a failed write the file is cut back to its
// last whole record where that can be done (a regular file), and every later write fails at once:
// the output stops there, and Error() says which file and why.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Opens (creates or empties) `path` for writing; "-" is standard output. `what` names the
  // output in messages ("the results", "the trace").
  bool Open(const std::string& path, const std::string& what, std::string& error);
  bool IsOpen() const { return fd_ >= 0; }
  // Writes one record whole, or answers false (the output has stopped).
  bool Write(std::string_view record);
  // Closes the file (standard output stays open); false when the output stopped or the close
  // failed.
  bool Close();
  bool Failed() const { return failed_; }
  // "cannot write the results to FILE: No space left on device".
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& reason);

  int fd_ = -1;
  bool own_ = false;    // the file is ours to close (not standard output)
  bool cut_ = false;    // a regular file: a failed record can be cut off again
  long long good_ = 0;  // the end of the last whole record
  bool failed_ = false;
  std::string name_, what_, error_;
};

// Writes `bytes` as the whole file `path`; on failure no file is left behind and `error` says
// "cannot write PATH: reason".
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);

// Whether a file can be written at `path`: its folder exists, is a folder and may be written.
bool CheckOutputPath(const std::string& path, std::string& error);
// Whether files can be written into `folder`, making it (and its parents) when it is missing.
bool MakeOutputFolder(const std::string& folder, std::string& error);

}  // namespace media
