// Lettering text cleaning: which byte sequences survive into the picture.
#include "viewer/text_clean.h"

#include <gtest/gtest.h>

namespace quillet::viewer {
namespace {

// Feeds clean_text raw byte strings and compares the text it keeps and the length it reports,
// which counts characters and not bytes, then checks xml_escape on the five characters that XML
// reserves.
TEST(TextClean, KeepsWellFormedUtf8AndDropsEverythingElse) {
  struct Case {
    const char* name;
    std::string raw;
    std::string kept;
    int length;
  };
  // The control case passes its size of 10 because a zero byte would otherwise end the literal.
  // The byte order mark is split from the "a" since that letter is a hex digit and would be read
  // into the escape. Where a broken sequence is dropped, the plain bytes around it must survive.
  const Case cases[] = {
      {"plain ASCII", "HELLO 1.3", "HELLO 1.3", 9},
      {"C0 controls, DEL", std::string("A\x00\x01\t\r\nB\x1b\x7f\x00", 10), "AB", 2},
      {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
       "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", 3},
      {"highest code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf", 1},
      {"beyond U+10FFFF", "a\xf4\x90\x80\x80z", "az", 2},
      {"overlong forms", "a\xc0\xaf\xc1\xbf\xe0\x80\xaf\xf0\x80\x80\xafz", "az", 2},
      {"surrogate", "a\xed\xa0\x80z", "az", 2},
      {"C1 control", "a\xc2\x85\xc2\x9fz", "az", 2},
      {"XML non-characters", "a\xef\xbf\xbe\xef\xbf\xbfz", "az", 2},
      {"byte order mark is a character",
       "\xef\xbb\xbf"
       "a",
       "\xef\xbb\xbf"
       "a",
       2},
      {"lone continuation bytes", "a\x80\xbfz", "az", 2},
      {"sequence cut by a plain byte", "a\xe2\x82z", "az", 2},
      {"sequence cut by the end", "a\xe2\x82", "a", 1},
      {"lead bytes that never start anything", "a\xf5\xfe\xffz", "az", 2},
  };
  for (const Case& c : cases) {
    const CleanText clean = clean_text(c.raw);
    EXPECT_EQ(clean.text, c.kept) << c.name;
    EXPECT_EQ(clean.length, c.length) << c.name;
  }
  EXPECT_EQ(xml_escape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
}

}  // namespace
}  // namespace quillet::viewer
