// Lettering text made safe for a picture: valid UTF-8, no control characters, XML-escaped.
#pragma once

#include <string>
#include <string_view>

namespace quillet::viewer {

struct CleanText {
  std::string text;
  int length = 0;  // characters (code points) kept
};

// Keeps printable ASCII and well-formed UTF-8 sequences of characters XML allows; drops C0 and
// C1 control characters, DEL, U+FFFE and U+FFFF, and every byte of a malformed, overlong,
// surrogate or truncated sequence.
CleanText clean_text(std::string_view raw);

// Escapes &, <, >, " and ' for XML text and attribute values.
std::string xml_escape(std::string_view text);

}  // namespace quillet::viewer
