// Lettering text made safe for a picture: UTF-8 validation and XML escaping.
#include "viewer/text_clean.h"

#include <cstdint>

namespace quillet::viewer {

namespace {

// Length of the well-formed UTF-8 sequence at raw[i] and its code point; 0 when malformed.
std::size_t utf8_sequence(std::string_view raw, std::size_t i, std::uint32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(raw[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  std::uint32_t min = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
    min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    min = 0x10000;
  } else {
    return 0;
  }
  if (raw.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char c = byte(i + k);
    if ((c & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (c & 0x3Fu);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool allowed(std::uint32_t code) {
  if (code < 0x20 || code == 0x7F) return false;
  if (code >= 0x80 && code <= 0x9F) return false;
  if (code == 0xFFFE || code == 0xFFFF) return false;
  return true;
}

}  // namespace

CleanText clean_text(std::string_view raw) {
  CleanText out;
  std::size_t i = 0;
  while (i < raw.size()) {
    std::uint32_t code = 0;
    const std::size_t length = utf8_sequence(raw, i, code);
    if (length == 0) {
      ++i;  // a malformed byte is dropped alone; what follows may still be a good character
      continue;
    }
    if (allowed(code)) {
      out.text.append(raw.substr(i, length));
      ++out.length;
    }
    i += length;
  }
  return out;
}

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace quillet::viewer
