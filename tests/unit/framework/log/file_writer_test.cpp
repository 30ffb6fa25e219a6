/*
 * Tests FileWriter, which appends newline-ended records to one log file under a byte limit, and
 * FileOutput, which writes through it. open() neither empties nor rotates the file.
 * rotate_if_full() and write() start the file anew when it is at the limit or the next record
 * would pass it, calling the optional third constructor argument with the path while the file
 * still exists. A failed open, a vanished file or a failed write leads to a fresh open on the next
 * record. ScopedFileSizeLimit imitates a full disk.
 */
#include "framework/log/file_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <utility>

#include "framework/log/outputs.h"
#include "tests/support/file_fixtures.h"

namespace framework::log {
namespace {

using test_support::PipeCapture;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// The limit in bytes for the tests that don't set a small one.
constexpr std::uint64_t kLimit = 5'000'000;

// The length counts the trailing newline, so callers pass at least 1.
std::string record_of(std::size_t length, char fill) {
  std::string record(length - 1, fill);
  record.push_back('\n');
  return record;
}

// At start-up a file is started anew only when its size is at or over the limit: 4,999,999 bytes
// is kept and 5,000,000 is emptied. current_size() after open() still reports the old size.
TEST(FileWriter, StartUpRotatesAFileAtOrOverTheLimit) {
  struct Case {
    std::size_t existing;
    bool started_anew;
  };
  const Case cases[] = {{0, false}, {4'999'999, false}, {5'000'000, true}, {5'000'001, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing);
    TempDir dir;
    const std::string path = dir / "app.log";
    write_file(path, std::string(c.existing, 'x'));

    FileWriter writer(path, kLimit);
    ASSERT_TRUE(writer.open()) << "open";
    EXPECT_EQ(writer.current_size(), c.existing);
    Status rotated = writer.rotate_if_full();
    ASSERT_TRUE(rotated) << rotated.error();

    const std::uint64_t expected = c.started_anew ? 0 : c.existing;
    EXPECT_EQ(writer.current_size(), expected);
    EXPECT_EQ(std::filesystem::file_size(path), expected);
  }
}

// A non-empty file is started anew when existing plus record would pass the limit. 4,999,980+20 =
// 5,000,000 is appended, while 4,999,981+20 = 5,000,001 is rotated. An empty file takes even an
// oversized record whole.
TEST(FileWriter, RotatesBeforeARecordThatWouldPassTheLimit) {
  struct Case {
    std::size_t existing;
    std::size_t record;
    bool started_anew;
  };
  const Case cases[] = {
      {4'999'990, 20, true},   // would reach 5,000,010: the new file holds the record alone
      {4'999'980, 20, false},  // reaches exactly 5,000,000: appended
      {4'999'981, 20, true},
      {0, 5'000'001, false},  // a record longer than the limit goes whole into an empty file
      {1, 5'000'001, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.existing) + " + " + std::to_string(c.record));
    TempDir dir;
    const std::string path = dir / "app.log";
    // Whole lines, as an earlier run leaves them.
    const std::string existing = c.existing ? record_of(c.existing, 'x') : "";
    write_file(path, existing);
    const std::string record = record_of(c.record, 'r');

    FileWriter writer(path, kLimit);
    ASSERT_TRUE(writer.open());
    Status written = writer.write(record);
    ASSERT_TRUE(written) << written.error();

    const std::string expected = c.started_anew ? record : existing + record;
    EXPECT_EQ(writer.current_size(), expected.size());
    EXPECT_TRUE(read_file(path) == expected) << "file has " << std::filesystem::file_size(path)
                                             << " bytes, expected " << expected.size();
  }
}

// With a limit of 100, the 150-byte record goes whole into the empty file without a deletion. The
// next record makes 150+10 > 100, so the file is deleted once and holds just the 10-byte record.
TEST(FileWriter, OversizedRecordIsFollowedByAFreshFile) {
  TempDir dir;
  const std::string path = dir / "app.log";
  int deletes = 0;
  FileWriter writer(path, 100, [&](const std::string&) { ++deletes; });
  ASSERT_TRUE(writer.open());
  ASSERT_TRUE(writer.write(record_of(150, 'a')));
  EXPECT_EQ(deletes, 0) << "an empty file is never started anew";
  EXPECT_EQ(read_file(path), record_of(150, 'a'));
  ASSERT_TRUE(writer.write(record_of(10, 'b')));
  EXPECT_EQ(deletes, 1);
  EXPECT_EQ(read_file(path), record_of(10, 'b'));
  EXPECT_EQ(writer.current_size(), 10u);
}

// The records are 30 to 46 bytes against a limit of 1000. After each one the file stays within the
// limit and current_size() matches the disk. The callback sums the size of every file removed, so
// removed plus the final size equals every byte written: no record is lost or counted twice.
TEST(FileWriter, CountsRecordsAcrossManyRotations) {
  TempDir dir;
  const std::string path = dir / "app.log";
  std::uint64_t removed = 0;
  FileWriter writer(path, 1000,
                    [&](const std::string& p) { removed += std::filesystem::file_size(p); });
  ASSERT_TRUE(writer.open());
  for (int i = 0; i < 500; ++i) {
    ASSERT_TRUE(writer.write(record_of(30 + i % 17, 'a' + i % 26)));
    ASSERT_LE(std::filesystem::file_size(path), 1000u);
    ASSERT_EQ(writer.current_size(), std::filesystem::file_size(path));
  }
  std::uint64_t total = 0;
  for (int i = 0; i < 500; ++i) total += 30 + i % 17;
  EXPECT_EQ(removed + std::filesystem::file_size(path), total);
}

// After the unlink, the next write re-creates the file and current_size() restarts at 7
// ("second\n"). Later, 13 = 7 bytes of "theirs\n" plus 6 of "third\n".
TEST(FileWriter, FileDeletedBetweenRecordsIsStartedAnew) {
  TempDir dir;
  const std::string path = dir / "app.log";
  FileWriter writer(path, kLimit, {}, std::chrono::milliseconds(0));
  ASSERT_TRUE(writer.open());
  ASSERT_TRUE(writer.write("first\n"));

  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_TRUE(writer.write("second\n"));
  EXPECT_EQ(read_file(path), "second\n");
  EXPECT_EQ(writer.current_size(), 7u);

  // Another program deletes it and puts a file of its own there: ours goes on after its text.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  write_file(path, "theirs\n");
  ASSERT_TRUE(writer.write("third\n"));
  EXPECT_EQ(read_file(path), "theirs\nthird\n");
  EXPECT_EQ(writer.current_size(), 13u);
}

// 95 + 11 bytes would pass the limit of 100, but the file is gone, so it is re-created with the
// record instead of being rotated, and the callback isn't called.
TEST(FileWriter, FullFileDeletedBeforeTheRecordThatWouldRotateIt) {
  TempDir dir;
  const std::string path = dir / "app.log";
  write_file(path, std::string(95, 'x'));
  int deletes = 0;
  FileWriter writer(
      path, 100, [&](const std::string&) { ++deletes; }, std::chrono::milliseconds(0));
  ASSERT_TRUE(writer.open());
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_TRUE(writer.write("0123456789\n"));
  EXPECT_EQ(read_file(path), "0123456789\n");
  EXPECT_EQ(deletes, 0) << "a vanished file is re-created, not rotated";
}

// The umask is restored before asserting, so a failure can't leave it changed. With umask 022 the
// file ends up 0644, readable by group and others.
TEST(FileWriter, CreatesTheFileReadableByOthers) {
  TempDir dir;
  const std::string path = dir / "app.log";
  const mode_t old_mask = ::umask(022);
  FileWriter writer(path, kLimit);
  Status opened = writer.open();
  ::umask(old_mask);
  ASSERT_TRUE(opened);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The missing folder makes open() fail. write() tries to open again and fails the same way, and
// its record is not kept. Once the folder exists, the next write opens the file and succeeds.
TEST(FileWriter, FailedOpenIsTriedAgainOnTheNextRecord) {
  TempDir dir;
  const std::string folder = dir / "logs";
  const std::string path = folder + "/app.log";
  FileWriter writer(path, kLimit);
  Status opened = writer.open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "No such file or directory (os error 2)");

  Status written = writer.write("lost\n");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "No such file or directory (os error 2)");

