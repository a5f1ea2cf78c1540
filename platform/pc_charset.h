// The PC character set: codes 0-255 and the Unicode characters that look like them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet::platform {

// The look-alike of a PC code (code page 437 shapes): 219 is U+2588 FULL BLOCK, 95 is "_".
// Code 0 shows as a blank, code 255 as a no-break space.
char32_t pc_to_unicode(std::uint8_t code);
// The same as UTF-8 text.
std::string pc_to_utf8(std::uint8_t code);
// A whole text of PC codes as UTF-8.
std::string pc_text_to_utf8(std::string_view pc_text);

// The PC code whose look-alike is `ch` (U+0020 gives 32, never 0); nullopt for a character the
// PC set does not have.
std::optional<std::uint8_t> pc_from_unicode(char32_t ch);
// UTF-8 text as PC codes; a character the set does not have, or a malformed byte, becomes
// `unknown`.
std::string utf8_to_pc_text(std::string_view utf8, char unknown = '?');

// Appends the UTF-8 form of a code point (U+FFFD for one that cannot be encoded).
void append_utf8(std::string& out, char32_t ch);

}  // namespace quillet::platform
