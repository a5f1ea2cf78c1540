// The terminal backend seen from a terminal: keys and clicks become the old key texts and touches.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "tests/e2e/harness/echo_probe.h"
#include "tests/e2e/harness/pty_session.h"

namespace quillet::e2e {
namespace {

struct KeyCase {
  const char* what;
  std::variant<Key, char32_t> input;
  const char* key_text;  // the bytes the program read, in hex
};

// Every key the programs act on, in the encoding the terminal uses once the program has set
// its modes (application cursor keys, keypad), plus a few the old keyboard also had.
const KeyCase key_cases[] = {
    {"letter", U'a', "61"},
    {"capital", U'Z', "5A"},
    {"digit", U'7', "37"},
    {"blank", U' ', "20"},
    {"Enter", Key::enter, "0D"},
    {"Backspace", Key::backspace, "08"},
    {"Esc alone", Key::escape, "1B"},
    {"Tab", Key::tab, "09"},
    {"F1", Key::f1, "00 3B"},
    {"F2", Key::f2, "00 3C"},
    {"F3", Key::f3, "00 3D"},
    {"Up", Key::up, "00 48"},
    {"PgUp", Key::page_up, "00 49"},
    {"Left", Key::left, "00 4B"},
    {"Right", Key::right, "00 4D"},
    {"Down", Key::down, "00 50"},
    {"PgDn", Key::page_down, "00 51"},
    {"Home", Key::home, "00 47"},
    {"End", Key::end, "00 4F"},
    {"Ins", Key::insert, "00 52"},
    {"Del", Key::del, "00 53"},
    {"F10", Key::f10, "00 44"},
    {"e acute as its PC code", U'\u00e9', "82"},
    {"full block as its PC code", U'\u2588', "DB"},
    {"Esc again after other keys", Key::escape, "1B"},
};

TEST(TerminalKeys, EveryKeyArrivesAsItsOldKeyText) {
  auto s = start_echo_probe();
  ASSERT_TRUE(s);
  int count = 0;
  for (const KeyCase& c : key_cases) {
    SCOPED_TRACE(c.what);
    if (const Key* k = std::get_if<Key>(&c.input)) {
      s->press(*k);
    } else {
      s->type_char(std::get<char32_t>(c.input));
    }
    ASSERT_TRUE(key_echoed(*s, ++count, c.key_text));
  }
}

TEST(TerminalKeys, CharacterOutsideThePcSetIsDropped) {
  auto s = start_echo_probe();
  ASSERT_TRUE(s);
  s->type_char(U'\u20ac');  // the euro sign: no PC code
  s->type("x");
  // Had the euro sign been read as something, "x" would be key 2.
  EXPECT_TRUE(key_echoed(*s, 1, "78"));
}

TEST(TerminalKeys, TypeAheadIsKeptInOrder) {
  auto s = start_echo_probe();
  ASSERT_TRUE(s);
  s->type("abc");
  s->press(Key::f2);
  EXPECT_TRUE(key_echoed(*s, 4, "00 3C"));
}

TEST(TerminalMouse, LeftPressIsATouchOfTheCellInsideTheScreen) {
  auto s = start_echo_probe(30, 100);  // larger than the old screen: outside clicks exist
  ASSERT_TRUE(s);
  // The program asked for SGR mouse reports, so libvterm sends its clicks that way.
  EXPECT_NE(s->output().find("\x1b[?1006"), std::string::npos);
  struct Click {
    int row, col;
    bool touches;
  };
  const Click clicks[] = {
      {22, 5, true},   {1, 1, true},     {25, 80, true}, {26, 10, false},
      {10, 81, false}, {30, 100, false}, {7, 44, true},
  };
  int count = 0;
  for (const Click& c : clicks) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    s->click(c.row, c.col);
    if (!c.touches) continue;
    const std::string want = "TOUCH " + std::to_string(++count) + ": " + std::to_string(c.row) +
                             " " + std::to_string(c.col) + " ";
    ASSERT_TRUE(s->wait_until([&] { return s->row_utf8(4).rfind(want, 0) == 0; }))
        << "expected \"" << want << "\"\n"
        << s->dump();
  }
}

}  // namespace
}  // namespace quillet::e2e
