// Fuzz target: any bytes as an information file, loaded by the page view of the information
// viewer and paged with keys and touches; then loaded once more on a default drive that fails
// one step of the read (fuzz/fault_plan.h).
//
// Input: byte 0 says how many paging events come (0-15), one byte each (F, B, f, PgDn, PgUp,
// Enter, Esc, a letter, a touch on rows 22-24 with the column from the next byte, a touch
// elsewhere); R ends the script. Byte 1 picks the menu the view returns to. The rest is the file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/program.h"
#include "fuzz/fault_plan.h"
#include "fuzz/fuzz_support.h"
#include "menu/failure_table.h"
#include "menu/menu_program.h"
#include "menu/screens.h"
#include "platform/fake/fake_host.h"
#include "platform/keys.h"

using namespace quillet;
using namespace quillet::menu;
using quillet::fuzz::check;

namespace {

constexpr std::size_t record_length = 67;
constexpr int lines = InformationState::lines_per_page;
constexpr int width = InformationState::line_width;
constexpr int most_pages = 96;
constexpr std::string_view file_name = "INFO3.TXT";

// The pages the file holds, read here independently of the loader: 67-byte records (a short
// last part filled with blanks), 65 characters of each, 17 to a page, at most 96 pages.
struct Expected {
  std::vector<std::string> pages;  // pages[0] is page 1
  bool too_large = false;
};

Expected expected_pages(std::string_view file) {
  Expected e;
  const std::size_t records = (file.size() + record_length - 1) / record_length;
  for (std::size_t r = 0; r < records; ++r) {
    if (r % lines == 0) {
      if (e.pages.size() == most_pages) {
        e.too_large = true;
        break;
      }
      e.pages.emplace_back();
    }
    std::string line(file.substr(r * record_length, width));
    line.resize(width, ' ');
    e.pages.back() += line;
  }
  // A 96th page read whole or in part is "too large" as well: the count passed 95.
  if (e.pages.size() == most_pages) e.too_large = true;
  return e;
}

// A fake host and the menu program on it, for one load.
struct Run {
  platform::FakeHost fake;
  std::unique_ptr<MenuProgram> program;
  Run() {
    program = std::make_unique<MenuProgram>(fake.host(), "", MenuOptions{[] { return 1; }});
  }
};

// The page on the screen is the current page of the store, line by line from row 5, column 8,
// the rows after its last line blank.
void check_page_shown(const Run& run, const Expected& e) {
  const InformationState& info = run.program->info;
  check(info.current_page >= 1 && info.current_page <= info.page_count,
        "the current page is outside the pages loaded");
  const std::string& text = e.pages[static_cast<std::size_t>(info.current_page - 1)];
  for (int i = 0; i < lines; ++i) {
    const std::size_t from = static_cast<std::size_t>(i * width);
    const std::string want =
        from < text.size() ? text.substr(from, width) : std::string(width, ' ');
    const std::string shown = run.fake.screen.text_at(5 + i, 8, width);
    check(shown == want, "a page line on the screen is not the file's", shown);
  }
}

void play(fuzz::InputReader& in, platform::ScriptedInput& input, int count,
          const std::function<void()>& after_each) {
  for (int i = 0; i < count; ++i) {
    const std::uint8_t b = in.byte();
    switch (b % 10) {
      case 0:
        input.key("F");
        break;
      case 1:
        input.key("B");
        break;
      case 2:
        input.key(b & 0x10 ? "f" : "b");
        break;
      case 3:
        input.key(platform::key::page_down);
        break;
      case 4:
        input.key(platform::key::page_up);
        break;
      case 5:
        input.key(platform::key::enter);
        break;
      case 6:
        input.key(platform::key::esc);
        break;
      case 7:
        input.key(platform::KeyText(1, static_cast<char>(b)));
        break;
      case 8:
        // Rows 22-24 at column 1-30: B, F and R areas and the gaps between them; R (14-29)
        // would end the view early, so it is left to the end.
        input.touch(22 + b / 10 % 3, 1 + in.byte() % 13);
        break;
      default:
        input.touch(1 + in.byte() % 21, 1 + b / 10 % 80);
        break;
    }
    input.wait_seconds(b / 32);
    input.then(after_each);
  }
  input.key("R");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::temporary_files_in_memory();
  fuzz::InputReader in(data, size);
  const int events = in.byte() % 16;
  const std::uint8_t options = in.byte();
  Expected e;
  std::string file;
  {
    Run run;
    MenuProgram& p = *run.program;
    p.info.file_name = file_name;
    p.info.title = "ENTERING A DRAWING";
    p.held_choice = static_cast<std::int16_t>(1 + options % 2);
    p.info.paging_key = options & 4 ? "F" : "";
    FailureContext context{p.fw};
    RuleHandler<Place, FailureContext> handler(failure_rules(), p.fw, context);
    const platform::ScopedFailureHandler installed(&handler);

    // The first read of the paging loop finds page 1 shown, and every event's check the page
    // it left.
    run.fake.input.then([&] { check_page_shown(run, e); });
    play(in, run.fake.input, events, [&] { check_page_shown(run, e); });
    // The file is what follows the events.
    file = in.rest();
    e = expected_pages(file);
    run.fake.write_file(file_name, file);
    bool shown;
    try {
      shown = information_page_view(p);
    } catch (const platform::ScriptExhausted&) {
      fuzz::broken("the page view did not end at R");
    } catch (const platform::SpinDetected& s) {
      fuzz::broken("the page view spins", s.what);
    } catch (const ContinueAt<Place>&) {
      fuzz::broken("the page view of a readable file left for another place");
    }
    check(shown == !e.pages.empty(), "the page view and the file disagree on whether it has pages");
    if (!shown) {
      check(p.info.missing_file, "a file without pages is not marked missing");
      check(p.info.page_count == 0, "a file without pages has a page count");
    } else {
      check(p.info.page_count == 0 && p.info.pages[1].empty(), "R leaves the page store filled");
      check(p.info.title.empty() && p.info.paging_key.empty(), "R leaves the title or key");
    }
    check(p.info.too_large == e.too_large, "the too-large flag is not the file's size");
  }

  // A read failure while loading: the rules show their message on a fresh main menu (not
  // ready, a bad disk, write protection) or the failure goes on (a full disk is no read's
  // failure, so no rule takes it); a fault the load never reaches loads the same pages.
  {
    Run run;
    run.fake.write_file(file_name, file);
    MenuProgram& p = *run.program;
    p.info.file_name = file_name;
    p.info.title = "ENTERING A DRAWING";
    const fuzz::FaultPlan plan =
        fuzz::fault_plan(file, {platform::Operation::open, platform::Operation::read});
    run.fake.faults.fail(plan.op, plan.nth, plan.kind, std::string(file_name));
    FailureContext context{p.fw};
    RuleHandler<Place, FailureContext> handler(failure_rules(), p.fw, context);
    const platform::ScopedFailureHandler installed(&handler);
    run.fake.input.then([&] {
      check(static_cast<std::size_t>(p.info.page_count) == e.pages.size(),
            "a load the fault never reached has another page count");
      for (std::size_t i = 0; i < e.pages.size(); ++i) {
        check(p.info.pages[i + 1] == e.pages[i], "a load the fault never reached differs");
      }
    });
    run.fake.input.key("R");
    try {
      (void)information_page_view(p);
    } catch (const ContinueAt<Place>& jump) {
      check(jump.place == Place::main_menu_from_scratch,
            "a failed load goes elsewhere than the main menu from scratch");
      check(plan.kind != platform::FailureKind::disk_full, "a rule took a full disk on a read");
    } catch (const platform::HostFailure& f) {
      check(f.kind == plan.kind && f.kind == platform::FailureKind::disk_full,
            "a failure other than the injected one, or one the rules should take",
            platform::describe(f));
    } catch (const platform::ScriptExhausted&) {
      fuzz::broken("the page view did not end at R after a fault it never met");
    }
  }
  return 0;
}
