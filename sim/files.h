// The board's file store: the fixed-image store FS0, a host folder, and the files opened in it.
//   files.cpp: FileOpen (1102), FileClose (1103), FileLength (1110), LoadImageFile (1111).
//
// "\FS0\NAME" names the file NAME directly inside the folder and nothing else: a NAME that is
// empty, holds a path separator of either kind ('/' or '\', a Shift-JIS trail byte excepted), a
// drive (':'), or consists of dots only ("." or "..") is refused, and so is any other store.
// Only a regular file directly in the folder is opened, never through a symbolic link (the file
// is opened without following one, then checked to be a regular file). The store is read-only:
// FileOpen takes the modes "R", "r", "RB" and "rb". LoadImageFile writes only a whole image, and
// only into a frame memory or a memory block handed out: a file of exactly the byte count, or,
// for a byte count of one grey frame (512 x 480), any image file `measure` reads (PNG, JPEG,
// TIFF, PGM, PPM; a name ending in .raw or .dat is a raw frame only). A refused name or file
// answers 0, and standard error and the command's trace record ("error") say which file and why.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "file_limits.h"

namespace sim {

struct FileStore {
  std::string fs0;  // host folder behind "\FS0\"; empty: the current folder
  std::map<int, std::unique_ptr<media::OpenFile>> open;  // by file handle (1, 2, ...)
  int nextHandle = 1;
};

// The host path of a board file name, or false when the name is refused.
bool HostPathOf(const FileStore& store, const char* name, std::string& path);

}  // namespace sim
