// The terminal backend seen from a terminal: keys and clicks become the old key texts and touches,
// under xterm, rxvt and the Linux console.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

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

// The keys the programs act on, as three kinds of terminal send them once the program has set
// its modes: xterm in application cursor mode (the program sends its keypad-transmit string),
// rxvt and the Linux console with their own function keys. curses reads them through the
// terminal's description, so each needs its terminfo entry on the host.
struct TerminalKind {
  const char* term;
  const char* keypad_transmit;  // what the program sends to put the keys in that mode
  struct Sent {
    const char* what;
    const char* bytes;
    const char* key_text;  // the bytes the program read, in hex
  };
  std::vector<Sent> keys;
};

const TerminalKind terminal_kinds[] = {
    {"xterm",
     "\x1b[?1h\x1b=",
     {{"F1", "\x1bOP", "00 3B"},
      {"F2", "\x1bOQ", "00 3C"},
      {"F3", "\x1bOR", "00 3D"},
      {"Up", "\x1bOA", "00 48"},
      {"Down", "\x1bOB", "00 50"},
      {"Left", "\x1bOD", "00 4B"},
      {"Right", "\x1bOC", "00 4D"},
      {"PgUp", "\x1b[5~", "00 49"},
      {"PgDn", "\x1b[6~", "00 51"},
      {"Esc", "\x1b", "1B"},
      {"Enter", "\r", "0D"},
      {"Backspace", "\x7f", "08"}}},
    {"rxvt",
     "\x1b=",
     {{"F1", "\x1b[11~", "00 3B"},
      {"F2", "\x1b[12~", "00 3C"},
      {"F3", "\x1b[13~", "00 3D"},
      {"Up", "\x1b[A", "00 48"},
      {"Down", "\x1b[B", "00 50"},
      {"Left", "\x1b[D", "00 4B"},
      {"Right", "\x1b[C", "00 4D"},
      {"PgUp", "\x1b[5~", "00 49"},
      {"PgDn", "\x1b[6~", "00 51"},
      {"Esc", "\x1b", "1B"},
      {"Enter", "\r", "0D"},
      {"Backspace", "\x7f", "08"}}},
    {"linux",
     "",
     {{"F1", "\x1b[[A", "00 3B"},
      {"F2", "\x1b[[B", "00 3C"},
      {"F3", "\x1b[[C", "00 3D"},
      {"Up", "\x1b[A", "00 48"},
      {"Down", "\x1b[B", "00 50"},
      {"Left", "\x1b[D", "00 4B"},
      {"Right", "\x1b[C", "00 4D"},
      {"PgUp", "\x1b[5~", "00 49"},
      {"PgDn", "\x1b[6~", "00 51"},
      {"Esc", "\x1b", "1B"},
      {"Enter", "\r", "0D"},
      {"Backspace", "\x7f", "08"}}},
};

void PrintTo(const TerminalKind& kind, std::ostream* out) { *out << kind.term; }

bool has_terminfo_entry(const std::string& term) {
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    if (std::filesystem::exists(std::filesystem::path(dir) / term.substr(0, 1) / term)) {
      return true;
    }
  }
  return false;
}

class TerminalKinds : public ::testing::TestWithParam<TerminalKind> {};

TEST_P(TerminalKinds, KeysArriveAsTheirOldKeyTexts) {
  const TerminalKind& kind = GetParam();
  ASSERT_TRUE(has_terminfo_entry(kind.term))
      << "no terminfo entry for " << kind.term << " (scripts/install-deps.sh installs it)";
  SessionOptions options;
  options.env["TERM"] = kind.term;
  auto s = start_echo_probe(options);
  ASSERT_TRUE(s);
  if (*kind.keypad_transmit != '\0') {
    EXPECT_NE(s->output().find(kind.keypad_transmit), std::string::npos);
  }
  int count = 0;
  for (const TerminalKind::Sent& k : kind.keys) {
    SCOPED_TRACE(k.what);
    s->send_bytes(k.bytes);
    ASSERT_TRUE(key_echoed(*s, ++count, k.key_text));
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalKinds, ::testing::ValuesIn(terminal_kinds),
                         [](const ::testing::TestParamInfo<TerminalKind>& kind) {
                           return std::string(kind.param.term);
                         });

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
