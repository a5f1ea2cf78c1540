// Drives, old names on host files, fixed-record files, replace-by-rename and listings, on real
// files in a temporary directory; host failures come from the fault hook or real devices.
#include "platform/disk.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "failure_of.h"
#include "platform/fake/fake_host.h"
#include "platform/host_file.h"

namespace quillet::platform {
namespace {

namespace fs = std::filesystem;

using testing::failure_of;

// Exercises the path from an old drive-and-name string to real host files. The name is parsed, its
// drive looked up, and the file then read or written by record, replaced whole, removed or listed,
// with failures arriving as HostFailure. The Disk fixture gives each test its own FakeHost, whose
// root serves as the default drive with A and B as subdirectories, so results can be compared with
// the bytes on disk. Failures come from faults armed just before the operation, or from real
// limits, permissions and special files; where these affect the whole process, a forked child
// takes them and reports by exit status.
struct Disk : ::testing::Test {
  FakeHost fake;
  Drives& drives = fake.drives;
};

TEST(OldPaths, BlankFillRemovedAndNamesThatLeaveTheDriveRefused) {
  using Kind = OldDrive::Kind;
  // Blanks before the dot and at the end are fill and go, while one inside a name stays: "HOUSE
  // .P01" gives HOUSE.P01, but "MY HOUSE.P01" is unchanged. A backslash is an ordinary character,
  // whereas a slash or a leading dot leaves no name. The drive is reported even when the name is
  // refused.
  struct Case {
    const char* old_path;
    Kind kind;
    // Zero when there is no prefix. Letters come back as capitals; any other character before the
    // colon is kept, so "::X" has the drive ':' and the name X.
    char drive;
    const char* name;  // "": names no host file
  } cases[] = {
      {"B:HOUSE   .P01", Kind::letter, 'B', "HOUSE.P01"},
      {"b:house.p01", Kind::letter, 'B', "house.p01"},
      {"CONTROL.REC", Kind::default_drive, 0, "CONTROL.REC"},
      {"A:X       .CLR ", Kind::letter, 'A', "X.CLR"},
      {"A:MY HOUSE.P01", Kind::letter, 'A', "MY HOUSE.P01"},
      {"A:NOEXT   ", Kind::letter, 'A', "NOEXT"},
      {"A:NAME.", Kind::letter, 'A', "NAME"},
      {"A:AB\\CD   .P01", Kind::letter, 'A', "AB\\CD.P01"},
      {"A:\\       .P01", Kind::letter, 'A', "\\.P01"},
      {"\\X.P01", Kind::default_drive, 0, "\\X.P01"},
      {"1:HOUSE   .P01", Kind::not_a_letter, '1', "HOUSE.P01"},
      {"!:X", Kind::not_a_letter, '!', "X"},
      {"\\:X", Kind::not_a_letter, '\\', "X"},
      {"::X", Kind::not_a_letter, ':', "X"},
      {"A:..", Kind::letter, 'A', ""},
      {"A:.", Kind::letter, 'A', ""},
      {"A:../X.P01", Kind::letter, 'A', ""},
      {"A:..\\X.P01", Kind::letter, 'A', ""},
      {"B:SUB/X.P01", Kind::letter, 'B', ""},
      {"/etc/passwd", Kind::default_drive, 0, ""},
      {"A:        .P01", Kind::letter, 'A', ""},
      {"A:.HIDDEN", Kind::letter, 'A', ""},
      {"", Kind::default_drive, 0, ""},
      {"B:", Kind::letter, 'B', ""},
      {"1:", Kind::not_a_letter, '1', ""},
  };
  for (const Case& c : cases) {
    const OldPath parsed = parse_old_path(c.old_path);
    EXPECT_EQ(parsed.drive.kind, c.kind) << c.old_path;
    EXPECT_EQ(parsed.drive.letter, c.drive) << c.old_path;
    EXPECT_EQ(parsed.name, c.name) << c.old_path;
  }
  // The explicit length of 8 keeps the NUL and what follows it in the view; a plain literal would
  // end after X and pass as a good name.
  EXPECT_EQ(parse_old_path(std::string_view("A:X\0.P01", 8)).name, "");
}

TEST_F(Disk, NamesAreFoundWithoutRegardToCaseAndCreatedInCapitals) {
  fake.write_file("B/house.p01", "x");
  // An existing file is found under its host spelling; only a name with no match, like new.p01
  // below, is turned into capitals.
  EXPECT_EQ(drives.host_path("B:HOUSE   .P01"), fake.root() / "B" / "house.p01");
  EXPECT_EQ(drives.host_path("b:House.P01"), fake.root() / "B" / "house.p01");
  EXPECT_EQ(drives.host_path("a:new.p01"), fake.root() / "A" / "NEW.P01");
  EXPECT_EQ(drives.host_path("control.rec"), fake.root() / "CONTROL.REC");
  EXPECT_TRUE(drives.exists("B:HOUSE.P01"));
  EXPECT_FALSE(drives.exists("A:HOUSE.P01"));
}

// Every file under the default drive with its bytes (a directory as "/"), to show that nothing
// was written.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    // Links are tested first because is_directory and is_regular_file follow them and would
    // describe the target instead of the link.
    if (e.is_symlink()) {
      out[rel] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_directory()) {
      out[rel] = "/";
    } else if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    } else {
      // A FIFO or device is only marked, since opening one to read its bytes could block the test.
      out[rel] = "?";
    }
  }
  return out;
}

