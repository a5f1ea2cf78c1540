// The menu program on a fake host: run it over a script of keys and touches, read its screen,
// its control record and its chains.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "menu/failure_table.h"
#include "menu/menu_program.h"
#include "platform/failure.h"
#include "platform/fake/fake_host.h"
#include "platform/pc_charset.h"
#include "tests/support/screen_golden.h"

namespace quillet::menu::testing {

// Compares the screen with tests/menu/golden/<name>.txt, whose first line is `what`.
inline ::testing::AssertionResult matches_golden(const platform::TextScreen& screen,
                                                 const std::string& name, const std::string& what) {
  return golden::screen_matches(screen, "tests/menu/golden/" + name + ".txt", what);
}

// A control record of 31 characters from its fields (each blank-filled or cut to its width).
inline std::string control_record(
    std::string name, std::string template_name, std::string printer = std::string(2, '\0'),
    std::string drawing_drive = "B:", std::string template_drive = "B:",
    std::string plotter = std::string(2, '\0'), std::string colour = std::string(1, '\0'),
    std::string reserved = std::string(1, '\0'), std::string port = "1") {
  auto fit = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  return fit(name, 8) + "0199" + fit(template_name, 8) + fit(printer, 2) + fit(drawing_drive, 2) +
         fit(template_drive, 2) + fit(plotter, 2) + fit(colour, 1) + fit(reserved, 1) +
         fit(port, 1);
}

class MenuFixture : public ::testing::Test {
 protected:
  platform::FakeHost fake;
  platform::ScriptedInput& input = fake.input;
  platform::TextScreen& screen = fake.screen;
  std::int64_t free_memory = 654321;
  std::unique_ptr<MenuProgram> program;
  std::optional<platform::HostFailure> unhandled;

  // Runs the program from its start with `common` until it ends ("ended"), until the script
  // runs out while it waits ("waiting"), or until a failure no rule takes ends it ("failed").
  std::string run(const std::string& common = "") {
    program = std::make_unique<MenuProgram>(fake.host(), common,
                                            MenuOptions{[this] { return free_memory; }});
    FailureContext context{program->fw, &program->conversion};
    RuleHandler<Place, FailureContext> handler(failure_rules(), program->fw, context);
    platform::ScopedFailureHandler installed(&handler);
    try {
      menu::run(*program);
      return "ended";
    } catch (const platform::ScriptExhausted&) {
      return "waiting";
    } catch (const platform::HostFailure& failure) {
      unhandled = failure;
      return "failed";
    }
  }

  // Runs `check` once the program has acted on everything scripted before it and waits again
  // (a check right after a key would run at the poll of the pen that follows the key).
  void once_waiting(std::function<void()> check) {
    input.wait_seconds(0);
    input.then(std::move(check));
  }

  // The screen's text as UTF-8 (the full block shows as U+2588).
  std::string text(int row, int col, int count) const {
    return platform::pc_text_to_utf8(screen.text_at(row, col, count));
  }
  std::string row(int r) const { return platform::pc_text_to_utf8(screen.row_text(r)); }
  // The message line's text from column 13, without its trailing blanks.
  std::string message() const {
    std::string m = text(24, 13, 67);
    m.erase(m.find_last_not_of(' ') + 1);
    return m;
  }
  bool message_blinks() const { return screen.cell(24, 13).blink; }

  // Record 1 of CONTROL.REC, positions 1-31 ("" when there is no file).
  std::string saved_record() const {
    const auto file = fake.read_file("CONTROL.REC");
    return file ? file->substr(0, 31) : std::string();
  }
  void write_control_file(const std::string& record31) const {
    std::string record = record31;
    record.resize(128, '\0');
    fake.write_file("CONTROL.REC", record);
  }
  std::string dump() const { return fake.screen_dump(); }
};

}  // namespace quillet::menu::testing
