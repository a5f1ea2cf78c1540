// The one way to write a file: replace by rename, permissions, links, devices, several outputs
// of one run, failures at every step, and the temporary files on signals.
#include "platform/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fake/fake_host.h"

namespace quillet::platform {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void write(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// Every name in the directory, so a test sees a temporary file left behind.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// Fails the nth step of the given operation (1 = the first).
WriteFaults fail_at(Operation op, int nth, FailureKind kind = FailureKind::disk_full) {
  auto count = std::make_shared<int>(0);
  return [=](Operation at, const fs::path& target) -> std::optional<HostFailure> {
    if (at == op && ++*count == nth) return HostFailure{kind, op, target.string(), 28};
    return std::nullopt;
  };
}

class FileWriterTest : public ::testing::Test {
 protected:
  TempDir dir;
  fs::path at(const std::string& name) const { return dir.path() / name; }
};

TEST_F(FileWriterTest, ReplacesWholeAndKeepsThePermissions) {
  write(at("OUT"), "old contents, longer than the new");
  ::chmod(at("OUT").c_str(), 0600);
  write_file_replacing(at("OUT"), "new");
  EXPECT_EQ(read(at("OUT")), "new");
  EXPECT_EQ(mode_of(at("OUT")), 0600u);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"OUT"});

  const mode_t mask = ::umask(022);
  write_file_replacing(at("NEW"), "x");
  ::umask(mask);
  EXPECT_EQ(mode_of(at("NEW")), 0644u);
}

TEST_F(FileWriterTest, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
  for (const Operation op :
       {Operation::open, Operation::write, Operation::close, Operation::rename}) {
    write(at("OUT"), "the good file");
    try {
      FileWriter w(at("OUT"), WriteTarget::drive_file, fail_at(op, 1));
      w.append("half");
      w.append(" a file");
      w.commit();
      ADD_FAILURE() << to_string(op) << ": no failure";
    } catch (const HostFailure& f) {
      EXPECT_EQ(f.kind, FailureKind::disk_full) << to_string(op);
      EXPECT_EQ(f.path, at("OUT").string()) << to_string(op);
    }
    EXPECT_EQ(read(at("OUT")), "the good file") << to_string(op);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"OUT"}) << to_string(op);
  }
  // A writer dropped without commit (an exception on the way) leaves nothing either.
  {
    FileWriter w(at("OTHER"));
    w.append("never committed");
  }
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"OUT"});
}

TEST_F(FileWriterTest, TwoWritersOfOneTargetNeverMix) {
  write(at("OUT"), "old");
  FileWriter a(at("OUT"));
  FileWriter b(at("OUT"));
  a.append("aaaa");
  b.append("bb");
  a.append("aaaa");
  b.append("bb");
  a.commit();
  EXPECT_EQ(read(at("OUT")), "aaaaaaaa");
  b.commit();
  EXPECT_EQ(read(at("OUT")), "bbbb");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"OUT"});
}

TEST_F(FileWriterTest, LinksAtTheTarget) {
  write(at("REAL"), "behind the link");
  fs::create_symlink("REAL", at("LINK"));
  // A file on a drive: the link is replaced, what it pointed to is untouched.
  write_file_replacing(at("LINK"), "drive file");
  EXPECT_FALSE(fs::is_symlink(at("LINK")));
  EXPECT_EQ(read(at("LINK")), "drive file");
  EXPECT_EQ(read(at("REAL")), "behind the link");

  // An output named on a command line: the file behind the link is replaced, the link stays.
  fs::remove(at("LINK"));
  fs::create_symlink("REAL", at("LINK"));
  write_file_replacing(at("LINK"), "named output", WriteTarget::named_output);
  EXPECT_TRUE(fs::is_symlink(at("LINK")));
  EXPECT_EQ(read(at("REAL")), "named output");
}

