#include "framework/updater/installer_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/test/test_runtime.h"
#include "tests/support/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using framework::updater::InstallerFormat;
using runtime::test::test_runtime;
using Bytes = std::vector<std::uint8_t>;

struct ZipEntry {
  std::string name;
  std::string content;
  bool link = false;
};

Bytes make_zip(const std::vector<ZipEntry>& entries) {
  test_support::TempDir dir;
  const std::string path = dir / "p.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const ZipEntry& e : entries) {
    zip_source_t* source = zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (e.link) {
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
  }
  zip_close(archive);
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    names.push_back(fs::relative(entry.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

const Bytes kMz = {'M', 'Z', 0x90, 0};
const Bytes kCompound = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 7};

TEST(InstallerFormat, ByTheFirstBytes) {
  struct Case {
    Bytes bytes;
    const char* format;
  };
  const Case cases[] = {
      {{0x50, 0x4B, 0x03, 0x04}, "zip"},
      {{0x50, 0x4B, 0x05, 0x06, 9}, "zip"},
      {{0x50, 0x4B, 0x07, 0x08}, "zip"},
      {{0x50, 0x4B, 0x30, 0x30, 0x50, 0x4B, 0x03, 0x04}, "zip"},
      {{0x50, 0x4B, 0x03}, "invalid updater binary format"},
      {{0x4D, 0x5A}, "nsis"},
      {kCompound, "msi"},
      {{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A}, "invalid updater binary format"},
      {{}, "invalid updater binary format"},
      {{'#', '!'}, "invalid updater binary format"},
  };
  for (const Case& c : cases) {
    auto got = framework::updater::installer_format(c.bytes);
    const std::string name = !got                            ? got.error()
                             : *got == InstallerFormat::zip  ? "zip"
                             : *got == InstallerFormat::nsis ? "nsis"
                                                             : "msi";
    EXPECT_EQ(name, c.format);
  }
}

class InstallerLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override { test_runtime().reset(); }

  framework::updater::UpdaterSettings settings(std::vector<std::string> args) {
    framework::updater::UpdaterSettings s;
    s.app_name = "Brindlemarsh";
    s.current_args = std::move(args);
    s.runtime = &test_runtime();
    s.on_before_exit = [this] { events.push_back("before exit"); };
    s.end_process = [this](int code) { events.push_back("exit " + std::to_string(code)); };
    return s;
  }
  // The one update directory in the private temporary folder.
  fs::path update_directory() const {
    for (const auto& entry : fs::directory_iterator(tmp.path())) return entry.path();
    return {};
  }

  test_support::TempDir tmp;
  test_support::ScopedEnv tmpdir{"TMPDIR", tmp.path()};
  std::vector<std::string> events;
};

TEST_F(InstallerLaunchTest, MsiPackageStartsMsiexecWithTheExactParameters) {
  test_support::ScopedEnv root("SYSTEMROOT", "C:\\Windows");
  framework::Status s =
      launch_installer(settings({"/opt/brm", "--debug", "C:\\My Files\\x"}), "0.2.0", kCompound);
  ASSERT_TRUE(s.ok()) << s.error();
  const fs::path dir = update_directory();
  EXPECT_THAT(dir.filename().string(),
              ::testing::MatchesRegex("Brindlemarsh-0\\.2\\.0-updater-[A-Za-z0-9]{6}"));
  const fs::path installer = dir / "Brindlemarsh-0.2.0-installer.msi";
  EXPECT_EQ(read_file(installer), std::string(kCompound.begin(), kCompound.end()));
  auto started = test_runtime().started_programs();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, "C:\\Windows\\System32\\msiexec.exe");
  EXPECT_EQ(started[0].parameters, "/i \"" + installer.string() +
                                       "\" /passive /promptrestart AUTOLAUNCHAPP=True "
                                       "LAUNCHAPPARGS=\"--debug \"\"C:\\My Files\\x\"\"\"");
  EXPECT_THAT(events, ::testing::ElementsAre("before exit", "exit 0"));
}

