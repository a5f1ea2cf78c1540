// The program skeleton: the top loop, places owned inside a routine, and the failure rules.
#include "common/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure_rules.h"
#include "platform/fake/fake_host.h"
#include "tests/common/test_traits.h"

namespace quillet {
namespace {

enum class PlaceA { first, second, retry, end };
[[maybe_unused]] constexpr bool is_place_enum(PlaceA) { return true; }
enum class PlaceB { somewhere };
[[maybe_unused]] constexpr bool is_place_enum(PlaceB) { return true; }

TEST(RunProgram, GoesToReturnedAndThrownPlacesUntilTheEnd) {
  std::vector<PlaceA> visited;
  run_program(PlaceA::first, PlaceA::end, [&](PlaceA at) {
    visited.push_back(at);
    if (at == PlaceA::first) continue_at(PlaceA::second);  // thrown from deep inside a screen
    return at == PlaceA::second ? PlaceA::retry : PlaceA::end;
  });
  EXPECT_EQ(visited, (std::vector<PlaceA>{PlaceA::first, PlaceA::second, PlaceA::retry}));
}

TEST(RunProgram, APlaceOfAnotherProgramIsNotCaught) {
  EXPECT_THROW(run_program(PlaceA::first, PlaceA::end,
                           [](PlaceA) -> PlaceA { continue_at(PlaceB::somewhere); }),
               ContinueAt<PlaceB>);
}

TEST(LandsAt, RunsTheBodyAgainForItsPlaceOnly) {
  int runs = 0;
  const int result = lands_at(PlaceA::retry, [&] {
    if (++runs < 3) continue_at(PlaceA::retry);
    return runs * 10;
  });
  EXPECT_EQ(result, 30);
  EXPECT_THROW(lands_at(PlaceA::retry, [] { continue_at(PlaceA::second); }), ContinueAt<PlaceA>);
}

TEST(ContinuesAfter, AbandonsTheRestOfTheBody) {
  std::string done;
  EXPECT_FALSE(continues_after(PlaceA::retry, [&] {
    done += "a";
    continue_at(PlaceA::retry);
  }));
  EXPECT_TRUE(continues_after(PlaceA::retry, [&] { done += "b"; }));
  EXPECT_EQ(done, "ab");
  EXPECT_THROW(continues_after(PlaceA::retry, [] { continue_at(PlaceA::end); }),
               ContinueAt<PlaceA>);
}

struct Tidied {
  std::string path;
};

const Step step_one{"step one"};
const Step step_two{"step two"};

using platform::FailureKind;
using Rule = FailureRule<PlaceA, Tidied>;
const Rule rules[] = {
    {{FailureKind::disk_full},
     &step_one,
     "FULL",
     MessageStyle::steady,
     [](Tidied& t, const platform::HostFailure& f) { t.path = f.path; },
     PlaceA::second},
    {{FailureKind::not_ready},
     &step_two,
     {},
     MessageStyle::none,
     nullptr,
     FrameworkPlace::directory_listing_ended},
    {{FailureKind::not_ready, FailureKind::media_error},
     nullptr,
     "NOT READY",
     MessageStyle::blinking,
     nullptr,
     PlaceA::first},
    {KindSet::any(), nullptr, {}, MessageStyle::none, nullptr, NotHandled{}},
};

TEST(FailureRules, TheFirstMatchingRuleApplies) {
  const auto index = [](FailureKind kind, const Step* step) {
    return find_rule<PlaceA, Tidied>(rules, kind, step) - rules;
  };
  EXPECT_EQ(index(FailureKind::disk_full, &step_one), 0);
  EXPECT_EQ(index(FailureKind::disk_full, &step_two), 3);  // the step tells rules apart
  EXPECT_EQ(index(FailureKind::not_ready, &step_two), 1);
  EXPECT_EQ(index(FailureKind::not_ready, &step_one), 2);  // "elsewhere"
  EXPECT_EQ(index(FailureKind::media_error, nullptr), 2);
  EXPECT_EQ(index(FailureKind::device_fault, nullptr), 3);
}

TEST(FailureRules, TheHandlerSetsTheMessageTidiesAndContinues) {
  platform::FakeHost fake;
  Framework fw{fake.host(), traits_of(ProgramKind::menu)};
  Tidied tidied;
  RuleHandler<PlaceA, Tidied> handler(rules, fw, tidied);
  const platform::ScopedFailureHandler installed(&handler);

  const platform::HostFailure full{FailureKind::disk_full, platform::Operation::write, "/d/X", 28};
  try {
    const DuringStep during(step_one);
    platform::report_failure(full);
    FAIL() << "report_failure returned";
  } catch (const ContinueAt<PlaceA>& jump) {
    EXPECT_EQ(jump.place, PlaceA::second);
  }
  EXPECT_EQ(fw.pending_message(), "FULL");
  EXPECT_EQ(fw.message_colour(), 7);
  EXPECT_EQ(tidied.path, "/d/X");
  EXPECT_EQ(current_step(), nullptr);  // the step ended with its scope

  fw.clear_message();
  {
    const DuringStep outer(step_one);
    const DuringStep inner(step_two);  // the innermost step counts
    EXPECT_THROW(platform::report_failure({FailureKind::not_ready, platform::Operation::list, ""}),
                 ContinueAt<FrameworkPlace>);
  }
  EXPECT_EQ(fw.pending_message(), "");

  // Not handled: the failure goes on as a thrown HostFailure.
  EXPECT_THROW(platform::report_failure({FailureKind::device_fault, platform::Operation::send, ""}),
               platform::HostFailure);
}

}  // namespace
}  // namespace quillet
