// The fake plotter ports, chainer, disk fault injector and fake host.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "platform/fake/captured_channel.h"
#include "platform/fake/disk_faults.h"
#include "platform/fake/fake_chainer.h"
#include "platform/fake/fake_host.h"

namespace quillet::platform {
namespace {

// The inner block destroys the first channel, so the record checked below has to belong to the
// opener and not to the channel.
TEST(FakePortOpener, KeepsEveryChannelsBytesAfterTheChannelIsGone) {
  FakePortOpener ports;
  {
    auto ch = ports.open('1');
    ch->write("IN;");
    ch->write("PU0,0;\r\n");
    ch->close();
  }
  auto second = ports.open('2');
  second->write("x");
  ASSERT_EQ(ports.opens().size(), 2u);
  EXPECT_EQ(ports.opens()[0]->port_digit, '1');
  EXPECT_EQ(ports.opens()[0]->bytes, "IN;PU0,0;\r\n");
  EXPECT_TRUE(ports.opens()[0]->closed);
  // The second channel is still open here, which shows that `closed` is kept per channel.
  EXPECT_FALSE(ports.opens()[1]->closed);
  EXPECT_EQ(ports.last_bytes(), "x");
  // The bytes of all channels are joined in the order they were opened, with nothing put between
  // them.
  EXPECT_EQ(ports.all_bytes(), "IN;PU0,0;\r\nx");
}

TEST(FakePortOpener, FailsTheNextOpenOnlyAndWritesFromTheNth) {
  FakePortOpener ports;
  ports.fail_next_open(FailureKind::device_unavailable);
  try {
    ports.open('2');
    FAIL() << "open did not fail";
  } catch (const HostFailure& f) {
    EXPECT_EQ(f.kind, FailureKind::device_unavailable);
    EXPECT_EQ(f.op, Operation::open_port);
    EXPECT_EQ(f.path, "COM2");
  }
  // A failed open counts as an attempt but leaves no record, so opens() has entries only for
  // channels that really exist.
  EXPECT_EQ(ports.open_attempts(), 1);
  EXPECT_TRUE(ports.opens().empty());

  // Writes are counted from 1: "A" is the first and passes, "B" is the second and fails, and "C"
  // fails too because the fault lasts. Neither failed write adds to the recorded bytes.
  ports.fail_writes_from(2, FailureKind::device_timeout);
  auto ch = ports.open('1');
  ch->write("A");
  EXPECT_THROW(ch->write("B"), HostFailure);
  EXPECT_THROW(ch->write("C"), HostFailure);
  EXPECT_EQ(ports.last_bytes(), "A");
}

// A plotter program's hook: it reads the clock as the program's clock update would, and presses
// Esc once `esc_after` seconds have passed on it.
class ClockWatchingWait : public LineWait {
 public:
  ClockWatchingWait(FakeClock& clock, int esc_after) : clock_(clock), esc_after_(esc_after) {}
  bool keep_waiting(LineWaitReason reason) override {
    EXPECT_EQ(reason, LineWaitReason::clear_to_send);
    const DateTime t = clock_.now();
    // Only minutes and seconds are used, so the value wraps at a full hour. The cases stay well
    // below that, and 1000 as `esc_after` is later than either wait ends, so it means no Esc.
    seconds_seen = t.minute * 60 + t.second;
    ++calls;
    // Returning false ends the wait. With `esc_after` 3 the hook answers true at 0, 1 and 2
    // seconds and false from 3 on.
    return seconds_seen < esc_after_;
  }
  void abandoned() override { ++abandons; }
  int calls = 0;
  int abandons = 0;
  int seconds_seen = 0;

