// What the terminal delivers, as key texts and touches: every key reported by code, the
// characters with a meaning of their own, the PC set, mouse reports and the type-ahead.
#include "platform/terminal_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/keys.h"

namespace quillet::platform {
namespace {

using namespace std::string_literals;

// Checks how terminal events become key texts and touches, first through the pure conversions and
// then through the TerminalInput queue that applies them. The conversions run over tables of
// cases, with key texts compared as hex so that NUL and high bytes stay readable when a case
// fails. The queue tests build events with small helpers, hand them to take() and read them back
// with next_key() and next_touch(). Keys wait in order, but only one touch is held.
std::string hex(const KeyText& k) {
  std::string out;
  for (const char c : k) {
    static const char digits[] = "0123456789ABCDEF";
    // Where char is signed, a byte such as 0xDB is negative and would index before the digit
    // table. As unsigned it gives 13 and 11, printed as "DB".
    const auto u = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += digits[u >> 4];
    out += digits[u & 15];
  }
  return out;
}

TEST(TerminalInput, KeysReportedByCodeGiveTheirScanCodes) {
  struct Case {
    TerminalKey key;
    KeyText text;
  };
  // Extended keys are a NUL followed by the scan code. The s suffix keeps the literal's full
  // length; as a plain C string it would end at the NUL and become empty.
  const Case cases[] = {
      {TerminalKey::f1, key::f1},           {TerminalKey::f2, key::f2},
      {TerminalKey::f3, key::f3},           {TerminalKey::f4, "\0\x3e"s},
      {TerminalKey::f5, "\0\x3f"s},         {TerminalKey::f6, "\0\x40"s},
      {TerminalKey::f7, "\0\x41"s},         {TerminalKey::f8, "\0\x42"s},
      {TerminalKey::f9, "\0\x43"s},         {TerminalKey::f10, "\0\x44"s},
      {TerminalKey::home, "\0\x47"s},       {TerminalKey::up, key::up},
      {TerminalKey::page_up, key::page_up}, {TerminalKey::left, key::left},
      {TerminalKey::right, key::right},     {TerminalKey::end, "\0\x4f"s},
      {TerminalKey::down, key::down},       {TerminalKey::page_down, key::page_down},
      {TerminalKey::insert, "\0\x52"s},     {TerminalKey::del, "\0\x53"s},
      {TerminalKey::enter, key::enter},     {TerminalKey::backspace, key::backspace},
      {TerminalKey::other, key::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(key_text_of(c.key)), hex(c.text)) << static_cast<int>(c.key);
  }
  // A value past the last name (the enum holds any byte) is no key either.
  EXPECT_EQ(key_text_of(static_cast<TerminalKey>(200)), key::none);
}

TEST(TerminalInput, CharactersGiveTheirPcCodes) {
  struct Case {
    const char* what;
    char32_t ch;
    KeyText text;
  };
  // The result is a single PC byte, not the low byte of the Unicode value: U+00E9 becomes 0x82.
  // The control 0x85 must give no key, because passed through unchanged it would read as the PC
  // set's a with a grave accent.
  const Case cases[] = {
      {"letter", U'a', "a"},
      {"capital", U'Z', "Z"},
      {"digit", U'7', "7"},
      {"blank", U' ', " "},
      {"carriage return is Enter", U'\r', key::enter},
      {"line feed is Enter", U'\n', key::enter},
      {"DEL is Backspace", 127, key::backspace},
      {"Ctrl-H is Backspace", 8, key::backspace},
      {"Esc", 27, key::esc},
      {"Tab", U'\t', "\t"},
      {"another control character", 1, "\x01"},
      {"NUL would start an extended key", 0, key::none},
      {"e acute", U'\u00e9', "\x82"},
      {"full block", U'\u2588', "\xdb"},
      {"box corner", U'\u2554', "\xc9"},
      {"no-break space", U'\u00a0', "\xff"},
      {"euro sign: not in the PC set", U'\u20ac', key::none},
      {"C1 control: not in the PC set", 0x85, key::none},
      {"past Unicode", 0x110000, key::none},
      {"largest value", 0xffffffff, key::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex(key_text_of(c.ch)), hex(c.text)) << c.what;
  }
}

TEST(TerminalInput, OnlyALeftPressInsideTheScreenIsATouch) {
  struct Case {
    MousePress press;
    bool screen_fits;
    std::optional<Touch> touch;
  };
  // Presses count from 0 with y first, touches from 1 with the row first, so {24, 79} is the last
  // cell, {25, 80}. One step further down or right, or a negative value, gives no touch.
  const Case cases[] = {
      {{0, 0, true}, true, Touch{1, 1}},
      {{24, 79, true}, true, Touch{25, 80}},
      {{21, 4, true}, true, Touch{22, 5}},
      {{25, 10, true}, true, std::nullopt},  // below the old screen
      {{9, 80, true}, true, std::nullopt},   // right of it
      {{-1, 3, true}, true, std::nullopt},
      {{3, -1, true}, true, std::nullopt},
      {{5, 5, false}, true, std::nullopt},  // another button, or a release
      {{5, 5, true}, false, std::nullopt},  // the terminal shows the enlarge notice
  };
  for (const Case& c : cases) {
    EXPECT_EQ(touch_of(c.press, c.screen_fits), c.touch)
        << c.press.y << "," << c.press.x << " left " << c.press.left_button << " fits "
        << c.screen_fits;
  }
}

TerminalEvent character(char32_t ch) {
  TerminalEvent e;
  e.kind = TerminalEvent::Kind::character;
  e.ch = ch;
  return e;
}
TerminalEvent named(TerminalKey key) {
  TerminalEvent e;
  e.kind = TerminalEvent::Kind::key;
  e.key = key;
  return e;
}
// The defaulted button makes a plain call a left press; passing false gives an event that must not
// become a touch.
TerminalEvent mouse(int y, int x, bool left = true) {
  TerminalEvent e;
  e.kind = TerminalEvent::Kind::mouse;
  e.mouse = {y, x, left};
  return e;
}

TEST(TerminalInput, TypeAheadKeepsOrderDropsWhatIsNoKeyAndStopsWhenFull) {
  TerminalInput input;
  EXPECT_FALSE(input.input_waiting());
  input.take(character(U'a'), true);
  input.take(character(U'\u20ac'), true);  // dropped, not a blank key
  input.take(named(TerminalKey::other), true);
  input.take(named(TerminalKey::f2), true);
  input.take(character(U'\r'), true);
  // Five events went in, but the euro sign and the unnamed key have no key text, which leaves a,
  // F2 and Enter.
  EXPECT_EQ(input.keys_waiting(), 3u);
  EXPECT_EQ(input.next_key(), "a");
  EXPECT_EQ(input.next_key(), key::f2);
  EXPECT_EQ(input.next_key(), key::enter);
  EXPECT_EQ(input.next_key(), key::none);

  // More keys are offered than the queue keeps. Reading then starts at '0', the first one taken,
  // which shows that a full queue refuses new keys and does not push out old ones.
  for (int i = 0; i < 70; ++i) input.take(character(static_cast<char32_t>(U'0' + i % 10)), true);
  EXPECT_EQ(input.keys_waiting(), TerminalInput::keys_kept);
  for (std::size_t i = 0; i < TerminalInput::keys_kept; ++i) {
    EXPECT_EQ(input.next_key(), std::string(1, static_cast<char>('0' + i % 10))) << i;
  }
  // Room again once read.
  input.take(character(U'x'), true);
  EXPECT_EQ(input.next_key(), "x");
}

TEST(TerminalInput, TheLatestTouchIsKeptUntilPolled) {
  TerminalInput input;
  input.take(mouse(3, 4), true);
  input.take(mouse(30, 4), true);  // outside: the earlier touch stays
  input.take(mouse(5, 6, false), true);
  EXPECT_TRUE(input.input_waiting());
  EXPECT_EQ(input.keys_waiting(), 0u);
  // Replaces the touch from (3, 4), which was never polled. Reading gives only {8, 9}, and the
  // next read finds nothing.
  input.take(mouse(7, 8), true);
  EXPECT_EQ(input.next_touch(), (Touch{8, 9}));
  EXPECT_EQ(input.next_touch(), std::nullopt);
  input.take(mouse(7, 8), false);
  EXPECT_FALSE(input.input_waiting());
}

}  // namespace
}  // namespace quillet::platform
