// Common storage in the environment, finding the program to chain to, and a real exec in a
// child process.
#include "platform/chain.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/disk.h"
#include "platform/fake/fake_host.h"
#include "platform/plotter_channel.h"

namespace quillet::platform {
namespace {

namespace fs = std::filesystem;

// Checks how one program hands over to the next: common storage travels as hex in an environment
// variable, the chainer looks the program up in given directories, and exec replaces the process.
// The tests plant small shell scripts or dummy files with chosen permissions in temporary
// directories and ask the chainer for them by name. Where an exec is expected or possible, the
// chain runs in a forked child, which reports through its exit status and, when a script starts,
// through a file that script writes. The parent waits for the child before it reads either.
void write_program(const fs::path& p, const std::string& body, fs::perms perms) {
  std::ofstream(p) << body;
  fs::permissions(p, perms);
}

// The form ${...-unset} prints "unset" only when the variable is absent, so an empty common
// storage can be told from a missing one. The bar separates it from $0, the path the script was
// started by.
const std::string echo_script =
    "#!/bin/sh\nprintf '%s|%s' \"${QUILLET_COMMON-unset}\" \"$0\" > \"$CHAIN_TEST_OUT\"\n";

TEST(CommonStorage, DecodesHexAndRefusesAnythingElse) {
  // A string exactly at the limit must decode and one byte more must not. A refusal gives an empty
  // string, the same result as empty input.
  const std::string longest(common_storage_limit, 'x');
  struct Case {
    std::string hex;
    std::string want;
  } cases[] = {
      {"", ""},
      {"414243", "ABC"},
      {"00ff7F", std::string("\0\xff\x7f", 3)},
      {"4", ""},      // odd length
      {"4G", ""},     // not a digit
      {"41 42", ""},  // blank inside
      {" 4142", ""},  // blank in front
      {"0x41", ""},   // no prefix
      {encode_common_storage(longest), longest},
      {encode_common_storage(longest + "x"), ""},  // longer than common storage can be
  };
  for (const Case& c : cases) EXPECT_EQ(decode_common_storage(c.hex), c.want) << c.hex;
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(encode_common_storage("\x01\xab"), "01AB");
  // The slice holds the bytes 00 to FE, so NUL and control bytes must survive the round trip; FF
  // is covered by the table above.
  EXPECT_EQ(decode_common_storage(encode_common_storage(all.substr(0, 255))), all.substr(0, 255));
}

TEST(CommonStorage, IsTakenOutOfTheEnvironmentWhateverItHeld) {
  for (const char* value : {"514C", "zz", ""}) {
    ::setenv("QUILLET_COMMON", value, 1);
    std::string got = take_common_storage();
    // 51 and 4C are the codes of Q and L. Text that is not hex gives nothing, but the variable has
    // to go in that case too, or programs started later would inherit it.
    EXPECT_EQ(got, std::string(value) == "514C" ? "QL" : "") << value;
    EXPECT_EQ(std::getenv("QUILLET_COMMON"), nullptr) << value;
  }
  EXPECT_EQ(take_common_storage(), "");  // absent
}

// Three separate directories, new for each test, so that the path found tells which place it came
// from.
struct Chain : ::testing::Test {
  TempDir home;     // the default drive
  TempDir bindir;   // the running program's directory
  TempDir pathdir;  // a directory on PATH
};

TEST_F(Chain, FindsTheProgramInTheDefaultDriveAndOnlyTheTwoOwnOnesBesideTheRunningProgram) {
  const auto exec = fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec;
  write_program(bindir.path() / "quilpen", echo_script, exec);
  write_program(bindir.path() / "QUILLET", echo_script, exec);
  // QUILLET now exists in both places under different spellings. The expected result is this one,
  // which shows that the default drive is searched first and that case is ignored.
  write_program(home.path() / "Quillet", echo_script, exec);
  write_program(home.path() / "PRINT", "data, not a program", fs::perms::owner_read);
  write_program(bindir.path() / "print", echo_script, exec);
  fs::create_directory(home.path() / "CREATE");
  write_program(home.path() / "rovevav", echo_script, exec);
  write_program(bindir.path() / "ROVEVAV", echo_script, exec);
  ExecChainer chainer(home.path(), bindir.path());
  EXPECT_EQ(chainer.find_program("QUILPEN"), bindir.path() / "quilpen");
  EXPECT_EQ(chainer.find_program("quillet"), home.path() / "Quillet");
  // Neither the data file in the default drive nor a host's print beside the running program.
  EXPECT_EQ(chainer.find_program("PRINT"), fs::path());
  EXPECT_EQ(chainer.find_program("CREATE"), fs::path());  // a directory is no program
  EXPECT_EQ(chainer.find_program("ROVEVAV"), home.path() / "rovevav");
  // An empty name, a dot name or a name with a slash finds nothing, so a program name cannot lead
  // to a place outside the searched directories.
  for (const char* bad : {"", ".", "..", "../bin/sh", "/bin/sh", "A/QUILPEN"}) {
    EXPECT_EQ(chainer.find_program(bad), fs::path()) << bad;
  }
}

TEST_F(Chain, NeverLooksOnPath) {
  write_program(pathdir.path() / "ROVEVAV", echo_script, fs::perms::owner_all);
  const char* old = std::getenv("PATH");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("PATH", pathdir.path().c_str(), 1);
  ExecChainer chainer(home.path(), bindir.path());
  EXPECT_EQ(chainer.find_program("ROVEVAV"), fs::path());
  // The failure is copied out of the handler so that PATH can be restored before the checks. If
  // nothing is thrown, ADD_FAILURE reports it.
  HostFailure f{};
  try {
    chainer.chain("ROVEVAV", "record");
    ADD_FAILURE() << "chain returned";
  } catch (const HostFailure& e) {
    f = e;
  }
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(f.kind, FailureKind::file_not_found);
  EXPECT_EQ(f.op, Operation::chain);
  EXPECT_EQ(f.path, "ROVEVAV");
  EXPECT_EQ(std::getenv("QUILLET_COMMON"), nullptr);
}

// Marks that the terminal was handed back before the exec.
const char* before_exec_marker = nullptr;
// The hook takes no arguments, so the marker's path reaches it through the global above, which the
// child sets before it builds the chainer.
void mark_before_exec() { std::ofstream(before_exec_marker) << "handed over"; }

TEST_F(Chain, ExecsTheProgramWithCommonStorageInTheEnvironment) {
  write_program(bindir.path() / "QuilPen", echo_script, fs::perms::owner_all);
  const std::string out = (home.path() / "out.txt").string();
  const std::string marker = (home.path() / "marker.txt").string();
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child becomes the chained program; the test process stays.
    ::setenv("CHAIN_TEST_OUT", out.c_str(), 1);
    before_exec_marker = marker.c_str();
    ExecChainer chainer(home.path(), bindir.path(), mark_before_exec);
    try {
      // The length is given because a NUL inside would otherwise end the text after Q. The three
      // bytes arrive as 51, 00 and FF, hence the expected "5100FF".
      chainer.chain("QUILPEN", std::string("Q\0\xff", 3));
    } catch (...) {
      ::_exit(98);
    }
    ::_exit(99);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(out);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // $0 carries the file's own spelling, QuilPen, although QUILPEN was asked for.
  EXPECT_EQ(got, "5100FF|" + (bindir.path() / "QuilPen").string());
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_EQ(std::getenv("QUILLET_COMMON"), nullptr);  // the test process never set it
}

TEST_F(Chain, AFileThatCannotBeRunReportsFileNotFoundAndLeavesNoCommonStorage) {
  // Executable by its mode, but no program the host can start.
  write_program(bindir.path() / "CREATE",
                "\x7f"
                "ELF garbage",
                fs::perms::owner_all);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ExecChainer chainer(home.path(), bindir.path());
    try {
      chainer.chain("CREATE", "x");
    } catch (const HostFailure& f) {
      // The exception exists only in the child, so it is judged here and passed on as an exit
      // code: 97 for a wrong HostFailure, 98 for any other exception, 99 if chain returned.
      bool ok = f.kind == FailureKind::file_not_found && f.op == Operation::chain &&
                std::getenv("QUILLET_COMMON") == nullptr;
      ::_exit(ok ? 0 : 97);
    } catch (...) {
      ::_exit(98);
    }
    ::_exit(99);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Chain, TheChainedProgramInheritsNoFileOfTheHostLayer) {
  // Files, a plotter file and a serial port held open at the chain must not reach the started
  // program: it lists where each of its descriptors leads.
  write_program(
      bindir.path() / "QUILPEN",
      "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > \"$CHAIN_TEST_OUT\"\nexit 0\n",
      fs::perms::owner_all);
  fs::create_directories(home.path() / "A");
  const std::string out = (home.path() / "fds.txt").string();
  const std::string plot = (home.path() / "plot.txt").string();
  // A pseudo-terminal stands in for the serial port. The master is opened close-on-exec, so the
  // test's own descriptor does not reach the script.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string port = ::ptsname(master);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("CHAIN_TEST_OUT", out.c_str(), 1);
    try {
      Drives drives(home.path(), {{'A', home.path() / "A"}});
      RecordFile written = drives.open("A:HELD.P01", 8);
      written.write(1, "record");
      std::ofstream(home.path() / "A" / "READ.P01") << "12345678";
      RecordFile read = drives.open("A:READ.P01", 8);
      read.read(1);
      auto plotter = open_plotter_device("file:" + plot);
      auto serial = open_plotter_device(port);
      // The four objects above are still in scope here, and a successful exec runs no destructors,
      // so nothing but the host layer's own care keeps their descriptors from the script.
      ExecChainer(home.path(), bindir.path()).chain("QUILPEN", "x");
    } catch (...) {
      ::_exit(98);
    }
    ::_exit(99);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(out);
  const std::string fds((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty list would let the search below pass without proving anything.
  EXPECT_FALSE(fds.empty());
  for (const std::string& held : {std::string("HELD.P01"), std::string("READ.P01"), plot, port}) {
    EXPECT_EQ(fds.find(held), std::string::npos) << held << " was inherited:\n" << fds;
  }
}

TEST(RunningProgram, DirectoryHoldsThisTest) {
  fs::path dir = running_program_dir();
  ASSERT_FALSE(dir.empty());
  // Relies on the test binary's directory holding a file named platform_tests.
  EXPECT_TRUE(fs::exists(dir / "platform_tests"));
}

}  // namespace
}  // namespace quillet::platform
