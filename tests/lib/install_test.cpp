// The install and the Debian package, used as a user would: every part where the conventions put
// it, and the installed program and Python module running from there, away from the build tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "process.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuild = ZARNEKTO_BUILD_DIR;
const std::string kSoname = ZARNEKTO_SONAME;

// Runs a shell command and expects status 0; answers its output.
std::string RunOk(const std::string& command) {
  ProcessResult r = RunShell(command);
  EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
  return r.output;
}

// The installed program measures a mark and draws the monitor (with the glyphs) in a folder of
// its own, and the installed Python module measures an array, with nothing of the build tree
// on its paths.
void ExpectInstalledPartsRun(const fs::path& prefix, const fs::path& python) {
  fs::path work = prefix / "work";
  fs::create_directories(work);
  std::string zarnekto = (prefix / "bin/zarnekto").string();
  EXPECT_NE(RunOk(zarnekto + " measure --format json mark:250.3,240.7").find("\"status\": \"ok\""),
            std::string::npos);
  RunOk("cd " + work.string() + " && " + zarnekto + " demo");
  EXPECT_TRUE(fs::exists(work / "zarnekto-demo.png"));
  std::string script =
      "import numpy, zarnekto\n"
      "assert zarnekto.__file__.startswith('" +
      python.string() +
      "'), zarnekto.__file__\n"
      "image = numpy.full((480, 512), 40, numpy.uint8)\n"
      "image[:, 240:264] = 200\n"
      "image[220:244, :] = 200\n"
      "r = zarnekto.measure(image)\n"
      "print(r['status'], r['x'] is not None and r['y'] is not None)\n";
  std::string out =
      RunOk("cd " + work.string() + " && PYTHONPATH=" + python.string() + " " + ZARNEKTO_PYTHON +
            " -c \"$(cat " + WriteTemp("installed.py", script) + ")\"");
  EXPECT_EQ(out, "ok True\n");
}

TEST(Install, PutsEveryPartWhereTheConventionsDo) {
  fs::path prefix = TempPath("prefix");
  fs::remove_all(prefix);
  RunOk("cmake --install " + kBuild + " --prefix " + prefix.string() + " > /dev/null");
  for (const char* part :
       {"bin/zarnekto", "include/zarnekto/zarnekto.h", "lib/libzarnekto.so",
        "lib/cmake/zarnekto/zarnektoConfig.cmake", "lib/cmake/zarnekto/zarnektoConfigVersion.cmake",
        "lib/cmake/zarnekto/zarnektoTargets.cmake", "lib/pkgconfig/zarnekto.pc",
        "share/man/man1/zarnekto.1", "share/bash-completion/completions/zarnekto"}) {
    EXPECT_TRUE(fs::exists(prefix / part)) << part;
  }
  EXPECT_TRUE(fs::is_symlink(prefix / "lib" / kSoname));
  EXPECT_NE(
      RunOk("readelf -d " + (prefix / "lib/libzarnekto.so").string()).find("[" + kSoname + "]"),
      std::string::npos);
  // The manual has every command's options; the completion offers them.
  std::string manual =
      RunOk("MANWIDTH=100 man -l " + (prefix / "share/man/man1/zarnekto.1").string());
  for (const char* text : {"zarnekto measure", "--max-edge-ratio", "zarnekto selftest", "--phases"})
    EXPECT_NE(manual.find(text), std::string::npos) << text;
  std::string completion = RunOk(
      "bash -c 'source " + (prefix / "share/bash-completion/completions/zarnekto").string() +
      "; COMP_WORDS=(" + (prefix / "bin/zarnekto").string() +
      " measure --max-e); COMP_CWORD=2; _zarnekto; echo ${COMPREPLY[@]}; COMP_WORDS=(zarnekto "
      "se); COMP_CWORD=1; PATH=" +
      (prefix / "bin").string() + ":$PATH _zarnekto; echo ${COMPREPLY[@]}'");
  EXPECT_EQ(completion, "--max-edge-ratio\nselftest\n");
  ExpectInstalledPartsRun(prefix, prefix / "lib/python3/dist-packages");
  fs::remove_all(prefix);
}

TEST(Install, DebianPackageHoldsTheProgramAndNamesItsDependencies) {
  fs::path out = TempPath("deb");
  fs::remove_all(out);
  fs::create_directories(out);
  RunOk("cd " + kBuild + " && cpack -G DEB -B " + out.string() + " > /dev/null 2>&1");
  fs::path deb = out / ("zarnekto_" ZARNEKTO_VERSION "_amd64.deb");
  ASSERT_TRUE(fs::exists(deb));
  std::string depends = RunOk("dpkg-deb -f " + deb.string() + " Depends");
  for (const char* package : {"unifont", "libc6", "libpng16-16", "libtiff6"})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
  fs::path root = out / "root";
  RunOk("dpkg-deb -x " + deb.string() + " " + root.string());
  EXPECT_TRUE(fs::exists(root / "usr/bin/zarnekto"));
  EXPECT_TRUE(fs::exists(root / "usr/lib" / kSoname));
  ExpectInstalledPartsRun(root / "usr", root / "usr/lib/python3/dist-packages");
  fs::remove_all(out);
}

}  // namespace