TEST_F(Disk, ANameThatWouldLeaveItsDriveReadsAsMissingAndIsNotReadyForWriting) {
  fake.write_file("CONTROL.REC", "keep");
  fake.write_file("A/X.P01", "keep");
  const auto before = tree(fake.root());
  for (const char* bad : {"A:..", "B:../CONTROL.REC", "A:X/Y", "B:..", "A:        .P01",
                          "CONTROL.REC/", "A:.HIDDEN"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(drives.host_path(bad), fs::path());
    EXPECT_FALSE(drives.exists(bad));
    EXPECT_FALSE(drives.remove(bad));
    RecordFile f = drives.open(bad, 4);
    EXPECT_FALSE(f.read_next().has_value());
    EXPECT_EQ(f.record_count(), 0);
    EXPECT_FALSE(f.exists());
    // Opening and reading treat the bad name as a missing file; the failure comes with the first
    // write. It carries the name as the caller gave it, since no host path exists for it.
    HostFailure written = failure_of([&] { f.write(1, "x"); });
    EXPECT_EQ(written.kind, FailureKind::not_ready);
    EXPECT_EQ(written.op, Operation::write);
    EXPECT_EQ(written.path, bad);
    EXPECT_EQ(failure_of([&] { drives.replace(bad, 4, {"x"}); }).kind, FailureKind::not_ready);
  }
  EXPECT_TRUE(fake.faults.events().empty()) << "a name of no host file reached the host";
  EXPECT_EQ(tree(fake.root()), before);
}

TEST_F(Disk, ADriveWithoutDirectoryIsNotReady) {
  fs::remove_all(fake.root() / "B");
  // A prefix that is no letter is a drive like Q:, which has no directory.
  for (const std::string drive : {"B:", "Q:", "1:", "!:", "\\:", " :", "::"}) {
    SCOPED_TRACE(drive);
    // The unary plus turns each lambda into a plain function pointer, which gives them all one
    // type for the list. The last one shows that the drive is checked before the name: ".." opens
    // as a missing file on a present drive but fails here.
    for (auto op : {+[](Drives&d, const std::string&x) { d.open(x + "HOUSE.P01", 255); },
                    +[](Drives&d, const std::string&x) { d.list(x + "*.P01"); },
                    +[](Drives&d, const std::string&x) { d.exists(x + "HOUSE.P01"); },
                    +[](Drives&d, const std::string&x) { d.remove(x + "HOUSE.P01"); },
                    +[](Drives&d, const std::string&x) { d.replace(x + "HOUSE.P01", 255, {"x"}); },
                    +[](Drives&d, const std::string&x) { d.open(x + "..", 255); }}) {
      HostFailure f = failure_of([&] { op(drives, drive); });
      EXPECT_EQ(f.kind, FailureKind::not_ready);
    }
  }
  EXPECT_FALSE(fs::exists(fake.root() / "B"));  // nothing created it on the way
  // The failure names the drive prefix alone, not the whole old path.
  EXPECT_EQ(failure_of([&] { drives.open("1:HOUSE.P01", 4); }).path, "1:");
}

TEST_F(Disk, ReadingAMissingFileReadsEmptyAndLeavesNoFile) {
  // Opening does not create the file, and neither do the reads and the close that follow; it takes
  // a write to do that.
  RecordFile f = drives.open("B:GONE.P01", 255);
  EXPECT_FALSE(f.read_next().has_value());
  EXPECT_FALSE(f.read(1).has_value());
  EXPECT_EQ(f.record_count(), 0);
  EXPECT_FALSE(f.exists());
  f.close();
  EXPECT_FALSE(fake.file_exists("B/GONE.P01"));
  EXPECT_TRUE(drives.list("B:*.*").empty());
}

TEST_F(Disk, ReadNextRunsToEndOfFileAndTheShortLastPartIsBlankFilled) {
  fake.write_file("A/T.TXT", "aaaabbbbcc");
  RecordFile f = drives.open("A:T.TXT", 4);
  // Ten bytes in records of 4 make three records, the last with 2 bytes stored. stored_length
  // tells that real length, while reading record 3 gives "cc" filled to 4. Numbers outside 1 to 3
  // have length 0.
  EXPECT_EQ(f.record_count(), 3);
  EXPECT_EQ(f.stored_length(2), 4u);
  EXPECT_EQ(f.stored_length(3), 2u);
  EXPECT_EQ(f.stored_length(4), 0u);
  EXPECT_EQ(f.stored_length(0), 0u);
  EXPECT_EQ(f.read_next(), "aaaa");
  EXPECT_EQ(f.read_next(), "bbbb");
  EXPECT_EQ(f.read_next(), "cc  ");
  EXPECT_FALSE(f.read_next().has_value());
  EXPECT_FALSE(f.read_next().has_value());
  // A read by number also moves the sequential position, here back from the end of the file.
  EXPECT_EQ(f.read(2), "bbbb");
  EXPECT_EQ(f.read_next(), "cc  ");  // after record 2 comes record 3
  EXPECT_FALSE(f.read(0).has_value());
  EXPECT_FALSE(f.read(-1).has_value());
  EXPECT_FALSE(f.read(4).has_value());
  // Record 2147483647 would start at byte 8589934584, which does not fit in 32 bits. It has to
  // read as past the end and must not wrap round to a real record.
  EXPECT_FALSE(f.read(2147483647).has_value());
}

TEST_F(Disk, WritesCreateTheFileFitRecordsAndFillGapsWithNul) {
  {
    RecordFile f = drives.open("b:new.p01", 5);
    f.write(1, "ABCDEFG");
    // Record 3 starts at byte 10, so bytes 5 to 9 were never written. They read as NUL, unlike the
    // blanks that fill a short record.
    f.write(3, "Z");
    EXPECT_TRUE(f.exists());
    EXPECT_EQ(f.read(1), "ABCDE");
    EXPECT_EQ(f.read(2), std::string(5, '\0'));
    EXPECT_EQ(f.read(3), "Z    ");
    // Rewriting with one letter blanks the other four positions, so nothing of ABCDE remains.
    f.write(1, "Q");
    f.close();
  }
  EXPECT_EQ(fake.read_file("B/NEW.P01"), std::string("Q    ") + std::string(5, '\0') + "Z    ");
  // Closed and used again: it opens again and reads from record 1.
  RecordFile f = drives.open("B:NEW.P01", 5);
  f.close();
  EXPECT_EQ(f.read_next(), "Q    ");
}

TEST_F(Disk, ReplaceWritesTheWholeFileUnderTheExistingName) {
  // The old file is far longer than the new content, so any old tail that survived would show.
  fake.write_file("B/house.clr", std::string(600, 'o'));
  // The records become "ab ", "cde" and three blanks, and the last stays a bare "g": ten bytes in
  // all. Only the last record may be short; an overlong last one is still cut, as the next call
  // shows.
  drives.replace("B:HOUSE.CLR", 3, {"ab", "cdef", "", "g"});
  // Records are cut and blank-filled, the last one is kept as short as it was given.
  EXPECT_EQ(fake.read_file("B/house.clr"), "ab cde   g");
  drives.replace("B:HOUSE.CLR", 3, {"ab", "cdefgh"});
  EXPECT_EQ(fake.read_file("B/house.clr"), "ab cde");
  EXPECT_FALSE(fake.file_exists("B/HOUSE.CLR"));
  drives.replace("B:NEW.DGM", 2, {});
  EXPECT_EQ(fake.read_file("B/NEW.DGM"), "");
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(fake.root() / "B")) left.push_back(e.path().filename());
  // The two are house.clr, replaced twice under its own spelling, and NEW.DGM, which an empty
  // record list created with no bytes.
  EXPECT_EQ(left.size(), 2u) << "a temporary file was left behind";
}

