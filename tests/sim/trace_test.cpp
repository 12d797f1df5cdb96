// The command trace: identical consecutive pointer polls are one record with a count, in memory
// and in the file.
#include <fstream>
#include <sstream>

#include "fixture.h"
#include "process.h"

namespace {

// Sends made-up pointer polls through sim::Trace and checks how they are merged, in the file and
// in the kept records. Begin returns a position that End needs to complete the same record with
// its answer, so the two calls go in pairs.
sim::TraceRecord Poll(int x, int buttons) {
  sim::TraceRecord r;
  r.code = 1006;
  r.words[0] = 1006;
  r.answer[0] = buttons;
  r.answer[1] = x;
  return r;
}

TEST(TraceTest, IdenticalConsecutivePollsAreOneRecordWithACount) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept in memory" : "file only");
    std::string path = TempPath("compact.jsonl");
    sim::Trace trace;
    trace.Keep(keep);
    std::string error;
    ASSERT_TRUE(trace.Open(path, error)) << error;
    // The answers form runs of three, one and two, so these six polls become the first three
    // lines. A run of one is written without a count.
    for (const sim::TraceRecord& r :
         {Poll(10, 0), Poll(10, 0), Poll(10, 0), Poll(11, 0), Poll(11, 1), Poll(11, 1)}) {
      size_t at = trace.Begin(r);
      trace.End(at, r.answer, 0);
    }
    sim::TraceRecord other;
    other.code = 1013;
    trace.End(trace.Begin(other), other.answer, 0);
    // This poll equals the last of the loop, but command 1013 stands between them, so it starts a
    // fifth record instead of raising a count.
    size_t at = trace.Begin(Poll(11, 1));
    trace.End(at, Poll(11, 1).answer, 0);
    trace.Close();
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("\"count\": 3"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].find("\"count\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"count\": 2"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("\"code\": 1013"), std::string::npos) << "another command between";
    EXPECT_EQ(lines[4].find("\"count\""), std::string::npos) << lines[4];
    if (keep) {
      ASSERT_EQ(trace.Records().size(), 5u);
      EXPECT_EQ(trace.Records()[0].count, 3);
    }
  }
}

}  // namespace