  std::filesystem::create_directory(folder);
  ASSERT_TRUE(writer.write("kept\n"));
  EXPECT_EQ(read_file(path), "kept\n");
}

// Makes the file system take no more than `limit` bytes of any file, as a full disk would
// (a write that reaches the limit is cut short, the next one fails), until destroyed.
class ScopedFileSizeLimit {
 public:
  // Lowers only the soft RLIMIT_FSIZE and ignores SIGXFSZ, so passing the limit makes a write fail
  // with EFBIG (os error 27) instead of ending the process. The destructor restores both.
  explicit ScopedFileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lowered = old_;
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }

 private:
  struct rlimit old_;
  void (*old_signal_)(int);
};

// The limit is 23 = 13 bytes of "[first] kept\n" plus 10, so only ten bytes of the second record
// are taken. FileOutput cuts the file back to the first record and reports the error and the whole
// record on the errors pipe. Once the limit is lifted, the third record follows the first.
TEST(FileWriter, ARecordTheDiskTakesInPartIsCutOffAgain) {
  TempDir dir;
  const std::string path = dir / "app.log";
  PipeCapture errors;
  FileOutput output(path, kLimit, {}, errors.fd());
  ASSERT_TRUE(output.prepare());
  output.write("[first] kept\n");
  {
    ScopedFileSizeLimit full(13 + 10);
    output.write("[second] only ten bytes of this fit\n");
    EXPECT_EQ(read_file(path), "[first] kept\n") << "no part of the record stays";
  }
  output.write("[third] kept\n");
  EXPECT_EQ(read_file(path), "[first] kept\n[third] kept\n");
  EXPECT_EQ(errors.finish(), "failed to write the log file " + path +
                                 ": File too large (os error 27); record: [second] only ten bytes "
                                 "of this fit\n");
}

