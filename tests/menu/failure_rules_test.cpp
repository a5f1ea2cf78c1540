// The menu program's failure rules walked row by row (kind and step to message, style and
// continuation) without throwing.
#include "menu/menu_failure_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace quillet::menu {
namespace {

using platform::FailureKind;

// Flattens the variant in `rule->next` into one phrase, so that a row of the table below can give
// its expected continuation as plain text whichever alternative the rule holds. A null rule gets a
// text of its own instead of being dereferenced.
std::string continuation(const MenuRule* rule) {
  if (rule == nullptr) return "no rule";
  if (std::holds_alternative<NotHandled>(rule->next)) return "report and end";
  if (const FrameworkPlace* f = std::get_if<FrameworkPlace>(&rule->next)) {
    // Only `drawing_listing_ended` is told apart here; any other FrameworkPlace reads as "end of
    // the listing".
    return *f == FrameworkPlace::drawing_listing_ended ? "template listing" : "end of the listing";
  }
  // With the other two alternatives ruled out above, a Place is expected here; std::get throws
  // std::bad_variant_access if the variant holds something else.
  switch (std::get<Place>(rule->next)) {
    case Place::end_of_chaining_step:
      return "end of the chaining step";
    case Place::main_menu_from_scratch:
      return "main menu from scratch";
    // No row expects this text, so a rule that leads to a Place not named above fails its
    // comparison.
    default:
      return "another place";
  }
}

// A step with a name that is none of the `steps::` constants. Rows use it beside nullptr, which
// stands for a failure during no step at all.
const Step elsewhere{"anything else the menu program does"};

// Looks each pair of kind and step up with find_rule and compares the message, style and
// continuation of the rule found. The step can change the outcome for one kind: disk_full gives a
// blinking message and the main menu during write_control_record, but "report and end" during
// `elsewhere`.
TEST(MenuFailureRules, EveryKindDuringEveryStepFindsItsRow) {
  const struct {
    FailureKind kind;
    const Step* step;
    const char* message;
    MessageStyle style;
    // Has to be spelled exactly as continuation() returns it.
    const char* next;
  } cases[] = {
      // A chain that cannot start goes back to the dispatch, which says so itself.
      {FailureKind::file_not_found, &steps::start_program, "", MessageStyle::none,
       "end of the chaining step"},
      {FailureKind::not_ready, &steps::start_program, "", MessageStyle::none,
       "end of the chaining step"},
      {FailureKind::media_error, &steps::start_program, "", MessageStyle::none,
       "end of the chaining step"},
      {FailureKind::device_fault, &steps::start_program, "", MessageStyle::none, "report and end"},
      // Listings end quietly, whatever failed.
      {FailureKind::not_ready, &steps::list_drawing_files, "", MessageStyle::none,
       "template listing"},
      {FailureKind::media_error, &steps::list_template_files, "", MessageStyle::none,
       "end of the listing"},
      {FailureKind::file_not_found, &steps::list_template_files, "", MessageStyle::none,
       "end of the listing"},
      {FailureKind::bad_file_name, &steps::list_drawing_files, "", MessageStyle::none,
       "template listing"},
      {FailureKind::write_protected, &steps::list_template_files, "", MessageStyle::none,
       "end of the listing"},
      // The control record.
      {FailureKind::disk_full, &steps::write_control_record,
       "DISK IN DEFAULT DRIVE FULL, CONTROL RECORD CAN NOT BE WRITTEN", MessageStyle::blinking,
       "main menu from scratch"},
      {FailureKind::write_protected, &steps::write_control_record,
       "DISK IN DEFAULT DRIVE IS WRITE PROTECTED", MessageStyle::blinking,
       "main menu from scratch"},
      {FailureKind::not_ready, &steps::write_control_record, "DISK NOT READY, CORRECT THEN RETRY",
       MessageStyle::blinking, "main menu from scratch"},
      {FailureKind::media_error, &steps::write_control_record, "DISK NOT READY, CORRECT THEN RETRY",
       MessageStyle::blinking, "main menu from scratch"},
      {FailureKind::file_not_found, &steps::write_control_record, "", MessageStyle::none,
       "report and end"},
      // Elsewhere (the information files).
      {FailureKind::write_protected, &elsewhere, "DISK IN DEFAULT DRIVE IS WRITE PROTECTED",
       MessageStyle::blinking, "main menu from scratch"},
      {FailureKind::write_protected, nullptr, "DISK IN DEFAULT DRIVE IS WRITE PROTECTED",
       MessageStyle::blinking, "main menu from scratch"},
      {FailureKind::not_ready, &elsewhere, "DISK NOT READY, CORRECT THEN RETRY",
       MessageStyle::blinking, "main menu from scratch"},
      {FailureKind::media_error, nullptr, "DISK NOT READY, CORRECT THEN RETRY",
       MessageStyle::blinking, "main menu from scratch"},
      {FailureKind::disk_full, &elsewhere, "", MessageStyle::none, "report and end"},
      {FailureKind::file_not_found, &elsewhere, "", MessageStyle::none, "report and end"},
      {FailureKind::bad_file_name, nullptr, "", MessageStyle::none, "report and end"},
      {FailureKind::device_unavailable, nullptr, "", MessageStyle::none, "report and end"},
      {FailureKind::device_timeout, &elsewhere, "", MessageStyle::none, "report and end"},
  };
  for (const auto& c : cases) {
    // The step may be null, so its name is read only when there is one.
    SCOPED_TRACE(std::string(platform::to_string(c.kind)) + " during " +
                 (c.step ? std::string(c.step->name) : "no step"));
    const MenuRule* rule = find_rule(menu_failure_rules(), c.kind, c.step);
    // Must come before the checks below, which dereference the rule; a failure here also ends the
    // test, leaving later rows unchecked.
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->message, c.message);
    EXPECT_EQ(rule->style, c.style);
    EXPECT_EQ(continuation(rule), c.next);
  }
}

// Checks what makes the last row a catch-all: it names no step, its continuation is NotHandled and
// its set holds each kind tried.
TEST(MenuFailureRules, TheLastRowTakesEveryFailureTheOthersLeave) {
  const auto rules = menu_failure_rules();
  const MenuRule& last = rules.back();
  EXPECT_EQ(last.step, nullptr);
  EXPECT_TRUE(std::holds_alternative<NotHandled>(last.next));
  // Walks the enum by value from 0 up to device_fault, so a kind numbered after device_fault would
  // go untested unless this bound moves with it.
  for (int k = 0; k <= static_cast<int>(FailureKind::device_fault); ++k) {
    EXPECT_TRUE(last.kinds.contains(static_cast<FailureKind>(k)));
  }
}

}  // namespace
}  // namespace quillet::menu
