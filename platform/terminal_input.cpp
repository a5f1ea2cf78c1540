// Key codes, characters and mouse reports to key texts and touches.
#include "platform/terminal_input.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/pc_charset.h"
#include "platform/text_screen.h"

namespace quillet::platform {

// Turns terminal events into key texts and touches and holds them until they are read. take()
// sends each event to the key_text_of overload or to touch_of, by its kind; next_key() and
// next_touch() hand out the results. Keys queue in order of arrival, while only one touch is kept,
// so a newer one replaces an unread one.
KeyText key_text_of(TerminalKey key) {
  // The PC scan codes of the extended keys, in the order of TerminalKey.
  static constexpr std::uint8_t scans[] = {
      59, 60, 61, 62, 63, 64, 65, 66, 67, 68,  // F1-F10
      71, 72, 73, 75, 77, 79, 80, 81, 82, 83,  // Home Up PgUp Left Right End Down PgDn Ins Del
  };
  if (key == TerminalKey::enter) return key::enter;
  if (key == TerminalKey::backspace) return key::backspace;
  // The enumerator's number is the index into scans, so the two orders must match: f1 is 0 and
  // gives 59, del is 19 and gives 83, and other lies past the table and gives no key.
  const auto index = static_cast<std::size_t>(key);
  if (index < std::size(scans)) return KeyText{'\0', static_cast<char>(scans[index])};
  return key::none;
}

KeyText key_text_of(char32_t ch) {
  if (ch == U'\r' || ch == U'\n') return key::enter;
  if (ch == 127 || ch == 8) return key::backspace;
  if (ch == 0) return key::none;
  if (ch < 0x80) return KeyText(1, static_cast<char>(ch));
  if (const auto code = pc_from_unicode(ch)) return KeyText(1, static_cast<char>(*code));
  return key::none;
}

std::optional<Touch> touch_of(const MousePress& press, bool screen_fits) {
  if (!press.left_button || !screen_fits) return std::nullopt;
  if (press.y < 0 || press.y >= TextScreen::rows || press.x < 0 || press.x >= TextScreen::cols) {
    return std::nullopt;
  }
  // Cells count from 0, touches from 1: cell y 0, x 79 becomes row 1, column 80.
  return Touch{press.y + 1, press.x + 1};
}

void TerminalInput::take(const TerminalEvent& event, bool screen_fits) {
  KeyText key;
  switch (event.kind) {
    case TerminalEvent::Kind::mouse:
      // A press that yields no touch leaves an earlier unread one in place.
      if (const auto touch = touch_of(event.mouse, screen_fits)) touch_ = touch;
      return;
    case TerminalEvent::Kind::key:
      key = key_text_of(event.key);
      break;
    case TerminalEvent::Kind::character:
      key = key_text_of(event.ch);
      break;
  }
  if (!key.empty() && keys_.size() < keys_kept) keys_.push_back(std::move(key));
}

KeyText TerminalInput::next_key() {
  if (keys_.empty()) return key::none;
  KeyText key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::optional<Touch> TerminalInput::next_touch() {
  std::optional<Touch> touch = touch_;
  touch_.reset();
  return touch;
}

}  // namespace quillet::platform
