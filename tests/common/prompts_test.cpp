// Tests of the shared prompts: the Esc confirmation, the Esc cancel and the program-disk prompt.
#include "common/prompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/framework.h"
#include "common/program.h"
#include "platform/fake/fake_host.h"
#include "prompt_outcome.h"
#include "tests/common/test_traits.h"

namespace quillet {
namespace {

using platform::KeyText;
namespace key = platform::key;

// Runs confirm_or_cancel, cancel_on_esc and wait_for_program_disk against a fake host: the tests
// script keys and touches, run a prompt, often through outcome(), and read what it left on the
// fake screen. The hook that make() installs counts the cancel and leaves by exception, which
// outcome() turns into "cancelled"; a script that runs out becomes "waiting". Input, screen and
// cancel count belong to the fixture and carry over between the frameworks a test makes, so a
// table case must use up its script before the next one starts.
enum class TestPlace { cancelled };
[[maybe_unused]] constexpr bool is_place_enum(TestPlace) { return true; }

// One scripted event: a key, or a touch when key is null.
struct Event {
  // Only tested for null: k() sets a non-null text and t() a null one, and script() sends the key
  // field, not this text.
  const char* key_text;
  KeyText key;
  int row = 0, col = 0;
};
Event k(const KeyText& text) { return {"", text}; }
Event t(int row, int col) { return {nullptr, {}, row, col}; }

class PromptsTest : public ::testing::Test {
 protected:
  platform::FakeHost fake;
  // A reference into fake, so fake has to be declared before it.
  platform::TextScreen& screen = fake.screen;
  int cancels = 0;