TEST_F(Disk, AFailedReplaceLeavesTheOldFileAndNoTemporaryFile) {
  // The cases follow a replace through its steps: open, write, close, rename. The third write is
  // included so that a failure also comes when part of the new content is already out.
  struct Case {
    Operation op;
    int nth;
    FailureKind kind;
  } cases[] = {
      {Operation::open, 1, FailureKind::write_protected},
      {Operation::write, 1, FailureKind::disk_full},
      {Operation::write, 3, FailureKind::disk_full},
      {Operation::close, 1, FailureKind::media_error},
      {Operation::rename, 1, FailureKind::not_ready},
  };
  for (const Case& c : cases) {
    // A host of its own for each case keeps fault counts and files of earlier cases from mixing
    // in.
    FakeHost fresh;
    fresh.write_file("B/HOUSE.P01", "good");
    // The last argument limits the fault to paths containing HOUSE.P01. For it to strike the open
    // and the writes, the temporary file's name has to contain the final name.
    fresh.faults.fail(c.op, c.nth, c.kind, "HOUSE.P01");
    HostFailure f = failure_of([&] {
      fresh.drives.replace("B:HOUSE.P01", 4, {"new1", "new2", "new3", "new4"});
    });
    EXPECT_EQ(f.kind, c.kind) << to_string(c.op);
    EXPECT_EQ(f.op, c.op);
    EXPECT_NE(f.path.find("HOUSE.P01"), std::string::npos);
    EXPECT_EQ(fresh.read_file("B/HOUSE.P01"), "good") << to_string(c.op);
    int files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(fresh.root() / "B")) ++files;
    EXPECT_EQ(files, 1) << "temporary file left after a failed " << to_string(c.op);
  }
}