TEST_F(FileWriterTest, DevicesAndPipesAreWrittenThroughDirectoriesRefused) {
  write_file_replacing("/dev/null", "gone", WriteTarget::named_output);
  ASSERT_EQ(::mkfifo(at("FIFO").c_str(), 0600), 0);
  std::string received;
  {
    FileWriter w(at("FIFO"), WriteTarget::named_output);
    w.append("through the pipe");
    // The reader opens after the writer has its bytes, as a shell's reader would.
    const int rd = ::open(at("FIFO").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(rd, 0);
    w.commit();
    char buf[64];
    const ssize_t n = ::read(rd, buf, sizeof buf);
    if (n > 0) received.assign(buf, static_cast<std::size_t>(n));
    ::close(rd);
  }
  EXPECT_EQ(received, "through the pipe");

  fs::create_directory(at("DIR"));
  try {
    write_file_replacing(at("DIR"), "x", WriteTarget::named_output);
    ADD_FAILURE() << "a directory was written";
  } catch (const HostFailure& f) {
    EXPECT_EQ(f.error_number, EISDIR);
  }
  // A drive file is never a device: nothing is written through.
  EXPECT_THROW(write_file_replacing(at("FIFO"), "x"), HostFailure);
}

TEST_F(FileWriterTest, AnyLegalNameWorksAndOldTemporaryFilesAreNoTrouble) {
  const std::string longest(255, 'N');
  write(at(".NNNNNNNN.qlt-abcdef"), "left by a killed run");
  write_file_replacing(at(longest), "fits");
  EXPECT_EQ(read(at(longest)), "fits");
  EXPECT_EQ(read(at(".NNNNNNNN.qlt-abcdef")), "left by a killed run");
}

TEST_F(FileWriterTest, SeveralOutputsKeepEveryEarlierFileUnlessItsReplacementIsComplete) {
  write(at("A"), "old A");
  write(at("B"), "old B");
  // The second rename fails: A was complete and stays new, B stays old, no temporary file.
  {
    FileWriter a(at("A"));
    FileWriter b(at("B"), WriteTarget::drive_file, fail_at(Operation::rename, 1));
    a.append("new A");
    b.append("new B");
    FileWriter* both[] = {&a, &b};
    EXPECT_THROW(commit_together(both), HostFailure);
  }
  EXPECT_EQ(read(at("A")), "new A");
  EXPECT_EQ(read(at("B")), "old B");
  // The flush of the second fails: nothing is renamed at all.
  {
    FileWriter a(at("A"));
    FileWriter b(at("B"), WriteTarget::drive_file, fail_at(Operation::close, 1));
    a.append("newer A");
    b.append("newer B");
    FileWriter* both[] = {&a, &b};
    EXPECT_THROW(commit_together(both), HostFailure);
  }
  EXPECT_EQ(read(at("A")), "new A");
  EXPECT_EQ(read(at("B")), "old B");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"A", "B"}));
}

TEST_F(FileWriterTest, TheSignalCleanupRemovesFilesStillBeingWritten) {
  FileWriter w(at("OUT"));
  w.append("interrupted");
  EXPECT_EQ(names_in(dir.path()).size(), 1u);
  remove_temporary_files_now();
  EXPECT_TRUE(names_in(dir.path()).empty());
}

TEST_F(FileWriterTest, SameHostFileSeesThroughLinksAndNames) {
  write(at("X"), "x");
  fs::create_symlink("X", at("L"));
  fs::create_hard_link(at("X"), at("H"));
  write(at("Y"), "x");
  EXPECT_TRUE(same_host_file(at("X"), at("L")));
  EXPECT_TRUE(same_host_file(at("X"), at("H")));
  EXPECT_TRUE(same_host_file(at("X"), dir.path() / "." / "X"));
  EXPECT_FALSE(same_host_file(at("X"), at("Y")));
  EXPECT_FALSE(same_host_file(at("X"), at("MISSING")));
}

}  // namespace
}  // namespace quillet::platform