// With a limit of 0 the write fails with os error 27 and the writer closes its handle. The next
// write opens again but still fails, because the limit is still in place, and current_size() stays
// 0.
TEST(FileWriter, WriteFailureIsReturned) {
  TempDir dir;
  const std::string path = dir / "app.log";
  FileWriter writer(path, kLimit);
  ASSERT_TRUE(writer.open());
  ScopedFileSizeLimit full(0);
  Status written = writer.write("record\n");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "File too large (os error 27)");
  EXPECT_FALSE(writer.is_open()) << "the next record opens a fresh handle";
  EXPECT_FALSE(writer.write("again\n"));
  EXPECT_EQ(writer.current_size(), 0u);
}

// A file that doesn't end in a newline gets one before the first new record. The final size is
// after.size() + 7, the 7 being "[next]\n".
TEST(FileWriter, APartialLineLeftByAnEarlierRunIsEndedFirst) {
  TempDir dir;
  const std::string path = dir / "app.log";
  // (what the file holds, what it holds after one record)
  const std::pair<std::string, std::string> cases[] = {
      {"", "[new]\n"},
      {"[old] whole\n", "[old] whole\n[new]\n"},
      {"[old] cut sho", "[old] cut sho\n[new]\n"},
  };
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(before);
    write_file(path, before);
    FileWriter writer(path, kLimit);
    ASSERT_TRUE(writer.open());
    ASSERT_TRUE(writer.write("[new]\n"));
    ASSERT_TRUE(writer.write("[next]\n"));
    EXPECT_EQ(read_file(path), after + "[next]\n");
    EXPECT_EQ(writer.current_size(), after.size() + 7);
  }
}

// A FIFO with no reader and /dev/full are refused as "not a regular file", and the test reaching
// its checks at all shows that open() didn't block on the FIFO. A folder gives os error 21.
// write() repeats the open and returns the same error.
TEST(FileWriter, RefusesAnythingButARegularFileWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir / "fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string folder = dir / "folder.log";
  std::filesystem::create_directory(folder);
  // (path, the open's error)
  const std::pair<std::string, std::string> cases[] = {
      {fifo, "not a regular file"},
      {"/dev/full", "not a regular file"},
      {folder, "Is a directory (os error 21)"},
  };
  for (const auto& [path, error] : cases) {
    SCOPED_TRACE(path);
    FileWriter writer(path, kLimit);
    Status opened = writer.open();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), error);
    EXPECT_FALSE(writer.is_open());
    Status written = writer.write("record\n");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), error);
  }
}

// 95 + 11 > 100 calls for a rotation, but the immutable folder forbids deleting the file. The
// write fails with os error 1 and appends nothing, so the file stays at 95 bytes. Once the folder
// is released, the next write rotates and succeeds.
TEST(FileWriter, FailedRotationWritesNothingAndIsTriedAgain) {
  TempDir dir;
  const std::string path = dir / "app.log";
  const std::string existing(95, 'x');
  write_file(path, existing);
  FileWriter writer(path, 100);
  ASSERT_TRUE(writer.open());

  test_support::ScopedImmutableDir immutable(dir.path());
  if (!immutable.ok()) GTEST_SKIP() << "cannot make a folder immutable here";
  Status written = writer.write("0123456789\n");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Operation not permitted (os error 1)");
  EXPECT_EQ(read_file(path), existing) << "the file must not pass its limit";

  immutable.release();
  ASSERT_TRUE(writer.write("0123456789\n"));
  EXPECT_EQ(read_file(path), "0123456789\n");
}

// open() succeeds on a file that is already at the limit, since it doesn't rotate. The deletion is
// refused only when rotate_if_full() runs, and that call returns the error.
TEST(FileWriter, StartUpRotationFailureIsReturned) {
  TempDir dir;
  const std::string path = dir / "app.log";
  write_file(path, std::string(100, 'x'));
  test_support::ScopedImmutableDir immutable(dir.path());
  if (!immutable.ok()) GTEST_SKIP() << "cannot make a folder immutable here";
  FileWriter writer(path, 100);
  ASSERT_TRUE(writer.open());
  Status rotated = writer.rotate_if_full();
  ASSERT_FALSE(rotated);
  EXPECT_EQ(rotated.error(), "Operation not permitted (os error 1)");
}

}  // namespace
}  // namespace framework::log