TEST_F(Disk, HandlerRunsWhileTheFailingFileIsStillThere) {
  // The program's handler deletes the file being written; it must see that file's path.
  struct PathRecorder : FailureHandler {
    Drives* drives;
    std::string path;
    void handle(const HostFailure& f) override { path = f.path; }
  } handler;
  handler.drives = &drives;
  install_failure_handler(&handler);
  fake.faults.fail(Operation::write, 2, FailureKind::disk_full);
  RecordFile f = drives.open("A:CONV.P01", 4);
  f.write(1, "one");
  EXPECT_THROW(f.write(2, "two"), HostFailure);
  // The handler is given the full host path, not the old path "A:CONV.P01" that the caller used.
  EXPECT_EQ(handler.path, (fake.root() / "A" / "CONV.P01").string());
  f.close();
  // The first remove returns true because the failed write left the file in place; the second
  // returns false, which is how a missing file is reported.
  EXPECT_TRUE(drives.remove("A:CONV.P01"));
  EXPECT_FALSE(drives.remove("A:CONV.P01"));
}

TEST_F(Disk, InjectedFaultsReachTheirOperationOnly) {
  fake.write_file("A/X.P01", "1234");
  fake.faults.fail(Operation::read, 2, FailureKind::media_error, "X.P01");
  RecordFile f = drives.open("A:X.P01", 2);
  EXPECT_EQ(f.read_next(), "12");
  HostFailure fail = failure_of([&] { f.read_next(); });
  EXPECT_EQ(fail.kind, FailureKind::media_error);
  EXPECT_EQ(fail.op, Operation::read);
  // The fault fires once and the position stays at record 2, so a caller may retry the read
  // without losing a record.
  EXPECT_EQ(f.read_next(), "34");  // the failed read moved nothing

  fake.faults.fail(Operation::list, 1, FailureKind::not_ready);
  EXPECT_EQ(failure_of([&] { drives.list("A:*.P01"); }).op, Operation::list);
  fake.faults.fail(Operation::remove, 1, FailureKind::write_protected);
  EXPECT_EQ(failure_of([&] { drives.remove("A:X.P01"); }).kind, FailureKind::write_protected);
  EXPECT_TRUE(fake.file_exists("A/X.P01"));
}

