// Reporting host failures to the installed handler.
#include "platform/failure.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quillet::platform {
namespace {

// What a program's handler throws to leave the failed operation.
struct Jumped {
  int where;
};

// Keeps a copy of each failure handed to it. With `jump` true, handle() leaves by throwing Jumped;
// with false it returns normally, which gives the tests both ways a handler can end.
class Recorder : public FailureHandler {
 public:
  explicit Recorder(bool jump) : jump_(jump) {}
  void handle(const HostFailure& f) override {
    // Stored before the throw, so a test can still count the failure after the jump has left
    // handle().
    seen.push_back(f);
    if (jump_) throw Jumped{7};
  }
  std::vector<HostFailure> seen;

 private:
  bool jump_;
};

// Leaves the handler as it found it.
class FailureReport : public ::testing::Test {
 protected:
  // The install call gives back the handler it displaces. Starting from nullptr makes every test
  // independent of what was installed before.
  void SetUp() override { before_ = install_failure_handler(nullptr); }
  // The tests install a Recorder that is a local variable, so the pointer must be replaced here or
  // it would outlive its object.
  void TearDown() override { install_failure_handler(before_); }
  FailureHandler* before_ = nullptr;
};

TEST_F(FailureReport, WithoutHandlerTheFailureIsThrown) {
  try {
    report_failure({FailureKind::disk_full, Operation::write, "/x/CONTROL.REC", 28});
    FAIL() << "report_failure returned";
  } catch (const HostFailure& f) {
    EXPECT_EQ(f.kind, FailureKind::disk_full);
    EXPECT_EQ(f.op, Operation::write);
    EXPECT_EQ(f.path, "/x/CONTROL.REC");
    EXPECT_EQ(f.error_number, 28);
  }
}

TEST_F(FailureReport, HandlerRunsAtTheFailureAndItsJumpGoesThrough) {
  Recorder r(true);
  EXPECT_EQ(install_failure_handler(&r), nullptr);
  EXPECT_EQ(installed_failure_handler(), &r);
  try {
    report_failure({FailureKind::not_ready, Operation::open, "B:", 0});
    FAIL() << "report_failure returned";
  } catch (const Jumped& jump) {
    EXPECT_EQ(jump.where, 7);
  }
  // An ASSERT, because the next line indexes the vector.
  ASSERT_EQ(r.seen.size(), 1u);
  EXPECT_EQ(r.seen[0].kind, FailureKind::not_ready);
}

TEST_F(FailureReport, HandlerThatReturnsStillEndsTheOperation) {
  Recorder r(false);
  install_failure_handler(&r);
  // The handler returned, so the failure is thrown as HostFailure, just as it is when no handler
  // is installed.
  EXPECT_THROW(report_failure({FailureKind::media_error, Operation::read, "f", 5}), HostFailure);
  EXPECT_EQ(r.seen.size(), 1u);
  EXPECT_EQ(install_failure_handler(nullptr), &r);
}

TEST(FailureNames, AreDistinctAndDescribeNamesTheParts) {
  std::set<std::string> kinds;
  // Casting a running integer relies on the enumerators being contiguous from 0 with device_fault
  // last. Nine values go in, so two kinds sharing a name would leave only 8 in the set.
  for (int k = 0; k <= static_cast<int>(FailureKind::device_fault); ++k) {
    kinds.insert(to_string(static_cast<FailureKind>(k)));
  }
  EXPECT_EQ(kinds.size(), 9u);
  std::set<std::string> ops;
  for (int o = 0; o <= static_cast<int>(Operation::send); ++o) {
    ops.insert(to_string(static_cast<Operation>(o)));
  }
  EXPECT_EQ(ops.size(), 10u);
  EXPECT_EQ(describe({FailureKind::disk_full, Operation::write, "/d/X.P01", 28}),
            "disk_full during write of /d/X.P01 (errno 28)");
}

}  // namespace
}  // namespace quillet::platform