  // The hook captures the fixture, so the framework must not outlive the test.
  Framework make(ProgramKind kind) {
    Framework fw{fake.host(), traits_of(kind)};
    fw.set_esc_cancel([this] {
      // Counts first, because continue_at leaves by exception and nothing after it runs.
      ++cancels;
      continue_at(TestPlace::cancelled);
    });
    return fw;
  }
  void script(std::initializer_list<Event> events) {
    for (const Event& e : events) {
      if (e.key_text) {
        fake.input.key(e.key);
      } else {
        fake.input.touch(e.row, e.col);
      }
    }
  }
  // The qualifier is needed: a bare fill_screen would find this member again. Here testing means
  // quillet::testing, so gtest's own namespace is written ::testing.
  void fill_screen(char c) { testing::fill_screen(screen, c); }
  // Runs `body`: "returned", "cancelled" or "waiting" (the script ran out first).
  std::string outcome(const std::function<void()>& body) {
    return testing::outcome_of(body, TestPlace::cancelled);
  }
};

// The touches sit on both sides of the edges: columns 2 and 6 continue, 7 and 11 cancel, and
// columns 1 and 12 and rows 20 and 23 are ignored.
TEST_F(PromptsTest, ConfirmOrCancelAnswersKeysAndTouches) {
  const struct {
    const char* what;
    // Holds no events itself; the braces in the table keep the array behind it alive as long as
    // cases.
    std::initializer_list<Event> events;
    const char* outcome;
  } cases[] = {
      {"Esc", {k(key::esc)}, "cancelled"},
      {"Enter", {k(key::enter)}, "returned"},
      {"a letter", {k("x")}, "returned"},
      {"F1", {k(key::f1)}, "returned"},
      {"Right arrow", {k(key::right)}, "returned"},
      {"touch row 22 col 9", {t(22, 9)}, "cancelled"},
      {"touch row 21 col 7", {t(21, 7)}, "cancelled"},
      {"touch row 22 col 11", {t(22, 11)}, "cancelled"},
      {"touch row 21 col 4", {t(21, 4)}, "returned"},
      {"touch row 22 col 2", {t(22, 2)}, "returned"},
      {"touch row 21 col 6", {t(21, 6)}, "returned"},
      {"touch row 22 col 40", {t(22, 40)}, "waiting"},
      {"touch row 22 col 1", {t(22, 1)}, "waiting"},
      {"touch row 22 col 12", {t(22, 12)}, "waiting"},
      {"touch row 23 col 9", {t(23, 9)}, "waiting"},
      {"touch row 20 col 4", {t(20, 4)}, "waiting"},
      {"ignored touch, then Esc", {t(22, 40), k(key::esc)}, "cancelled"},
      // A key read in the same poll as an ignored touch is dropped with it.
      {"key with ignored touch", {k("x"), t(22, 40)}, "waiting"},
      {"key with ignored touch, then touch", {k("x"), t(22, 40), t(22, 9)}, "cancelled"},
      // The touch decides when a key came in the same poll.
      {"Esc with continue touch", {k(key::esc), t(21, 3)}, "returned"},
      {"Enter with cancel touch", {k(key::enter), t(21, 8)}, "cancelled"},
  };
  for (const auto& c : cases) {
    Framework fw = make(ProgramKind::plotter);
    // Events left over from one case would answer the prompt of the next.
    ASSERT_TRUE(fake.input.exhausted());
    script(c.events);
    fill_screen('X');
    EXPECT_EQ(outcome([&] { confirm_or_cancel(fw); }), c.outcome) << c.what;
    const std::string prompt =
        std::string(1, '\xDB') + " PRESS Esc TO CANCEL OR ANY OTHER KEY TO CONTINUE";
    if (std::string(c.outcome) == "returned") {
      // Continuing blanks columns 3 to 79 only, so the X in columns 1, 2 and 80 must survive.
      EXPECT_EQ(screen.text_at(22, 1, 80), "XX" + std::string(77, ' ') + "X") << c.what;
    } else {
      // The prompt stays after a cancel or while waiting: its 50 characters and 27 blanks fill
      // columns 3 to 79.
      EXPECT_EQ(screen.text_at(22, 3, 78), prompt + std::string(77 - prompt.size(), ' ') + "X")
          << c.what;
    }
  }
}

TEST_F(PromptsTest, MenuConfirmRemovesTheF2PromptUntilAListing) {
  for (bool listed : {false, true}) {
    for (ProgramKind kind : {ProgramKind::menu, ProgramKind::plotter}) {
      Framework fw = make(kind);
      fw.set_directory_listed(listed);
      fill_screen('X');
      fake.input.key(key::enter);
      confirm_or_cancel(fw);
      const bool removed = kind == ProgramKind::menu && !listed;
      // The blanked run is columns 9 to 78 of row 8: 8 + 70 + 2 = 80.
      EXPECT_EQ(screen.row_text(8),
                removed ? "XXXXXXXX" + std::string(70, ' ') + "XX" : std::string(80, 'X'))
          << (kind == ProgramKind::menu ? "menu" : "plotter") << " listed " << listed;
    }
  }
}

TEST_F(PromptsTest, CancelOnEscOnlyForEsc) {
  Framework fw = make(ProgramKind::plotter);
  // An extended key whose scan code is 27 is not Esc.
  for (const KeyText& other :
       {key::none, KeyText("x"), key::f1, key::enter, KeyText("\0\x1b", 2)}) {
    // Called without outcome(), so a wrong cancel would end the test as an uncaught exception.
    cancel_on_esc(fw, other);
  }
  EXPECT_EQ(cancels, 0);
  EXPECT_EQ(outcome([&] { cancel_on_esc(fw, key::esc); }), "cancelled");
  EXPECT_EQ(cancels, 1);
}

TEST_F(PromptsTest, CancelBlanksTheProgramsAreasBeforeItsHook) {
  {
    Framework plotter = make(ProgramKind::plotter);
    fill_screen('X');
    screen.show_cursor(true);
    // The hook throws, so the blanks seen below were made before it ran.
    EXPECT_EQ(outcome([&] { cancel_on_esc(plotter, key::esc); }), "cancelled");
    const std::string blanked = std::string(19, 'X') + std::string(40, ' ') + std::string(21, 'X');
    EXPECT_EQ(screen.row_text(4), blanked);
    EXPECT_EQ(screen.row_text(11), blanked);
    EXPECT_EQ(screen.row_text(6), std::string(80, 'X'));
    EXPECT_TRUE(screen.cursor_visible());
  }
  {
    Framework menu = make(ProgramKind::menu);
    fill_screen('X');
    screen.show_cursor(true);
    EXPECT_EQ(outcome([&] { cancel_on_esc(menu, key::esc); }), "cancelled");
    EXPECT_EQ(screen.row_text(4), std::string(9, 'X') + std::string(70, ' ') + "X");
    EXPECT_EQ(screen.row_text(5), std::string(80, 'X'));
    for (int row = 6; row <= 19; ++row) EXPECT_EQ(screen.row_text(row), std::string(80, ' '));
    EXPECT_EQ(screen.row_text(20), std::string(80, 'X'));
    EXPECT_FALSE(screen.cursor_visible());
  }
  EXPECT_EQ(cancels, 2);
}

TEST_F(PromptsTest, CancelWithoutHookStillLeaves) {
  // Built without make(), which would install a hook.
  Framework fw{fake.host(), traits_of(ProgramKind::menu)};
  try {
    cancel_on_esc(fw, key::esc);
    FAIL() << "the cancel returned";
  } catch (const ContinueAt<FrameworkPlace>& at) {
    EXPECT_EQ(at.place, FrameworkPlace::esc_cancelled);
  }
}

// Touches count in row 24 from column 6 to column 19; the cases at 5 and 20 fix both edges.
TEST_F(PromptsTest, ProgramDiskPromptWaitsForKeyOrItsTouch) {
  const struct {
    const char* what;
    std::initializer_list<Event> events;
    const char* outcome;
  } cases[] = {
      {"a key", {k("y")}, "returned"},
      {"F2", {k(key::f2)}, "returned"},
      {"Esc", {k(key::esc)}, "cancelled"},
      {"touch row 24 col 6", {t(24, 6)}, "returned"},
      {"touch row 24 col 19", {t(24, 19)}, "returned"},
      {"touch row 24 col 5", {t(24, 5)}, "waiting"},
      {"touch row 24 col 20", {t(24, 20)}, "waiting"},
      {"touch row 23 col 10", {t(23, 10)}, "waiting"},
      {"ignored touch, then a key", {t(1, 1), k("y")}, "returned"},
  };
  for (ProgramKind kind : {ProgramKind::menu, ProgramKind::plotter}) {
    for (const auto& c : cases) {
      Framework fw = make(kind);
      ASSERT_TRUE(fake.input.exhausted());
      script(c.events);
      EXPECT_EQ(outcome([&] { wait_for_program_disk(fw); }), c.outcome) << c.what;
      EXPECT_EQ(screen.text_at(24, 13, 63),
                "\xDB INSERT QUILLET DISK #1 IN THE DEFAULT DRIVE AND PRESS ANY KEY");
    }
  }
}

TEST_F(PromptsTest, WaitingPromptSleepsAndRunsTheClock) {
  Framework fw = make(ProgramKind::plotter);
  fake.clock.set({1986, 7, 4, 12, 58, 59});
  // The waits take 12:58:59 to 12:59 and then three minutes on to 13:02, shown as 1:02 PM; each
  // wait is one idle.
  fake.input.wait_next_minute().wait_minutes(3).key("y");
  wait_for_program_disk(fw);
  EXPECT_EQ(fake.input.idles(), 2);
  EXPECT_EQ(screen.text_at(1, 1, 8), " 1:02 PM");
}

}  // namespace
}  // namespace quillet
