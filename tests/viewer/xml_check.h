// A small XML well-formedness checker for the viewer tests.
//
// Checks one root element, balanced and nested tags, quoted attributes without duplicates,
// known entities, and valid UTF-8 of characters XML allows.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::viewer::testing {

// Checks a text in two passes and returns the first problem found as a message, or "" if there is
// none. The first pass decodes the bytes and rejects bad UTF-8 and forbidden characters. The
// second walks the markup from left to right with one shared position, i_, which the reading
// helpers move forward and the error messages report. A stack of open element names proves the
// nesting. An object serves a single check, since the position is never set back.
class XmlCheck {
 public:
  // "" when text is well-formed, else what is wrong and where.
  static std::string check(std::string_view text) { return XmlCheck(text).run(); }

 private:
  explicit XmlCheck(std::string_view text) : s_(text) {}

  std::string run() {
    if (std::string e = characters(); !e.empty()) return e;
    if (s_.starts_with("<?xml")) {
      const std::size_t end = s_.find("?>");
      if (end == std::string_view::npos) return "unclosed declaration";
      // The declaration is stepped over without a look at its content, and only at the very start
      // of the text.
      i_ = end + 2;
    }
    int roots = 0;
    // Names of the elements still open, innermost last; a closing tag must match the last one.
    std::vector<std::string> open;
    while (i_ < s_.size()) {
      if (s_[i_] == '<') {
        if (s_.substr(i_).starts_with("<!--")) {
          // The search starts behind the opening mark, so the dashes of "<!-->" cannot serve as
          // the end of the comment as well.
          const std::size_t end = s_.find("-->", i_ + 4);
          if (end == std::string_view::npos) return fail("unclosed comment");
          i_ = end + 3;
          continue;
        }
        const bool closing = i_ + 1 < s_.size() && s_[i_ + 1] == '/';
        i_ += closing ? 2 : 1;
        const std::string name = read_name();
        // A doctype or a processing instruction also ends here, because neither '!' nor '?' is a
        // name character.
        if (name.empty()) return fail("tag without a name");
        if (closing) {
          skip_space();
          if (i_ >= s_.size() || s_[i_] != '>') return fail("bad closing tag");
          ++i_;
          if (open.empty() || open.back() != name) return fail("</" + name + "> does not match");
          open.pop_back();
          continue;
        }
        // The count goes up only when no element is open, so nested elements do not count as
        // roots.
        if (open.empty() && ++roots > 1) return fail("a second root element");
        std::set<std::string> seen;
        for (;;) {
          const bool spaced = skip_space();
          if (i_ >= s_.size()) return fail("unclosed tag");
          if (s_[i_] == '>') {
            ++i_;
            // Only a tag ended by ">" goes on the stack; one ended by "/>" is complete and needs
            // no closing tag.
            open.push_back(name);
            break;
          }
          if (s_.substr(i_).starts_with("/>")) {
            i_ += 2;
            break;
          }
          // The blank is asked for only once the end of the tag has been ruled out, so <a b="1"/>
          // passes and <a b="1"c="2"/> does not.
          if (!spaced) return fail("attributes must be separated by blanks");
          const std::string attribute = read_name();
          if (attribute.empty()) return fail("bad attribute in <" + name + ">");
          if (!seen.insert(attribute).second) return fail("duplicate attribute " + attribute);
          skip_space();
          if (i_ >= s_.size() || s_[i_] != '=') return fail("attribute without a value");
          ++i_;
          skip_space();
          if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return fail("unquoted value");
          const char quote = s_[i_++];
          const std::size_t end = s_.find(quote, i_);
          if (end == std::string_view::npos) return fail("unclosed attribute value");
          // i_ still stands at the start of the value, so that is the byte reported for an error
          // inside it.
          if (std::string e = content(s_.substr(i_, end - i_), true); !e.empty()) return fail(e);
          i_ = end + 1;
        }
        continue;
      }
      // With no further '<' the search gives npos, and the minimum turns that into the end of the
      // text.
      const std::size_t end = std::min(s_.find('<', i_), s_.size());
      const std::string_view text = s_.substr(i_, end - i_);
      if (open.empty() && text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        return fail("text outside the root element");
      }
      if (std::string e = content(text, false); !e.empty()) return fail(e);
      i_ = end;
    }
    if (!open.empty()) return "unclosed <" + open.back() + ">";
    // A second root has already been refused above, so the count here can only be 0 or 1.
    if (roots != 1) return "no root element";
    return "";
  }

  std::string fail(const std::string& what) const {
    return what + " at byte " + std::to_string(i_);
  }

  static bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == ':' || c == '.';
  }

  // Returns "" and leaves i_ in place when no name starts here; the callers turn that into an
  // error.
  std::string read_name() {
    const std::size_t start = i_;
    while (i_ < s_.size() && name_char(s_[i_])) ++i_;
    return std::string(s_.substr(start, i_ - start));
  }

  // Tells whether it moved at all, which the attribute loop uses to demand a blank between
  // attributes.
  bool skip_space() {
    const std::size_t start = i_;
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r'))
      ++i_;
    return i_ > start;
  }

  static std::string content(std::string_view text, bool attribute) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      if (text[k] == '<') return attribute ? "'<' in an attribute" : "'<' in text";
      if (text[k] != '&') continue;
      const std::size_t semi = text.find(';', k);
      if (semi == std::string_view::npos) return "'&' without ';'";
      const std::string_view entity = text.substr(k + 1, semi - k - 1);
      const bool known = entity == "amp" || entity == "lt" || entity == "gt" || entity == "quot" ||
                         entity == "apos" || (entity.size() > 1 && entity[0] == '#');
      if (!known) return "unknown entity &" + std::string(entity) + ";";
      // Goes on behind the entity. For "&amp;" the '&' is at 0 and the ';' at 4, so the name is
      // the 3 characters from 1.
      k = semi;
    }
    return "";
  }

  // Every byte is part of valid UTF-8 of a character XML 1.0 allows.
  std::string characters() const {
    for (std::size_t k = 0; k < s_.size();) {
      const auto b = static_cast<unsigned char>(s_[k]);
      std::uint32_t code = b;
      std::size_t length = 1;
      if (b >= 0x80) {
        // A byte from 0x80 to 0xBF can only continue a character, so as a first byte it gets
        // length 0 and is refused.
        length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (length == 0 || k + length > s_.size()) return "bad UTF-8 at byte " + std::to_string(k);
        // Strips the length marker from the first byte. For E2 82 AC the mask is 0x0F, which
        // leaves 2, and the two continuation bytes bring the code to 0x20AC.
        code = b & (0x7Fu >> length);
        for (std::size_t j = 1; j < length; ++j) {
          const auto c = static_cast<unsigned char>(s_[k + j]);
          if ((c & 0xC0u) != 0x80u) return "bad UTF-8 at byte " + std::to_string(k);
          code = (code << 6) | (c & 0x3Fu);
        }
        // The smallest code that needs this many bytes. C0 AF decodes to 0x2F, below 0x80, and is
        // refused as an overlong form.
        const std::uint32_t min = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < min || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
          return "bad UTF-8 at byte " + std::to_string(k);
      }
      const bool allowed = code == 0x9 || code == 0xA || code == 0xD ||
                           (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD) ||
                           code >= 0x10000;
      if (!allowed) return "character " + std::to_string(code) + " at byte " + std::to_string(k);
      k += length;
    }
    return "";
  }

  // A view, not a copy: the caller's text must live until the check returns.
  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace quillet::viewer::testing
