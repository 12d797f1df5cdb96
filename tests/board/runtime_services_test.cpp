// The runtime services and the contracts of their tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board.h"

namespace {

std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

TEST(RuntimeServices, Blocks) {
  EXPECT_EQ(AllocateBlock(0), nullptr);
  auto* p = static_cast<char*>(AllocateBlock(4));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abcd", 4);
  // Growing from 4 to 4000 bytes may move the block, so p takes the answered address and the old
  // one must not be used again.
  p = static_cast<char*>(ResizeBlock(p, 4000));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "abcd", 4), 0) << "the old contents survive a resize";
  EXPECT_EQ(ResizeBlock(p, 0), nullptr) << "a count of 0 releases";
  void* q = ResizeBlock(nullptr, 16);
  EXPECT_NE(q, nullptr) << "a null address allocates";
  ReleaseBlock(q);
  ReleaseBlock(nullptr);
}

TEST(RuntimeServices, ModeTexts) {
  std::string path = TempPath("zk_modes.bin");
  // The order matters: the "w" row creates the file, so "r" and "rb+" later find it and a refused
  // row is refused for its mode. The rows that open have one of r, w or a, then at most one "+"
  // and one of b or t in either order; a repeated sign, b together with t, or an unknown letter
  // gives null.
  struct Case {
    const char* mode;
    bool opens;
  } cases[] = {{"w", true},   {"wb", true},  {"w+b", true}, {"wt", true}, {"a+t", true},
               {"r", true},   {"rb+", true}, {"x", false},  {"", false},  {"rbb", false},
               {"rbt", false}, {"r++", false}, {"rq", false}};
  for (const Case& c : cases) {
    void* s = OpenStream(path.c_str(), c.mode);
    EXPECT_EQ(s != nullptr, c.opens) << c.mode;
    if (s) {
      EXPECT_EQ(CloseStream(s), 0);
    }
  }
  EXPECT_EQ(OpenStream(path.c_str(), nullptr), nullptr);
  // The path runs through a regular file as if it were a directory, so the mode is valid and the
  // opening itself fails.
  EXPECT_EQ(OpenStream((path + "/missing/x").c_str(), "r"), nullptr);
}

TEST(RuntimeServices, StreamsWriteReadSeekTell) {
  std::string path = TempPath("zk_stream.bin");
  void* s = OpenStream(path.c_str(), "wb");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(WriteStream("0123456789", 2, 5, s), 5);
  EXPECT_EQ(TellStream(s), 10);
  EXPECT_EQ(CloseStream(s), 0);
  EXPECT_EQ(CloseStream(s), -1) << "a closed stream is not an open stream";
  s = OpenStream(path.c_str(), "rb");
  char buffer[16] = {};
  EXPECT_EQ(ReadStream(buffer, 4, 3, s), 2) << "whole items only: 10 bytes are 2 items of 4";
  EXPECT_EQ(SeekStream(s, 3, 0), 0);
  EXPECT_EQ(TellStream(s), 3);
  // Origin 0 counts from the start, 1 from the current position and 2 from the end: 3 + 2 = 5,
  // then 10 - 1 = 9.
  EXPECT_EQ(SeekStream(s, 2, 1), 0);
  EXPECT_EQ(TellStream(s), 5);
  EXPECT_EQ(SeekStream(s, -1, 2), 0);
  EXPECT_EQ(TellStream(s), 9);
  EXPECT_EQ(SeekStream(s, 0, 3), -1) << "no origin 3";
  EXPECT_EQ(SeekStream(s, -100, 0), -1);
  EXPECT_EQ(CloseStream(s), 0);
  // The address of an ordinary int must be recognised as no open stream: close and tell answer -1,
  // a read answers 0 items.
  int notAStream = 0;
  EXPECT_EQ(CloseStream(&notAStream), -1);
  EXPECT_EQ(TellStream(&notAStream), -1);
  EXPECT_EQ(ReadStream(buffer, 1, 1, &notAStream), 0);
  EXPECT_EQ(CloseStream(nullptr), -1);
}

TEST(RuntimeServices, Environment) {
  setenv("ZK_TEST_VAR", "a=b", 1);
  EXPECT_STREQ(LookupEnvironment("ZK_TEST_VAR"), "a=b");
  EXPECT_EQ(LookupEnvironment("ZK_NO_SUCH_VAR"), nullptr);
}

TEST(RuntimeServices, ExitEndsTheProcessWithTheStatus) {
  // EXPECT_EXIT runs the call in a child process, so the test program itself goes on.
  EXPECT_EXIT(ExitProgram(7), ::testing::ExitedWithCode(7), "");
}

}  // namespace
