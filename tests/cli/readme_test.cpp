// The README's operator-script examples run as written: every shell block that writes a script
// (cat > FILE <<'SCRIPT' ... SCRIPT) runs in a folder of its own and must end with status 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ScriptBlocks(const std::string& readme) {
  const std::string open = "```sh\n", close = "```";
  std::vector<std::string> blocks;
  for (size_t at = readme.find(open); at != std::string::npos; at = readme.find(open, at)) {
    at += open.size();
    size_t end = readme.find(close, at);
    if (end == std::string::npos) break;
    std::string block = readme.substr(at, end - at);
    if (block.find("<<'SCRIPT'") != std::string::npos) blocks.push_back(block);
    at = end + close.size();
  }
  return blocks;
}

// The block with the binary of this build in place of build/zarnekto.
std::string WithThisBinary(std::string block) {
  const std::string written = "build/zarnekto", binary = ZARNEKTO_BINARY;
  for (size_t at = block.find(written); at != std::string::npos;
       at = block.find(written, at + binary.size()))
    block.replace(at, written.size(), binary);
  return block;
}

TEST(Readme, EveryOperatorScriptExampleRunsAsWritten) {
  std::string readme = ReadFile(std::string(ZARNEKTO_SOURCE_DIR) + "/README.md");
  ASSERT_FALSE(readme.empty());
  std::vector<std::string> blocks = ScriptBlocks(readme);
  EXPECT_GE(blocks.size(), 3u) << "the help, settings and figure tool examples";
  for (size_t k = 0; k < blocks.size(); ++k) {
    SCOPED_TRACE(blocks[k]);
    fs::path folder = TempPath("readme_" + std::to_string(k));
    fs::create_directories(folder);
    std::string block = WriteTemp("readme_" + std::to_string(k) + ".sh", WithThisBinary(blocks[k]));
    ProcessResult r = RunShell("cd " + folder.string() + " && bash -e " + block);
    EXPECT_EQ(r.status, 0) << r.output;
    fs::remove_all(folder);
  }
}

}  // namespace