TEST_F(Disk, RealHostErrorsMapToTheirKinds) {
  // A file size limit gives a real EFBIG, whoever runs the test; in a child, so the limit
  // ends with it.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit is 8 bytes: record 1 fills it exactly and record 2, starting at byte 8, goes
    // beyond. SIGXFSZ is ignored above because its default action would kill the child before the
    // write could return EFBIG.
    const rlimit limit{8, 8};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(77);
    try {
      RecordFile full = drives.open("A:FULL.DAT", 8);
      full.write(1, "fits");
      full.write(2, "beyond");
    } catch (const HostFailure& f) {
      ::_exit(f.kind == FailureKind::disk_full && f.error_number == EFBIG &&
                      f.op == Operation::write
                  ? 0
                  : 1);
    }
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent sees what the child wrote: the record from before the failure is whole and
  // blank-filled.
  EXPECT_EQ(fake.read_file("A/FULL.DAT"), "fits    ");

  // The drive's directory goes away under an open file (the diskette is taken out).
  RecordFile gone = drives.open("B:LATER.P01", 8);
  fs::remove_all(fake.root() / "B");
  EXPECT_EQ(failure_of([&] { gone.write(1, "x"); }).kind, FailureKind::not_ready);
  // A read fails here as well. A missing file reads as empty only while its drive's directory is
  // there.
  EXPECT_EQ(failure_of([&] { gone.read(1); }).kind, FailureKind::not_ready);
}

