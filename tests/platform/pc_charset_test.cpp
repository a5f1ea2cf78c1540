// The PC character table and its reverse.
#include "platform/pc_charset.h"

#include <gtest/gtest.h>

#include <set>

namespace quillet::platform {
namespace {

// Codes 0 and 32 both show as a space, the one look-alike that is shared.
TEST(PcCharset, KnownShapes) {
  struct Case {
    int code;
    char32_t want;
  } cases[] = {
      {0, U' '},        {1, U'\u263A'},   {32, U' '},       {65, U'A'},       {95, U'_'},
      {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {176, U'\u2591'}, {179, U'\u2502'},
      {196, U'\u2500'}, {201, U'\u2554'}, {219, U'\u2588'}, {220, U'\u2584'}, {224, U'\u03B1'},
      {225, U'\u00DF'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc_to_unicode(static_cast<std::uint8_t>(c.code)), c.want) << "code " << c.code;
  }
}

TEST(PcCharset, EveryCodeButZeroHasItsOwnLookAlikeAndComesBack) {
  std::set<char32_t> seen;
  // Starts at 1 because code 0 would repeat the space of code 32, and the reverse lookup can give
  // back only one of the two. It gives 32.
  for (int code = 1; code < 256; ++code) {
    char32_t ch = pc_to_unicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(ch).second) << "code " << code << " repeats a look-alike";
    EXPECT_GE(ch, 0x20u) << "code " << code << " shows as a control character";
    auto back = pc_from_unicode(ch);
    ASSERT_TRUE(back.has_value()) << "code " << code;
    EXPECT_EQ(*back, code);
  }
  EXPECT_EQ(pc_from_unicode(U' '), 32);
  EXPECT_FALSE(pc_from_unicode(U'\u4E00').has_value());
  // Code 9 has a printable look-alike, so the tab character itself is not in the table.
  EXPECT_FALSE(pc_from_unicode(U'\t').has_value());
}

TEST(PcCharset, Utf8BothWays) {
  EXPECT_EQ(pc_to_utf8(219), "\xE2\x96\x88");
  // The underscore ends the hex escape, since a directly following A would be read as another hex
  // digit. The length 4 includes the zero byte, which comes out as a space.
  EXPECT_EQ(pc_text_to_utf8(std::string("\xDB_A\0", 4)), "\xE2\x96\x88_A ");
  std::string all;
  // Zero is left out because it would come back as 32.
  for (int code = 1; code < 256; ++code) all.push_back(static_cast<char>(code));
  EXPECT_EQ(utf8_to_pc_text(pc_text_to_utf8(all)), all);
}

TEST(PcCharset, MalformedOrForeignUtf8BecomesTheUnknownMark) {
  // Each byte of the unfinished sequence gets its own mark, so two bytes give two.
  EXPECT_EQ(utf8_to_pc_text("A\xE2\x96"), "A??");        // cut short
  EXPECT_EQ(utf8_to_pc_text("\x80Z"), "?Z");             // stray continuation byte
  // A complete character outside the set gives one mark for its three bytes.
  EXPECT_EQ(utf8_to_pc_text("\xE4\xB8\x80", '#'), "#");  // not in the set
  // The lead byte lacks its continuation, so it alone is replaced and the bracket is kept.
  EXPECT_EQ(utf8_to_pc_text("\xC3("), "?(");
}

}  // namespace
}  // namespace quillet::platform
