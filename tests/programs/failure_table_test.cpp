// Both programs' failure tables walked row by row: kind and step to message, steadiness and
// where the program continues, without throwing.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "common/failure_rules.h"
#include "menu/conversion/conversion_engine.h"
#include "menu/failure_table.h"
#include "menu/menu_traits.h"
#include "plotter/engine/loader.h"
#include "plotter/failure_table.h"

namespace quillet {
namespace {

using platform::FailureKind;

// Turns a rule's continuation into text, so that rows can hold it as a string and a mismatch
// prints readably. Alternatives are tried in turn; the last, std::get, throws if the variant holds
// anything but a Place, so a new alternative needs its own branch before it.
template <typename Place>
std::string continuation_text(const Continuation<Place>& next) {
  if (std::holds_alternative<NotHandled>(next)) return "not handled";
  if (const FrameworkPlace* f = std::get_if<FrameworkPlace>(&next)) {
    // Two framework places are named and any other value reads as "esc cancelled", so a further
    // enumerator would be reported under that name until it gets its own text.
    return *f == FrameworkPlace::drawing_listing_ended     ? "template listing"
           : *f == FrameworkPlace::directory_listing_ended ? "end of listing"
                                                           : "esc cancelled";
  }
  // The number is the enumerator's value, and the place lambdas in both tests build the same form.
  // Change the wording here and there together, or every row that goes to a program place fails.
  return "place " + std::to_string(static_cast<int>(std::get<Place>(next)));
}

// One failure and the rule expected for it. A null step means the failure came outside any named
// step. An empty message is not the same as a null one: it expects a rule that matches and shows
// nothing, and the style, tidying and continuation are then still compared.
struct Case {
  const char* what;
  FailureKind kind;
  const Step* step;
  const char* message;  // nullptr: no rule matches
  MessageStyle style;
  bool tidies;
  std::string next;
};

// Looks up each row with find_rule and compares the rule's fields; nothing is thrown and no rule
// is carried out. Place and Context are deduced from the first argument, so the rules have to
// arrive as a std::span already.
template <typename Place, typename Context>
void walk(std::span<const FailureRule<Place, Context>> rules, std::span<const Case> cases) {
  for (const Case& c : cases) {
    const auto* rule = find_rule(rules, c.kind, c.step);
    if (c.message == nullptr) {
      EXPECT_EQ(rule, nullptr) << c.what;
      continue;
    }
    // Guards the dereferences below. A failed assertion returns from walk, so the remaining rows
    // of that table are not checked until the missing rule is back.
    ASSERT_NE(rule, nullptr) << c.what;
    EXPECT_EQ(rule->message, c.message) << c.what;
    EXPECT_EQ(rule->style, c.style) << c.what;
    // Only whether the rule has a tidy action is compared, not which one; the action itself is not
    // called.
    EXPECT_EQ(rule->tidy != nullptr, c.tidies) << c.what;
    EXPECT_EQ(continuation_text<Place>(rule->next), c.next) << c.what;
  }
}

// The same kind leads to different places depending on the step. A drive that is not ready ends a
// listing silently, sends a page row back to loading, returns to the glyph table with a message,
// and otherwise shows the message and goes to the support menu. No row here ends as "not handled",
// unlike the menu program's table.
TEST(PlotterFailureTable, EveryRow) {
  const auto place = [](plotter::Place p) {
    return "place " + std::to_string(static_cast<int>(p));
  };
  // Shared by the page row file and the text file: both silently go back to loading the page row,
  // after tidying. This holds for a drive out or an unreadable disk; a full disk at the same step
  // gets the blinking message and the support menu.
  const std::string load_again = place(plotter::Place::load_page_row);
  const std::string support_menu = place(plotter::Place::support_menu);
  const std::string glyphs_read = place(plotter::Place::glyph_table_read);
  // This text goes with the blinking style in each row that uses it, while the port, plotter and
  // disk #1 messages are steady.
  const char* const not_ready = "DISK NOT READY, CORRECT THEN RETRY";
  const char* const port_missing =
      "SPECIFIED COMM PORT UNAVAILABLE, USE OPTION 2 TO ENTER COMM PORT";
  const char* const plotter_off = "YOUR PLOTTER IS TURNED OFF OR IS NOT CONNECTED PROPERLY";
  // Rows with a null step, or with a step such as write_control_record that gets no treatment of
  // its own here, check the general rules. The others check that a rule for one step wins over
  // them: a device fault normally means the plotter is off, but when starting a program it gives
  // the disk message and no tidying.
  const Case cases[] = {
      {"empty data disk", FailureKind::file_not_found, &steps::list_drawing_files, "",
       MessageStyle::none, false, "end of listing"},
      {"listing, drive out", FailureKind::not_ready, &steps::list_drawing_files, "",
       MessageStyle::none, false, "end of listing"},
      {"listing, unreadable", FailureKind::media_error, &steps::list_drawing_files, "",
       MessageStyle::none, false, "end of listing"},
      {"page row, drive out", FailureKind::not_ready, &plotter::steps::open_page_row_file, "",
       MessageStyle::none, true, load_again},
      {"text file, unreadable", FailureKind::media_error, &plotter::steps::open_text_file, "",
       MessageStyle::none, true, load_again},
      {"page row, disk full", FailureKind::disk_full, &plotter::steps::open_page_row_file,
       not_ready, MessageStyle::blinking, true, support_menu},
      {"glyph table unreadable", FailureKind::media_error, &plotter::steps::read_glyph_table,
       not_ready, MessageStyle::blinking, false, glyphs_read},
      {"glyph table drive gone", FailureKind::not_ready, &plotter::steps::read_glyph_table,
       not_ready, MessageStyle::blinking, false, glyphs_read},
      {"glyph table bad name", FailureKind::bad_file_name, &plotter::steps::read_glyph_table,
       not_ready, MessageStyle::blinking, false, glyphs_read},
      {"menu program missing", FailureKind::file_not_found, &steps::start_program,
       "BE SURE DISK #1 IS IN THE DEFAULT DRIVE AND TRY AGAIN.", MessageStyle::steady, false,
       support_menu},
      {"program disk out", FailureKind::not_ready, &steps::start_program, not_ready,
       MessageStyle::blinking, true, support_menu},
      {"program disk unreadable", FailureKind::media_error, &steps::start_program, not_ready,
       MessageStyle::blinking, true, support_menu},
      {"exec refused", FailureKind::device_fault, &steps::start_program, not_ready,
       MessageStyle::blinking, false, support_menu},
      {"drive out elsewhere", FailureKind::not_ready, nullptr, not_ready, MessageStyle::blinking,
       true, support_menu},
      {"unreadable elsewhere", FailureKind::media_error, &steps::write_control_record, not_ready,
       MessageStyle::blinking, true, support_menu},
      {"port missing", FailureKind::device_unavailable, &plotter::steps::open_plotter_channel,
       port_missing, MessageStyle::steady, true, support_menu},
      {"port, plotter off", FailureKind::device_timeout, &plotter::steps::open_plotter_channel,
       plotter_off, MessageStyle::steady, true, support_menu},
      {"port, settings refused", FailureKind::device_fault, &plotter::steps::open_plotter_channel,
       plotter_off, MessageStyle::steady, true, support_menu},
      {"port, no permission", FailureKind::write_protected, &plotter::steps::open_plotter_channel,
       plotter_off, MessageStyle::steady, true, support_menu},
      {"no CTS while plotting", FailureKind::device_timeout, nullptr, plotter_off,
       MessageStyle::steady, true, support_menu},
      {"unplugged while plotting", FailureKind::device_fault, &plotter::steps::open_page_row_file,
       plotter_off, MessageStyle::steady, true, support_menu},
      {"disk full elsewhere", FailureKind::disk_full, nullptr, not_ready, MessageStyle::blinking,
       true, support_menu},
      {"bad name elsewhere", FailureKind::bad_file_name, nullptr, not_ready, MessageStyle::blinking,
       true, support_menu},
      {"file missing elsewhere", FailureKind::file_not_found, nullptr, not_ready,
       MessageStyle::blinking, true, support_menu},
  };
  walk(plotter::failure_rules(), std::span<const Case>(cases));
}

// Compared with the plotter program, a failed chain is silent here and goes back to the chaining
// step instead of showing a message, and a device fault while starting a program is not handled.
// Only the three conversion rows at the end expect tidying.
TEST(MenuFailureTable, EveryRow) {
  const auto place = [](menu::Place p) { return "place " + std::to_string(static_cast<int>(p)); };
  const std::string chain_ended = place(menu::Place::end_of_chaining_step);
  const std::string from_scratch = place(menu::Place::main_menu_from_scratch);
  // A step made up for this test, so only rules that are not tied to a particular step can match
  // it. The rows keep its address, so it has to live until walk returns.
  const Step elsewhere{"anything else the menu program does"};
  // Expected only for a full disk while the control record is written; a full disk at another step
  // is not handled, or has the conversion's own message. The write-protect text, by contrast,
  // applies at any step tried here, with or without one.
  const char* full = "DISK IN DEFAULT DRIVE FULL, CONTROL RECORD CAN NOT BE WRITTEN";
  const char* protect = "DISK IN DEFAULT DRIVE IS WRITE PROTECTED";
  const char* not_ready = "DISK NOT READY, CORRECT THEN RETRY";
  // The two conversion targets differ by what failed: running out of space while writing returns
  // to the conversion menu with a blinking message, while a drive that fails at opening leads
  // silently back to the open step.
  const std::string conversion_menu = place(menu::Place::conversion_menu);
  const std::string open_again = place(menu::Place::conversion_open);
  // A failed drawing listing continues with the templates, and a failed template listing ends the
  // directory, so one bad group does not hide the other. "Not handled" rows still expect a rule to
  // be found: its message is empty and its continuation says NotHandled. A bad file name shows the
  // split, being quiet in a listing and not handled elsewhere.
  const Case cases[] = {
      // A chain that cannot start goes back to the dispatch, which says so itself.
      {"chain, no program", FailureKind::file_not_found, &steps::start_program, "",
       MessageStyle::none, false, chain_ended},
      {"chain, drive out", FailureKind::not_ready, &steps::start_program, "", MessageStyle::none,
       false, chain_ended},
      {"chain, unreadable", FailureKind::media_error, &steps::start_program, "", MessageStyle::none,
       false, chain_ended},
      {"chain, out of memory", FailureKind::device_fault, &steps::start_program, "",
       MessageStyle::none, false, "not handled"},
      // Listings end quietly, whatever failed.
      {"drawings, empty disk", FailureKind::file_not_found, &steps::list_drawing_files, "",
       MessageStyle::none, false, "template listing"},
      {"drawings, drive out", FailureKind::not_ready, &steps::list_drawing_files, "",
       MessageStyle::none, false, "template listing"},
      {"drawings, no such drive", FailureKind::bad_file_name, &steps::list_drawing_files, "",
       MessageStyle::none, false, "template listing"},
      {"templates, unreadable", FailureKind::media_error, &steps::list_template_files, "",
       MessageStyle::none, false, "end of listing"},
      {"templates, no .DGM", FailureKind::file_not_found, &steps::list_template_files, "",
       MessageStyle::none, false, "end of listing"},
      {"templates, no such drive", FailureKind::bad_file_name, &steps::list_template_files, "",
       MessageStyle::none, false, "end of listing"},
      // The control record.
      {"CONTROL.REC, disk full", FailureKind::disk_full, &steps::write_control_record, full,
       MessageStyle::blinking, false, from_scratch},
      {"CONTROL.REC, write-protected", FailureKind::write_protected, &steps::write_control_record,
       protect, MessageStyle::blinking, false, from_scratch},
      {"CONTROL.REC, drive out", FailureKind::not_ready, &steps::write_control_record, not_ready,
       MessageStyle::blinking, false, from_scratch},
      {"CONTROL.REC, unreadable", FailureKind::media_error, &steps::write_control_record, not_ready,
       MessageStyle::blinking, false, from_scratch},
      // Elsewhere: the information files, the control record read.
      {"elsewhere, write-protected", FailureKind::write_protected, &elsewhere, protect,
       MessageStyle::blinking, false, from_scratch},
      {"no step, write-protected", FailureKind::write_protected, nullptr, protect,
       MessageStyle::blinking, false, from_scratch},
      {"elsewhere, drive out", FailureKind::not_ready, &elsewhere, not_ready,
       MessageStyle::blinking, false, from_scratch},
      {"no step, unreadable", FailureKind::media_error, nullptr, not_ready, MessageStyle::blinking,
       false, from_scratch},
      // Anything else ends the program with a report.
      {"elsewhere, disk full", FailureKind::disk_full, &elsewhere, "", MessageStyle::none, false,
       "not handled"},
      {"elsewhere, file not found", FailureKind::file_not_found, &elsewhere, "", MessageStyle::none,
       false, "not handled"},
      {"a bad name", FailureKind::bad_file_name, nullptr, "", MessageStyle::none, false,
       "not handled"},
      {"a device", FailureKind::device_unavailable, nullptr, "", MessageStyle::none, false,
       "not handled"},
      {"a device timeout", FailureKind::device_timeout, &elsewhere, "", MessageStyle::none, false,
       "not handled"},
      // The file conversion's rows.
      {"disk full writing a converted file", FailureKind::disk_full,
       &menu::conversion_steps::write_converted_file, "OUT OF DISK SPACE WRITING CONVERTED FILE",
       MessageStyle::blinking, true, conversion_menu},
      {"drive out when the file to convert is opened", FailureKind::not_ready,
       &menu::conversion_steps::open_file_to_convert, "", MessageStyle::none, true, open_again},
      {"unreadable when the file to convert is opened", FailureKind::media_error,
       &menu::conversion_steps::open_file_to_convert, "", MessageStyle::none, true, open_again},
  };
  walk(menu::failure_rules(), std::span<const Case>(cases));
}

// Only option 6 is tried with different kinds: 1 and 2 list drawings, 3 and 4 list templates. The
// other options are called with kind 0, and option 2 alone lists both groups.
TEST(MenuListing, ByMainMenuOption) {
  const struct {
    int option, kind;
    const ListingPlan* plan;
  } cases[] = {
      {2, 0, &listing::drawings_and_templates},
      {3, 0, &listing::drawings},
      {4, 0, &listing::templates},
      {6, 1, &listing::drawings},
      {6, 2, &listing::drawings},
      {6, 3, &listing::templates},
      {6, 4, &listing::templates},
      {7, 0, &listing::drawings},
  };
  for (const auto& c : cases) {
    // Compares addresses, not contents: the plan returned has to use the very groups of the named
    // plan, so a separate list with equal entries would fail.
    EXPECT_EQ(menu::listing_for_option(c.option, c.kind).groups.data(), c.plan->groups.data())
        << "option " << c.option << " kind " << c.kind;
  }
}

}  // namespace
}  // namespace quillet