 private:
  FakeClock& clock_;
  int esc_after_;
};

TEST(FakePortOpener, HeldClearToSendWaitsOnTheFakeClockLikeARealLine) {
  struct Case {
    const char* what;
    std::chrono::milliseconds hold;
    int esc_after;
    bool sent;
    FailureKind kind;
    int seconds_passed;
  } cases[] = {
      {"CTS after 10 s", std::chrono::seconds(10), 1000, true, FailureKind::device_fault, 10},
      {"no CTS: time-out", cts_wait_limit, 1000, false, FailureKind::device_timeout, 65},
      {"Esc after 3 s", cts_wait_limit, 3, false, FailureKind::device_fault, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    FakePortOpener ports(&clock);
    // Holding starts at the second write, so "IN;" goes out at once without asking the hook and
    // "PU;" has to wait.
    ports.hold_clear_to_send(2, c.hold);
    auto ch = ports.open('1');
    ClockWatchingWait wait(clock, c.esc_after);
    ch->set_line_wait(&wait);
    ch->write("IN;\r");
    EXPECT_EQ(wait.calls, 0);
    bool failed = false;
    try {
      ch->write("PU;\r");
    } catch (const HostFailure& f) {
      failed = true;
      EXPECT_EQ(f.kind, c.kind);
      EXPECT_EQ(f.op, Operation::send);
    }
    // `kind` is compared only inside the catch, so the value in the row that is sent plays no
    // part.
    EXPECT_EQ(failed, !c.sent);
    EXPECT_EQ(ports.last_bytes(), c.sent ? "IN;\rPU;\r" : "IN;\r");
    // A wait that ends without clear-to-send marks the channel as discarded, and the waiting write
    // leaves nothing in the bytes.
    EXPECT_EQ(ports.opens()[0]->discarded, !c.sent);
    // abandoned() belongs to the hook's own refusal. The time-out row also fails, yet it must
    // leave the count at 0.
    EXPECT_EQ(wait.abandons, c.esc_after < 1000 ? 1 : 0);
    // Called every poll interval, with the clock moving on meanwhile.
    const DateTime end = clock.now();
    // Relies on the fake clock starting at a full hour: after the time-out it stands at minute 1,
    // second 5, which gives 65.
    EXPECT_EQ(end.minute * 60 + end.second, c.seconds_passed);
    // The clock can still move on after the last call of the hook, so the last reading may lag the
    // end by up to a second.
    EXPECT_GE(wait.seconds_seen, c.seconds_passed - 1);
    EXPECT_GE(wait.calls, c.seconds_passed * 1000 / line_poll_interval.count());
    EXPECT_EQ(ports.opens()[0]->line_waits, wait.calls);
  }
}

TEST(FakeChainer, RecordsChainsAndFailsOnRequest) {
  FakeChainer chainer;
  // The explicit length 7 carries the zero byte through; built from the literal alone, the string
  // would stop after "REC".
  chainer.chain("QUILPEN", std::string("REC\0ORD", 7));
  ASSERT_EQ(chainer.chains().size(), 1u);
  EXPECT_EQ(chainer.chains()[0], (ChainRecord{"QUILPEN", std::string("REC\0ORD", 7)}));
  chainer.fail_next_chain();
  try {
    chainer.chain("ROVEVAV", "x");
    FAIL() << "chain did not fail";
  } catch (const HostFailure& f) {
    EXPECT_EQ(f.kind, FailureKind::file_not_found);
    EXPECT_EQ(f.op, Operation::chain);
    EXPECT_EQ(f.path, "ROVEVAV");
  }
  EXPECT_EQ(chainer.chains().size(), 1u);
  // The failed chain is counted as an attempt but not recorded. The fault is used up by it, so the
  // next chain goes through.
  EXPECT_EQ(chainer.attempts(), 2);
  chainer.chain("QUILLET", "");
  EXPECT_EQ(chainer.last()->name, "QUILLET");
}

TEST(FakeChainer, HandsOnCommonStorageCutToItsLimitAsTheRealChainDoes) {
  FakeChainer chainer;
  const std::string longest(common_storage_limit, 'r');
  // One text goes over the limit and the next fits it exactly. Both must arrive as the same
  // string, which catches a cut made one character too early or too late.
  chainer.chain("QUILPEN", longest + "beyond");
  chainer.chain("QUILLET", longest);
  ASSERT_EQ(chainer.chains().size(), 2u);
  EXPECT_EQ(chainer.chains()[0].common, longest);
  EXPECT_EQ(chainer.chains()[1].common, longest);
}

TEST(DiskFaults, FailsTheNthMatchingOperation) {
  DiskFaults faults;
  // The count of 2 covers only writes whose path matches "P01". The T01 write and the read in
  // between do not advance it, so the fourth check is the one that fails.
  faults.fail(Operation::write, 2, FailureKind::disk_full, "P01");
  EXPECT_FALSE(faults.check({Operation::write, "/d/A/HOUSE.P01"}));
  EXPECT_FALSE(faults.check({Operation::write, "/d/A/HOUSE.T01"}));  // other path: not counted
  EXPECT_FALSE(faults.check({Operation::read, "/d/A/HOUSE.P01"}));   // other operation
  auto f = faults.check({Operation::write, "/d/A/HOUSE.P01"});
  ASSERT_TRUE(f);
  EXPECT_EQ(f->kind, FailureKind::disk_full);
  EXPECT_EQ(f->op, Operation::write);
  EXPECT_EQ(f->path, "/d/A/HOUSE.P01");
  EXPECT_EQ(f->error_number, ENOSPC);
  EXPECT_FALSE(faults.check({Operation::write, "/d/A/HOUSE.P01"}));  // once only
  // seen() ignores the path filter: three writes to P01 and one to T01 make 4. events() also holds
  // the read, which makes 5.
  EXPECT_EQ(faults.seen(Operation::write), 4);
  EXPECT_EQ(faults.events().size(), 5u);
}

TEST(DiskFaults, LastingFaultStaysUntilCleared) {
  DiskFaults faults;
  // The last argument makes the fault lasting: it fails from the first match onward instead of
  // once, here on two different paths.
  faults.fail(Operation::open, 1, FailureKind::not_ready, "", true);
  EXPECT_TRUE(faults.check({Operation::open, "/a"}));
  EXPECT_TRUE(faults.check({Operation::open, "/b"}));
  faults.clear();
  EXPECT_FALSE(faults.check({Operation::open, "/c"}));
}

TEST(FakeHost, GivesDrivesOverAFreshDirectoryRemovedAfterwards) {
  // Declared outside the block so the path can still be tested after the FakeHost has been
  // destroyed.
  std::filesystem::path root;
  {
    FakeHost fake;
    root = fake.root();
    EXPECT_TRUE(std::filesystem::is_directory(root / "A"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "B"));
    EXPECT_EQ(fake.drives.default_dir(), root);
    // Drive letters are taken in either case, so 'a' leads to directory A.
    EXPECT_EQ(fake.drives.drive_dir('a'), root / "A");
    EXPECT_EQ(fake.drives.drive_dir('B'), root / "B");
    fake.write_file("B/X.P01", "abc");
    EXPECT_EQ(fake.read_file("B/X.P01"), "abc");
    EXPECT_FALSE(fake.read_file("B/Y.P01"));

    // The Host refers to the fake's own parts: what is printed through it shows on fake.screen,
    // and keys and times set on the fake are read back through it.
    Host host = fake.host();
    host.screen.print("HI");
    EXPECT_EQ(fake.screen.text_at(1, 1, 2), "HI");
    fake.input.key("7");
    EXPECT_EQ(host.keyboard.read_key(), "7");
    fake.clock.set({1990, 5, 6, 7, 8, 9});
    EXPECT_EQ(host.clock.now().year, 1990);
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(FakeHost, ADisketteTakenOutLeavesItsDriveNotReadyUntilPutBack) {
  FakeHost fake;
  fake.write_file("B/HOUSE.P01", "x");
  fake.take_out_diskette('b');
  try {
    fake.drives.open("B:HOUSE.P01", 255);
    ADD_FAILURE() << "drive B was ready";
  } catch (const HostFailure& f) {
    EXPECT_EQ(f.kind, FailureKind::not_ready);
  }
  EXPECT_TRUE(fake.drives.list("A:*.*").empty());  // the other drive is not touched
  // A prompt waits for a key; the diskette goes back in before the key is pressed.
  fake.input.then([&] { fake.put_back_diskette('B'); }).key(" ");
  EXPECT_EQ(fake.input.read_key(), " ");
  // Taking the diskette out hid the file without deleting it, so the listing shows it again.
  EXPECT_EQ(fake.drives.list("B:*.P01"), std::vector<std::string>{"HOUSE.P01"});
}

TEST(FakeHost, TwoHostsNeverShareADirectory) {
  // Both are alive at once, so neither could be reusing a directory the other had already removed.
  FakeHost a, b;
  EXPECT_NE(a.root(), b.root());
}

TEST(FakeHost, PutsBackTheFailureHandlerATestLeftInstalled) {
  struct Ignore : FailureHandler {
    void handle(const HostFailure&) override {}
  } ignore;
  FailureHandler* before = installed_failure_handler();
  {
    FakeHost fake;
    // Installed while the FakeHost is alive, so its destructor has to undo this. Otherwise the
    // pointer to the local `ignore` would remain after the test.
    install_failure_handler(&ignore);
  }
  EXPECT_EQ(installed_failure_handler(), before);
}

}  // namespace
}  // namespace quillet::platform
