// Faults of the world outside the program and hostile input, end to end: each row is what a user
// or an attacker does, and what the program must answer (its exit status, a message that names
// the file and the reason, the records it wrote). The README's table "Faults and hostile input"
// gives the same rows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "image_writers.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// The CRC of a PNG chunk (type and data).
std::uint32_t Crc(const std::string& bytes) {
  // As in PNG's CRC-32, the register starts with every bit set and is inverted at the end, so
  // leading zero bytes also change the result.
  std::uint32_t c = 0xFFFFFFFF;
  for (unsigned char b : bytes) {
    c ^= b;
    // One bit per pass, low bit first and without a branch: 0 - (c & 1) is 0 for an even c and
    // 0xFFFFFFFF for an odd one, so the polynomial is mixed in only when the bit shifted out is 1.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
  }
  return ~c;
}

// PNG stores its numbers high byte first: 512 becomes 00 00 02 00. The braces build the string
// from four chars, so zero bytes stay in it.
std::string Be32(std::uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG of 512 x 480 grey whose second chunk, of `type`, declares `length` bytes and ends after
// a few: 57 bytes that once made libpng take 2 GB.
std::string HugeChunkPng(const char* type, std::uint32_t length) {
  // The last five bytes are depth 8, colour type 0 (grey), and zero for compression, filter and
  // interlace. Their count is given because a plain literal would end at its first zero byte.
  std::string ihdr = std::string("IHDR") + Be32(512) + Be32(480) + std::string("\x08\0\0\0\0", 5);
  // A chunk's length counts its data alone, 4 + 4 + 5 = 13 bytes for IHDR, while its CRC covers
  // the type as well. The header chunk is therefore valid, and a reader gets as far as the second
  // chunk.
  return std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + ihdr + Be32(Crc(ihdr)) + Be32(length) +
         type + "keyword\0text";
}

// A grey 512 x 480 TIFF whose one strip (245760 bytes from byte 200) is cut short at byte 1200.
std::string CutTiff() {
  // Low byte first, to match the "II" byte order mark of the header: 512 becomes 00 02.
  auto le16 = [](int v) { return std::string{char(v), char(v >> 8)}; };
  auto le32 = [](std::uint32_t v) {
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  // One directory entry. Type 3 is a 16-bit value and type 4 a 32-bit one, and TIFF wants the tags
  // in ascending order. Tag 273 puts the strip at byte 200 and tag 279 gives its length, 512 * 480
  // = 245760.
  struct Entry {
    int tag, type;
    std::uint32_t value;
  } entries[] = {{256, 4, 512}, {257, 4, 480}, {258, 3, 8},   {259, 3, 1},     {262, 3, 1},
                 {273, 4, 200}, {277, 3, 1},   {278, 4, 480}, {279, 4, 245760}};
  // The header takes 8 bytes, so the directory starts at offset 8, with its count of nine entries
  // first. The zero after the asterisk is added separately because the literal alone would lose
  // it.
  std::string tiff = "II*" + std::string(1, '\0') + le32(8) + le16(9);
  // An entry is 12 bytes: tag, type, a count of one, and a four-byte value field. A 16-bit value
  // takes the first two bytes of that field and zeros fill the rest.
  for (const Entry& e : entries)
    tiff += le16(e.tag) + le16(e.type) + le32(1) +
            (e.type == 3 ? le16(int(e.value)) + le16(0) : le32(e.value));
  // A zero offset says that no further directory follows. The file is now 8 + 2 + 9 * 12 + 4 = 122
  // bytes long and is padded to 200, where the strip begins.
  tiff += le32(0);
  tiff.resize(200, '\0');
  // 1000 bytes hold row 0 and 488 of the 512 bytes of row 1, so the samples run out early although
  // the directory itself is sound.
  return tiff + std::string(1000, '\x80');
}

// The user the checks of unreadable folders run as: root reads every folder, so as root the
// command runs as nobody.
std::string AsUser() {
  // The prefix ends in a space so that it can stand straight before the command. Clearing the
  // groups matters as well, since a group kept from root could still open the folder.
  return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

// The two streams are kept apart because a row counts its records in one and looks for its message
// in the other. A status of -1 means that the shell did not exit by itself.
struct Outcome {
  int status = -1;
  std::string output, messages;  // standard output, standard error
};

// One case of the table. The test runs prepare, then command, and then compares status, message
// and records before it calls check; an empty prepare or check is skipped. The status is that of
// the whole shell script, so a command of several parts must end with the status it wants tested.
struct Row {
  const char* attack;
  std::function<void(const fs::path& dir)> prepare;  // files the row needs (may be empty)
  std::string command;  // a shell command in the row's folder; ZK is the program
  int status;
  std::string message;  // standard error holds this
  int records;          // result lines on standard output (-1: not counted)
  std::function<void(const fs::path& dir, const Outcome& o)> check;  // further checks, or empty
};

// Runs a row's command from a script file, so that quotes inside the command need no second layer
// of quoting. A redirection in the command itself overrides the outer one: with >/dev/full the
// captured standard output stays empty.
Outcome RunRow(const Row& row, const fs::path& dir) {
  std::string command = row.command;
  // The search starts from the front again after each replacement, so it ends only if the
  // program's path does not itself contain ZK. A command must not use these two letters for
  // anything else.
  for (size_t at; (at = command.find("ZK")) != std::string::npos;)
    command.replace(at, 2, ZARNEKTO_BINARY);
  // 99 is a status that no row expects, so a folder that cannot be entered does not pass for an
  // answer of the program.
  WriteBytes((dir / "row.sh").string(), "cd '" + dir.string() + "' || exit 99\n" + command + "\n");
  std::string full = "sh '" + (dir / "row.sh").string() + "' >'" + (dir / "stdout").string() +
                     "' 2>'" + (dir / "stderr").string() + "'";
  // std::system returns a wait status, not an exit status, and it has to be taken apart before it
  // can be compared with a row's number.
  int raw = std::system(full.c_str());
  Outcome o;
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  o.output = ReadFile((dir / "stdout").string());
  o.messages = ReadFile((dir / "stderr").string());
  return o;
}

// Counts line ends, so a last line without its newline is not counted as a record.
int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Every line of a JSON results file is a whole result, and the file ends with a line's end.
void ExpectWholeJsonLines(const std::string& text, int atLeast) {
  // The test for empty text comes first because back() may not be called on an empty string.
  EXPECT_TRUE(text.empty() || text.back() == '\n') << "the file ends inside a record";
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line); ++n) {
    // With false as its last argument, parse does not throw but returns a discarded value. That is
    // no object, so the && keeps j["file"] from being reached for it.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(j.is_object() && j["file"].is_string()) << line;
  }
  // Without this lower bound an empty file would pass, since the loop would have nothing to look
  // at.
  EXPECT_GE(n, atLeast);
}

// A binary PGM of the full 512 x 480 frame. Rows below expect its x at 200.0000.
void WriteBars(const fs::path& path) {
  WriteBytes(path.string(), "P5 512 480 255\n" + BarPixels({200}, 300));
}

// Marks(3) gives " mark:200.5,240 mark:201.5,240 mark:202.5,240". The leading space lets the list
// follow an option directly.
std::string Marks(int n) {
  std::string marks;
  for (int k = 0; k < n; ++k) marks += " mark:" + std::to_string(200 + k) + ".5,240";
  return marks;
}

// Built once, at the first call. In this table 1 stands for an input that could not be used, 2 for
// an option refused with no record written, 3 for output that failed under way, and 6 for a run
// whose trace or snapshot could not be written. A camera image that is left out still gives 0.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"--output /dev/full",
       {},
       "ZK measure mark:250,240 mark:200,200 --output /dev/full",
       3,
       "cannot write the results to /dev/full: No space left on device; the results stop there",
       0,
       {}},
      {"standard output on /dev/full",
       {},
       "ZK measure mark:250,240 >/dev/full",
       3,
       "cannot write the results to standard output: No space left on device",
       -1,
       {}},
      {"--output on a file system that fills (a file size limit)",
       {},
       "ulimit -f 8; ZK measure --format json" + Marks(40) + " --output r.jsonl",
       3,
       "cannot write the results to r.jsonl: File too large; the results stop there",
       0,
       [](const fs::path& dir, const Outcome&) {
         // POSIX counts ulimit -f in units of 512 bytes, so the file may grow to 8 * 512 = 4096
         // bytes. At least one record must be in it, and the last one must not be cut in the
         // middle.
         ExpectWholeJsonLines(ReadFile((dir / "r.jsonl").string()), 1);
       }},
      {"watch with its records on /dev/full",
       {},
       "ZK watch mark:250,240 --frames 5 >/dev/full",
       3,
       "cannot write the records to standard output: No space left on device; the watch stops "
       "there",
       -1,
       {}},
      {"a closed pipe on standard output",
       [](const fs::path& dir) { mkfifo((dir / "pipe").c_str(), 0600); },
       "(exec 3<pipe) & ZK measure -j 1 mark:250,240 mark:200,200 >pipe; s=$?; wait; exit $s",
       3,
       "cannot write the results to standard output: Broken pipe; the results stop there",
       0,
       {}},
      {"--output into a missing folder",
       {},
       "ZK measure mark:250,240 --output missing/r.txt",
       2,
       "cannot write the results to missing/r.txt: No such file or directory",
       0,
       {}},
      {"--overlay into a folder that fills",
       {},
       "ulimit -f 64; ZK measure -j 1" + Marks(3) + " --overlay pictures",
       3,
       "; no more overlay pictures are written",
       3,
       [](const fs::path& dir, const Outcome& o) {
         // Pictures that cannot be written do not stop the measuring: the three records and the
         // summary are complete although the status is 3.
         EXPECT_NE(o.messages.find("3 images: 3 ok"), std::string::npos) << o.messages;
         for (const auto& e : fs::directory_iterator(dir / "pictures")) {  // no half pictures
           // A PNG ends with the 12 bytes of its IEND chunk: length, type and CRC, four each. The
           // type thus begins 8 bytes before the end, and the size test keeps that subtraction
           // from wrapping round.
           std::string png = ReadFile(e.path().string());
           EXPECT_TRUE(png.size() > 12 && png.compare(png.size() - 8, 4, "IEND") == 0) << e.path();
         }
       }},
      {"--overlay where no folder can be made",
       {},
       "ZK measure mark:250,240 --overlay /dev/full/pictures",
       2,
       "cannot make the folder /dev/full/pictures: Not a directory",
       0,
       {}},
      {"run --trace /dev/full",
       [](const fs::path& dir) { WriteBytes((dir / "quit.txt").string(), "click 470 10\n"); },
       "ZK run --script quit.txt --trace /dev/full",
       6,
       "cannot write the trace to /dev/full: No space left on device; the commands after that are "
       "not written",
       0,
       {}},
      {"run --snapshot /dev/full",
       [](const fs::path& dir) { WriteBytes((dir / "quit.txt").string(), "click 470 10\n"); },
       "ZK run --script quit.txt --snapshot /dev/full",
       6,
       "--snapshot: cannot write /dev/full: No space left on device",
       0,
       {}},
      {"run --snapshot into a missing folder",
       [](const fs::path& dir) { WriteBytes((dir / "quit.txt").string(), "click 470 10\n"); },
       "ZK run --script quit.txt --snapshot missing/s.png",
       2,
       "--snapshot: the folder missing cannot be used: No such file or directory",
       0,
       {}},
      {"selftest --plot into a missing folder (refused before the sweep)",
       {},
       "ZK selftest --plot missing/dir/p.png",
       2,
       "--plot: the folder missing/dir cannot be used: No such file or directory",
       0,
       {}},
      {"selftest --plot /dev/full",
       {},
       "ZK selftest --phases 2 --plot /dev/full",
       3,
       "--plot: cannot write /dev/full: No space left on device",
       -1,
       {}},
      {"--recursive over a folder inside that the user may not read",
       [](const fs::path& dir) {
         fs::create_directories(dir / "tree" / "a");
         fs::create_directories(dir / "tree" / "locked");
         WriteBars(dir / "tree" / "a" / "1.pgm");
         WriteBars(dir / "tree" / "locked" / "2.pgm");
         // The permissions go last, because an ordinary user could not write 2.pgm into the folder
         // once they are gone.
         fs::permissions(dir / "tree" / "locked", fs::perms::none);
         fs::permissions(dir, fs::perms::all);  // the other user reaches the tree
       },
       AsUser() + "ZK measure --recursive tree", 1,
       "tree/locked: cannot read the folder tree/locked: Permission denied", 2,
       [](const fs::path& dir, const Outcome& o) {
         EXPECT_NE(o.output.find("tree/a/1.pgm: ok"), std::string::npos) << o.output;
         // Given back so that the remove_all of the next test run can empty the folder.
         fs::permissions(dir / "tree" / "locked", fs::perms::owner_all);
       }},
      {"a link to nothing, a FIFO and a device in a folder",
       [](const fs::path& dir) {
         fs::create_directories(dir / "f");
         // The five entries of the folder give five records: these two are measured, and the link,
         // the FIFO and the device are errors.
         WriteBars(dir / "f" / "1.pgm");
         WriteBars(dir / "f" / "9.pgm");
         fs::create_symlink("nowhere.png", dir / "f" / "dangling.png");
         // Nothing ever writes to this FIFO, so a plain open for reading would wait without end
         // and the row would hang.
         mkfifo((dir / "f" / "fifo.pgm").c_str(), 0600);
         fs::create_symlink("/dev/null", dir / "f" / "device.raw");
       },
       "ZK measure f", 1, "f/dangling.png: a symbolic link to nothing (its target does not exist)",
       5,
       [](const fs::path&, const Outcome& o) {
         EXPECT_NE(o.messages.find("f/fifo.pgm: not a regular file (a FIFO)"), std::string::npos);
         EXPECT_NE(o.messages.find("f/device.raw: not a regular file (a character device)"),
                   std::string::npos);
         EXPECT_NE(o.messages.find("5 images: 2 ok"), std::string::npos) << o.messages;
       }},
      {"--expect /dev/zero",
       {},
       "ZK measure mark:250,240 --expect /dev/zero",
       2,
       "--expect: /dev/zero: not a regular file (a character device)",
       0,
       {}},
      {"--expect FIFO",
       [](const fs::path& dir) { mkfifo((dir / "fifo").c_str(), 0600); },
       "ZK measure mark:250,240 --expect fifo",
       2,
       "--expect: fifo: not a regular file (a FIFO)",
       0,
       {}},
      {"--expect FOLDER",
       {},
       "ZK measure mark:250,240 --expect .",
       2,
       "--expect: .: is a folder",
       0,
       {}},
      {"--expect with a line that is not JSON",
       [](const fs::path& dir) {
         WriteBytes((dir / "old.jsonl").string(),
                    "{\"file\": \"a\", \"status\": \"ok\"}\n{\"file\": x}\n");
       },
       "ZK measure mark:250,240 --expect old.jsonl",
       2,
       "--expect: old.jsonl:2: not JSON at column 10",
       0,
       {}},
      {"a PNG whose tEXt, zTXt, iTXt, sPLT, pCAL or sCAL chunk declares a length near 2^31",
       [](const fs::path& dir) {
         // 0x7FFFFFF0 is 2147483632, just under the 2^31 - 1 that PNG allows for a chunk, so the
         // length cannot be refused as out of range; only the end of the file contradicts it.
         for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL"})
           WriteBytes((dir / (std::string(type) + ".png")).string(),
                      HugeChunkPng(type, 0x7FFFFFF0));
       },
       "ZK measure -j 2 tEXt.png zTXt.png iTXt.png sPLT.png "
       "pCAL.png "
       "sCAL.png",
       1, "tEXt.png: cannot read PNG: the file ends inside its tEXt chunk", 6,
       [](const fs::path&, const Outcome& o) {
         EXPECT_NE(
             o.messages.find("sCAL.png: cannot read PNG: the file ends inside its sCAL chunk"),
             std::string::npos);
       }},
      {"a CSV cell for a file named =cmd|calc.pgm, -x.pgm, @x.pgm",
       [](const fs::path& dir) {
         // Spreadsheets may take a cell that begins with =, - or @ for a formula. The -- in the
         // command ends the options, so that -x.pgm is read as a file.
         for (const char* name : {"=cmd|calc.pgm", "-x.pgm", "@x.pgm"}) WriteBars(dir / name);
       },
       "ZK measure --format csv -- '=cmd|calc.pgm' -x.pgm @x.pgm", 0, "3 images: 3 ok", 4,
       [](const fs::path&, const Outcome& o) {
         // The newline in front ties the match to the first cell of a line, and the apostrophe
         // must stand inside the quotes. The four lines counted are the header and three records.
         for (const char* cell : {"\n\"'=cmd|calc.pgm\",", "\n\"'-x.pgm\",", "\n\"'@x.pgm\","})
           EXPECT_NE(o.output.find(cell), std::string::npos) << cell << o.output;
       }},
      {"a file name with bytes that are not UTF-8, in --format json",
       [](const fs::path& dir) { WriteBars(dir / "bad\xff\xfe.pgm"); },
       "ZK measure --format json bad*.pgm", 0, "1 image: 1 ok", 1,
       [](const fs::path&, const Outcome& o) {
         nlohmann::json j = nlohmann::json::parse(o.output, nullptr, false);  // valid UTF-8
         ASSERT_TRUE(j.is_object()) << o.output;
         // In the parsed string a bad byte is four plain characters: a backslash, x and two hex
         // digits.
         EXPECT_EQ(j["file"], "bad\\xFF\\xFE.pgm");
       }},
      {"a file name with a newline, in text output and messages",
       [](const fs::path& dir) {
         WriteBars(dir / "new\nline.pgm");
         WriteBytes((dir / "cut\nshort.pgm").string(), "P5 512 480 255\n");
       },
       "ZK measure new*.pgm cut*.pgm", 1, "zarnekto measure: cut\\x0Ashort.pgm: ", 2,
       [](const fs::path&, const Outcome& o) {
         EXPECT_NE(o.output.find("new\\x0Aline.pgm: ok x=200.0000"), std::string::npos) << o.output;
         // A raw newline in the name would split the message and make a third line.
         EXPECT_EQ(Lines(o.messages), 2) << o.messages;
       }},
      {"a plain (P3) PPM, a plain (P2) PGM, a plain (P1) PBM",
       [](const fs::path& dir) {
         // The same picture three times as text. A PBM has no line for the largest value, and in
         // it 1 is black, so the samples above 100 are written as 0.
         std::string ppm = "P3\n512 480\n255\n", pgm = "P2\n512 480\n255\n", pbm = "P1\n512 480\n";
         std::string bars = BarPixels({200}, 300);
         for (unsigned char v : bars) {
           ppm += std::to_string(v) + " " + std::to_string(v) + " " + std::to_string(v) + "\n";
           pgm += std::to_string(v) + " ";
           pbm += v > 100 ? "0 " : "1 ";
         }
         WriteBytes((dir / "plain.ppm").string(), ppm);
         WriteBytes((dir / "plain.pgm").string(), pgm);
         WriteBytes((dir / "plain.pbm").string(), pbm + "\n");
       },
       "ZK measure plain.ppm plain.pgm plain.pbm", 0, "3 images: 3 ok", 3,
       [](const fs::path&, const Outcome& o) {
         // The bitmap is held only to the "3 ok" of the summary, as its two levels need not give
         // these exact coordinates.
         for (const char* line :
              {"plain.ppm: ok x=200.0000 y=299.9688", "plain.pgm: ok x=200.0000 y=299.9688"})
           EXPECT_NE(o.output.find(line), std::string::npos) << o.output;
       }},
      {"empty standard input",
       {},
       "ZK measure - </dev/null",
       1,
       "-: standard input is empty",
       1,
       {}},
      {"--camera FOLDER with one image it cannot use",
       [](const fs::path& dir) {
         fs::create_directories(dir / "cam");
         WriteBars(dir / "cam" / "a.pgm");
         // Five bytes are less than one row of 512, so the message names row 0. The run still ends
         // with status 0.
         WriteBytes((dir / "cam" / "b.pgm").string(), "P5 512 480 255\nshort");
         WriteBytes((dir / "quit.txt").string(), "click 470 10\n");
       },
       "ZK run --script quit.txt --camera cam",
       0,
       "camera: cam/b.pgm: cannot read PGM: the samples end early, in row 0; left out",
       0,
       {}},
      {"a y4m that declares 65500 x 65500",
       [](const fs::path& dir) {
         // A 4:2:0 frame of this size would take 65500 * 65500 * 3 / 2 = 6435375000 bytes, while
         // the file holds three bytes of it.
         WriteBytes((dir / "huge.y4m").string(),
                    "YUV4MPEG2 W65500 H65500 F25:1 Ip A1:1 C420jpeg\nFRAME\nabc");
       },
       "ZK measure huge.y4m",
       1,
       "huge.y4m: cannot open video: Picture size 65500x65500 is invalid",
       1,
       {}},
      {"a TIFF cut short inside its strip",
       [](const fs::path& dir) { WriteBytes((dir / "cut.tif").string(), CutTiff()); },
       "ZK measure cut.tif", 1, "cut.tif: cannot read TIFF: row ", 1,
       [](const fs::path&, const Outcome& o) {
         // The row number stands between the two parts of the message, so the parts are looked for
         // separately and the number is left open.
         EXPECT_NE(o.messages.find(" is cut short: it takes bytes "), std::string::npos)
             << o.messages;
       }},
  };
  return rows;
}

TEST(HostileInput, EveryRowEndsWithItsStatusMessageAndRecords) {
  int k = 0;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.attack);
    fs::path dir = TempPath("hostile" + std::to_string(k++));
    // Leftovers of an earlier run would make create_symlink throw and mkfifo fail.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (row.prepare) row.prepare(dir);
    Outcome o = RunRow(row, dir);
    EXPECT_EQ(o.status, row.status) << o.messages;
    // A shell reports a program ended by signal n as 128 + n, for example 139 for signal 11, so
    // this line tells a crash from a wrong status.
    EXPECT_LT(o.status, 128);
    EXPECT_NE(o.messages.find(row.message), std::string::npos) << o.messages;
    if (row.records >= 0) {
      EXPECT_EQ(Lines(o.output), row.records) << o.output;
    }
    // Comes last, since a check may change the folder. An ASSERT inside it leaves only the check,
    // and the loop goes on to the next row.
    if (row.check) row.check(dir, o);
  }
}

}  // namespace
