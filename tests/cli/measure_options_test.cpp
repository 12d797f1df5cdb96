// zarnekto measure's command-line conventions: --opt=value, --, - for standard input, one-line
// usage errors that name the option and its range, --version, --output, the two window forms.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "process.h"

namespace {

// Separate streams let a test demand that one of them is empty or holds a single line. A status of
// -1 means the process did not exit normally.
struct Streams {
  int status = -1;
  std::string out, err;
};

// Runs zarnekto with standard output and standard error kept apart.
Streams RunApart(const std::string& arguments) {
  // Each call overwrites these two files, so their contents are read into the result before
  // returning.
  std::string out = TempPath("stdout.txt"), err = TempPath("stderr.txt");
  // The arguments go to the shell unquoted, so a test can add its own redirection, such as "- <
  // file" for standard input.
  std::string command = std::string(ZARNEKTO_BINARY) + " " + arguments + " >" + out + " 2>" + err;
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
}

// Counts newline characters, so a last line without one is not counted: a usage error must end its
// line to count as 1.
size_t Lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// Columns run from 0 to 511, so a window ending at 512 is one too wide, and 600x20 from column 10
// would reach column 609.
TEST(MeasureOptions, AUsageErrorIsOneLineNamingTheOptionAndItsRange) {
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"--average 4 mark", "--average takes 0 to 3, not '4'"},
      {"--average=9 mark", "--average takes 0 to 3, not '9'"},
      {"--slope 0 mark", "--slope takes 1 to 99"},
      {"--window 0,0,512,479 mark", "--window takes X0,Y0,X1,Y1 with 0 <= X0 <= X1 <= 511"},
      {"--window 10,10,600x20 mark", "--window takes"},
      {"--format xml mark", "--format takes text, json or csv, not 'xml'"},
      {"--every 0 v.mkv", "--every takes 1 to 1000000"},
      {"--region -1,0 big.png", "--region takes X,Y"},
      {"--bogus mark", "unknown option --bogus"},
      {"--strict=1 mark", "--strict takes no value"},
      {"mark --average", "--average needs N"},
      {"", "no image given"},
  };
  for (const Case& c : cases) {
    Streams r = RunApart(std::string("measure ") + c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(Lines(r.err), 1u) << c.args << ": " << r.err;
    // says is only a fragment of the message, so the rest of the wording may change freely.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

TEST(MeasureOptions, EqualsFormsDoubleDashAndTheTwoWindowFormsAgree) {
  std::string mark = "mark:250.25,240.5,noise=0";
  Streams a = RunApart("measure --format json --window 100,120,399,379 --average 2 " + mark);
  // The size form describes the same window: 100 + 300 - 1 = 399 and 120 + 260 - 1 = 379, both
  // inclusive.
  Streams b = RunApart("measure --format=json --window=100,120,300x260 --average=2 -- " + mark);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out.find("\"window\": [100, 120, 399, 379]"), std::string::npos) << a.out;
  // An axis not measured keeps its fields, as null.
  Streams x = RunApart("measure --format json --direction x " + mark);
  // The first search finds the centre's y, which is directly followed by the window; the second
  // finds the Y object under "axes".
  EXPECT_NE(x.out.find("\"y\": null, \"window\""), std::string::npos) << x.out;
  EXPECT_NE(x.out.find("\"y\": {\"rise\": null, \"fall\": null, \"width\": null, "
                       "\"contrast\": null, \"pairs\": null}"),
            std::string::npos)
      << x.out;
  // After --, a name that looks like an option is an image.
  Streams c = RunApart("measure -- --average");
  // Status 1, not 2: the name is accepted as an image and only loading it fails.
  EXPECT_EQ(c.status, 1);
  EXPECT_NE(c.out.find("--average: load-error"), std::string::npos) << c.out;
}

TEST(MeasureOptions, StandardInputResultsToOutputAndMessagesToStandardError) {
  std::string raw = WriteTemp("stdin.raw", BarPixels({300}, 200));
  std::string results = TempPath("results.jsonl");
  // With --output the records go to the file and standard output stays empty, while the summary
  // still goes to standard error.
  Streams r = RunApart("measure --format json --output " + results + " - < " + raw);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  std::string json = ReadFile(results);
  EXPECT_EQ(json.rfind("{\"file\": \"-\", \"frame\": null, \"status\": \"ok\"", 0), 0u) << json;
  EXPECT_NE(json.find("\"x\": 300.0"), std::string::npos) << json;
  EXPECT_NE(r.err.find("1 image: 1 ok"), std::string::npos) << r.err;
}

TEST(MeasureOptions, RunTakesEqualsFormsToo) {
  std::string script = WriteTemp("quit.txt", "click 470 10\n");
  // Only the first equals sign separates option and value, so --board receives "language=0" whole.
  Streams r = RunApart("run --camera=mark:100,100 --board=language=0 --script=" + script);
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(MeasureOptions, VersionAndHelp) {
  // --version works alone and after a subcommand, where it needs none of the arguments that the
  // subcommand would otherwise require, such as an image for measure.
  for (const char* args : {"--version", "measure --version", "run --version", "demo --version"}) {
    Streams v = RunApart(args);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind("zarnekto ", 0), 0u) << v.out;
    for (const char* library : {"libpng", "libjpeg", "TIFF", "libavcodec", "cairo"})
      EXPECT_NE(v.out.find(library), std::string::npos) << library;
  }
  Streams h = RunApart("measure --help");
  EXPECT_EQ(h.status, 0);
  for (const char* option : {"--window X0,Y0,X1,Y1", "--format F", "--recursive", "--overlay DIR",
                             "--min-contrast", "--strict", "--version"})
    EXPECT_NE(h.out.find(option), std::string::npos) << option;
}

}  // namespace