TEST_F(InstallerLaunchTest, MzPackageIsAnNsisInstallerStartedItself) {
  test_support::ScopedEnv root("SYSTEMROOT", std::nullopt);
  ASSERT_TRUE(launch_installer(settings({"/opt/brm"}), "0.2.0", kMz).ok());
  const fs::path installer = update_directory() / "Brindlemarsh-0.2.0-installer.exe";
  auto started = test_runtime().started_programs();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, installer.string());
  EXPECT_EQ(started[0].parameters, "/P /R /UPDATE /ARGS");
}

TEST_F(InstallerLaunchTest, ZipPackageUsesTheFirstTopLevelInstallerInDirectoryOrder) {
  test_support::ScopedEnv root("SYSTEMROOT", std::nullopt);
  const Bytes zip = make_zip(
      {{"readme.txt", "r"}, {"sub/deep.msi", "d"}, {"a.exe", "A"}, {"b.exe", "B"}, {"c.EXE", "C"}});
  ASSERT_TRUE(launch_installer(settings({}), "0.2.0", zip).ok());
  const fs::path dir = update_directory();
  EXPECT_THAT(listing(dir), ::testing::ElementsAre("a.exe", "b.exe", "c.EXE", "readme.txt", "sub",
                                                   "sub/deep.msi"));
  std::string first;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".exe" || ext == ".msi") {
      first = entry.path().string();
      break;
    }
  }
  auto started = test_runtime().started_programs();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, first);
}

TEST_F(InstallerLaunchTest, RefusedPackagesLeaveNothingBehind) {
  struct Case {
    const char* what;
    Bytes package;
    std::string error;
  };
  const Case cases[] = {
      {"parent path", make_zip({{"ok.exe", "x"}, {"../evil.exe", "evil"}}),
       "archive entry `../evil.exe` would be written outside the update directory"},
      {"inner parent path", make_zip({{"a/../../evil.exe", "evil"}}),
       "archive entry `a/../../evil.exe` would be written outside the update directory"},
      {"absolute path", make_zip({{"/tmp/evil.exe", "evil"}}),
       "archive entry `/tmp/evil.exe` would be written outside the update directory"},
      {"link", make_zip({{"link.exe", "/etc/passwd", true}}),
       "archive entry `link.exe` would be written outside the update directory"},
      {"no installer", make_zip({{"readme.txt", "r"}, {"sub/x.exe", "x"}}),
       "binary for the current target not found in the archive"},
      {"broken zip", Bytes{0x50, 0x4B, 0x03, 0x04, 1, 2, 3}, "Not a zip archive"},
      {"unknown", Bytes{'%', 'P', 'D', 'F'}, "invalid updater binary format"},
  };
  for (const Case& c : cases) {
    framework::Status s = launch_installer(settings({}), "0.2.0", c.package);
    ASSERT_FALSE(s.ok()) << c.what;
    EXPECT_EQ(s.error(), c.error) << c.what;
    EXPECT_TRUE(fs::is_empty(tmp.path())) << c.what;
  }
  EXPECT_FALSE(fs::exists(fs::path(tmp.path()).parent_path() / "evil.exe"));
  EXPECT_TRUE(test_runtime().started_programs().empty());
  EXPECT_TRUE(events.empty());
}

TEST_F(InstallerLaunchTest, AnInstallerThatCannotStartFailsTheUpdateAndIsRemoved) {
  test_runtime().fail("open_program", "could not start the installer `msiexec.exe`: No such file");
  framework::Status s = launch_installer(settings({"/opt/brm"}), "0.2.0", kCompound);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "could not start the installer `msiexec.exe`: No such file");
  EXPECT_TRUE(fs::is_empty(tmp.path()));
  // The process is not ended: the program keeps running.
  EXPECT_THAT(events, ::testing::ElementsAre("before exit"));
}

TEST_F(InstallerLaunchTest, ATemporaryFolderThatCannotBeWrittenIsTheSystemsError) {
  test_support::ScopedEnv gone("TMPDIR", tmp / "missing");
  framework::Status s = launch_installer(settings({}), "0.2.0", kMz);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "No such file or directory (os error 2)");
}

}  // namespace