TEST_F(Disk, WhatIsNoRegularFileReadsAsMissingWithoutWaitingAndIsNeverWritten) {
  // Should an open wait on the FIFO, the alarm ends the test instead of hanging it.
  ::alarm(20);
  const fs::path a = fake.root() / "A";
  fs::create_directory(a / "DIR.P01");
  ASSERT_EQ(::mkfifo((a / "PIPE.P01").c_str(), 0600), 0);
  fs::create_symlink(a / "PIPE.P01", a / "TOPIPE.P01");
  // The two devices catch different mistakes: /dev/null would swallow a write as if it had worked,
  // and /dev/zero would supply records without end.
  fs::create_symlink("/dev/null", a / "NULL.P01");
  fs::create_symlink("/dev/zero", a / "ZERO.P01");
  const auto before = tree(fake.root());
  for (const char* name : {"A:DIR.P01", "A:PIPE.P01", "A:topipe.p01", "A:NULL.P01", "A:ZERO.P01"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(drives.exists(name));
    RecordFile f = drives.open(name, 4);
    EXPECT_FALSE(f.read_next().has_value());
    EXPECT_EQ(f.record_count(), 0);
    EXPECT_EQ(f.stored_length(1), 0u);
    EXPECT_FALSE(f.exists());
    HostFailure written = failure_of([&] { f.write(1, "x"); });
    EXPECT_EQ(written.kind, FailureKind::not_ready);
    EXPECT_EQ(written.op, Operation::write);
    EXPECT_EQ(failure_of([&] { drives.replace(name, 4, {"x"}); }).kind, FailureKind::not_ready);
  }
  // All five entries match the pattern by name, so the empty listing shows that their file type
  // keeps them out.
  EXPECT_TRUE(drives.list("A:*.P01").empty());
  for (const char* name : {"A:DIR.P01", "A:PIPE.P01"}) {
    EXPECT_EQ(failure_of([&] { drives.remove(name); }).kind, FailureKind::not_ready) << name;
  }
  EXPECT_EQ(tree(fake.root()), before);
  // A link is the drive's own entry: removing it leaves what it leads to.
  EXPECT_TRUE(drives.remove("A:TOPIPE.P01"));
  EXPECT_TRUE(fs::is_fifo(a / "PIPE.P01"));
  ::alarm(0);
}

TEST_F(Disk, AFileTheHostWillNotLetUsReadIsAMediaErrorNotWriteProtected) {
  // Permission is real only without root's rights: the check runs in a child that gives them
  // up (as a normal user it is refused anyway).
  fake.write_file("A/LOCKED.P01", "data");
  fs::permissions(fake.root() / "A" / "LOCKED.P01", fs::perms::none);
  // The user the child switches to must be able to pass through the root and A to reach the file;
  // otherwise the directory, not the file, would cause the refusal.
  fs::permissions(fake.root(),
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(fake.root() / "A",
                  fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // Exit 77 tells the parent to skip the test.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    try {
      // The host file is opened at the first read, so the failure's operation is open. EACCES
      // normally maps to write_protected, as the FromErrno table shows, but when opening for
      // reading it must be a media error.
      drives.open("A:LOCKED.P01", 4).read(1);
    } catch (const HostFailure& f) {
      if (f.error_number != EACCES) ::_exit(76);
      ::_exit(f.kind == FailureKind::media_error && f.op == Operation::open
                  ? 0
                  : 10 + static_cast<int>(f.kind));
    } catch (...) {
      ::_exit(75);
    }
    ::_exit(74);  // it was read
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot give up root's rights here";
  // Codes from 10 up carry the wrong failure kind plus 10, so that the message can name it; 74 to
  // 76 are the child's other ways to fail.
  const int code = WEXITSTATUS(status);
  EXPECT_EQ(code, 0) << (code >= 10 ? std::string("reported ") +
                                          to_string(static_cast<FailureKind>(code - 10))
                                    : "child exit " + std::to_string(code));
}

TEST_F(Disk, LinksLeadingOutOfADriveAreNeverWrittenThroughByReplaceNorCreatedAtTheFarEnd) {
  const fs::path outside = fake.root() / "outside.txt";
  fake.write_file("outside.txt", "keep");
  fs::create_symlink(outside, fake.root() / "A" / "LINK.P01");
  EXPECT_EQ(drives.open("A:LINK.P01", 4).read(1), "keep");  // read through: the user's link
  // Replace puts a new file where the link stood instead of writing through it, so the target
  // keeps its bytes and the link is gone.
  drives.replace("A:LINK.P01", 4, {"new"});
  EXPECT_EQ(fake.read_file("outside.txt"), "keep");
  EXPECT_FALSE(fs::is_symlink(fake.root() / "A" / "LINK.P01"));
  EXPECT_EQ(fake.read_file("A/LINK.P01"), "new");

  const fs::path far_end = fake.root() / "made.txt";
  fs::create_symlink(far_end, fake.root() / "A" / "DANGLING.P01");
  // The target does not exist, so reading finds a missing file. A write that followed the link
  // would create made.txt outside drive A, so it has to throw.
  RecordFile dangling = drives.open("A:DANGLING.P01", 4);
  EXPECT_FALSE(dangling.read(1).has_value());
  EXPECT_THROW(dangling.write(1, "x"), HostFailure);
  EXPECT_FALSE(fs::exists(far_end));
}

TEST_F(Disk, ListedNamesWithUnusualBytesOpenTheFileTheyShow) {
  // Host names the old system could not have made: each listed name opens its own file.
  const std::string names[] = {"caf\xc3\xa9.p01", "tab\tin.p01", "esc\x1b[2J.p01", "\xff.p01"};
  // Each file contains its own host name, which lets the loop below prove that a listed name
  // opened the right file.
  for (const std::string& n : names) fake.write_file("B/" + n, n);
  const std::vector<std::string> listed = drives.list("B:*.P01");
  ASSERT_EQ(listed.size(), std::size(names));
  for (const std::string& shown : listed) {
    SCOPED_TRACE(shown);
    const auto record = drives.open("B:" + shown, 64).read(1);
    ASSERT_TRUE(record.has_value());
    // The file holds its own host name; shown in capitals, blank-filled to the record.
    std::string held = record->substr(0, record->find_last_not_of(' ') + 1);
    // Only a to z are changed, whatever the locale, so bytes such as C3 A9 must be listed exactly
    // as the host has them.
    for (char& c : held) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    EXPECT_EQ(held, shown);
  }
}

TEST(FailureKinds, FromErrno) {
  // This is the general mapping; an operation may report a different kind for the same error, as
  // reading a locked file does.
  struct Case {
    int error_number;
    FailureKind kind;
  } cases[] = {
      {ENOSPC, FailureKind::disk_full},       {EDQUOT, FailureKind::disk_full},
      {EFBIG, FailureKind::disk_full},        {EROFS, FailureKind::write_protected},
      {EACCES, FailureKind::write_protected}, {EPERM, FailureKind::write_protected},
      {ENOENT, FailureKind::not_ready},       {ENODEV, FailureKind::not_ready},
      {ENXIO, FailureKind::not_ready},        {ENOTDIR, FailureKind::not_ready},
      {EIO, FailureKind::media_error},        {ENAMETOOLONG, FailureKind::bad_file_name},
      {EISDIR, FailureKind::bad_file_name},   {EBADMSG, FailureKind::media_error},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure_kind_from_errno(c.error_number), c.kind) << c.error_number;
  }
}

TEST_F(Disk, ListingMatchesNameAndExtensionApartInCapitalsSorted) {
  // The dotted entry has the shape of a replace's temporary name and must stay out of every
  // listing. X.P011 checks that an extension has to match to its end.
  for (const char* n : {"B/HOUSE.P01", "B/house2.p01", "B/HOUSE.P02", "B/HOUSE.T01", "B/A.DGM",
                        "B/ZED.CLR", "B/NOEXT", "B/.HOUSE.P01.new-abc123", "B/X.P011"}) {
    fake.write_file(n, "");
  }
  fs::create_directory(fake.root() / "B" / "DIR.P01");
  // Without a dot the pattern "*" matches names that have no extension, while an empty pattern
  // lists everything. HOUSE.P01 sorts before HOUSE2.P01 because the dot has a lower code than 2.
  struct Case {
    const char* pattern;
    std::vector<std::string> want;
  } cases[] = {
      {"B:*.P01", {"HOUSE.P01", "HOUSE2.P01"}},
      {"b:*.p01", {"HOUSE.P01", "HOUSE2.P01"}},
      {"B:HOUSE.P0?", {"HOUSE.P01", "HOUSE.P02"}},
      {"B:H*.*", {"HOUSE.P01", "HOUSE.P02", "HOUSE.T01", "HOUSE2.P01"}},
      {"B:*.DGM", {"A.DGM"}},
      {"B:*", {"NOEXT"}},
      {"B:",
       {"A.DGM", "HOUSE.P01", "HOUSE.P02", "HOUSE.T01", "HOUSE2.P01", "NOEXT", "X.P011",
        "ZED.CLR"}},
      {"B:*.XYZ", {}},
      {"A:*.P01", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(drives.list(c.pattern), c.want) << c.pattern;
  // A pattern no host name could match matches nothing.
  EXPECT_TRUE(drives.list("B:../*.*").empty());
  // With its length of 8 the pattern keeps the NUL; cut there it would be "*" and could match.
  EXPECT_TRUE(drives.list(std::string_view("B:*\0.P01", 8)).empty());
}

TEST(Wildcards, MatchLikeTheOldListing) {
  // A question mark may also stand for nothing at the end of a part, so five of them match HOUS.
  // "*.*" accepts a name without an extension, but "*.P01" does not match P01, which is a name and
  // not an extension. Text after a star still has to match, as *X.P01 shows.
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.P01", "HOUSE.P01", true},  {"*.P01", "HOUSE.P011", false},   {"*.P01", "P01", false},
      {"?????.*", "HOUS.X", true},   {"H?USE.P01", "HOUSE.P01", true}, {"*.*", "NOEXT", true},
      {"*E.P01", "HOUSE.P01", true}, {"*X.P01", "HOUSE.P01", false},   {"A*B*C", "AXXBYYC", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

TEST(DrivesFromEnvironment, LettersFromVariablesOrTheDefaultSubdirectories) {
  const fs::path cwd = fs::current_path();
  ::setenv("QUILLET_DRIVE_B", "/some/where/b", 1);
  ::setenv("QUILLET_DRIVE_Q", "rel", 1);
  ::unsetenv("QUILLET_DRIVE_A");
  // The variables are cleared straight after this call, so the checks below also show that the
  // drives keep the values read here.
  Drives d = Drives::from_environment();
  ::unsetenv("QUILLET_DRIVE_B");
  ::unsetenv("QUILLET_DRIVE_Q");
  EXPECT_EQ(d.default_dir(), cwd);
  EXPECT_EQ(d.drive_dir('A'), cwd / "A");
  EXPECT_EQ(d.drive_dir('b'), fs::path("/some/where/b"));
  // A relative value is taken from the default directory. C has neither a variable nor a default
  // subdirectory, so it gives an empty path.
  EXPECT_EQ(d.drive_dir('Q'), cwd / "rel");
  EXPECT_EQ(d.drive_dir('C'), fs::path());

  // Another directory standing for the default drive: its A and B, relative variables against
  // it; a tool may then point one letter elsewhere.
  ::setenv("QUILLET_DRIVE_Q", "rel", 1);
  Drives other = Drives::from_environment("/work/elsewhere");
  ::unsetenv("QUILLET_DRIVE_Q");
  EXPECT_EQ(other.default_dir(), fs::path("/work/elsewhere"));
  // The variable for B was cleared above, so B falls back to the subdirectory of the new default
  // directory.
  EXPECT_EQ(other.drive_dir('B'), fs::path("/work/elsewhere/B"));
  EXPECT_EQ(other.drive_dir('Q'), fs::path("/work/elsewhere/rel"));
  // The letter may be given in either case, and the new directory takes the place of the default
  // one.
  other.set_drive_dir('b', "/data/drawings");
  EXPECT_EQ(other.drive_dir('B'), fs::path("/data/drawings"));
}

}  // namespace
}  // namespace quillet::platform
