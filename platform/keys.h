// Key texts as the old keyboard read returned them, and the input devices behind them.
#pragma once

#include <optional>
#include <string>

namespace quillet::platform {

// "" for no key, one byte for an ordinary key, NUL + scan code for an extended key.
using KeyText = std::string;

namespace key {
inline const KeyText none;
inline const KeyText enter = "\r";
inline const KeyText backspace = "\b";
inline const KeyText esc = "\x1b";
inline const KeyText f1{'\0', char(59)};
inline const KeyText f2{'\0', char(60)};
inline const KeyText f3{'\0', char(61)};
inline const KeyText up{'\0', char(72)};
inline const KeyText page_up{'\0', char(73)};
inline const KeyText left{'\0', char(75)};
inline const KeyText right{'\0', char(77)};
inline const KeyText down{'\0', char(80)};
inline const KeyText page_down{'\0', char(81)};
}  // namespace key

inline bool is_extended(const KeyText& k) { return k.size() == 2 && k[0] == '\0'; }
inline int scan_code(const KeyText& k) {
  return is_extended(k) ? static_cast<unsigned char>(k[1]) : 0;
}

// The keyboard, read without waiting.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual KeyText read_key() = 0;
};

// A light-pen touch: the text cell touched, row 1-25, column 1-80.
struct Touch {
  int row = 0;
  int col = 0;
  friend bool operator==(const Touch&, const Touch&) = default;
};

// The light pen: the touch made since the previous poll, if any (a mouse click on the host).
class LightPen {
 public:
  virtual ~LightPen() = default;
  virtual std::optional<Touch> poll() = 0;
};

}  // namespace quillet::platform
