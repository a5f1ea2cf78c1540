// The rewriting of one drawing command string by the resolution conversion.
#include "menu/conversion/conversion_strings.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/drawing_file.h"
#include "common/numbers.h"

namespace quillet::menu {

namespace {

// The largest value a field of `width` digits shows (width 1 to 9).
long field_limit(int width) {
  long limit = 1;
  for (int i = 0; i < width; ++i) limit *= 10;
  return limit - 1;
}

// The value of the `count` characters at position `first` (from 0); 0 when they hold no number.
float number_at(std::string_view s, std::size_t first, std::size_t count) {
  if (first >= s.size()) return 0.0f;
  const std::string_view text = s.substr(first, count);
  // Fields of digits alone, nearly every one, need no general number reading.
  long v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return numeric_value(text);
    v = v * 10 + (c - '0');
  }
  return static_cast<float>(v);
}

// Whether the `count` characters at `first` (from 0) all lie inside s.
bool field_present(std::string_view s, std::size_t first, std::size_t count) {
  return first <= s.size() && count <= s.size() - first;
}

// Overwrites the field at `first` (from 0) with text of its width when the field is there.
void put_field(std::string& s, std::size_t first, std::string_view text) {
  if (field_present(s, first, text.size())) s.replace(first, text.size(), text);
}

// Writes a whole number into the field of `width` digits at `first` (from 0) when the field is
// there, held to the largest value the field shows.
void put_whole_number(std::string& s, std::size_t first, int width, long v) {
  if (!field_present(s, first, static_cast<std::size_t>(width))) return;
  if (v < 0) v = -v;
  v = std::min(v, field_limit(width));
  for (int i = width - 1; i >= 0; --i) {
    s[first + static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
}

// A number text without a width: the written form of a rounded distance.
std::string distance_text(float v) { return std::to_string(std::abs(integer_value32(v))); }

bool ends_distance(char c) { return static_cast<unsigned char>(c) > 64 || c == ','; }

// The move scan of one key over s: each occurrence from character 17 on, with its distance (up
// to six characters, ended by a letter, a "," or the end of the string), is handed to
// `replace`, which returns the text standing for the key and its distance. `bare` keys (the
// "M" of an unsigned relative move) count only where a digit follows.
template <typename Replace>
void move_scan(std::string& s, std::string_view key, bool bare, Replace replace) {
  std::size_t search = 16;
  for (;;) {
    const std::size_t k = s.find(key, search);
    if (k == std::string::npos) return;
    const std::size_t from = k + key.size();
    if (bare && (from >= s.size() || s[from] < '0' || s[from] > '9')) {
      search = k + 1;
      continue;
    }
    std::size_t length = std::string::npos;
    for (std::size_t i = 0; i < 6 && from + i < s.size(); ++i) {
      const std::size_t at = from + i;
      if (ends_distance(s[at])) {
        length = i;  // the ending letter or "," stays
        break;
      }
      if (at + 1 == s.size()) {
        length = i + 1;  // the distance runs to the end of the string
        break;
      }
    }
    // No end within six characters (or nothing behind the key): the key is done here.
    if (length == std::string::npos) return;
    const float n = std::fabs(numeric_value(std::string_view(s).substr(from, length)));
    s.replace(k, key.size() + length, replace(n));
    search = k + 1;
  }
}

// Offsets from the "Z" of a circle block: radius, colour digit, aspect, whole length.
struct CircleForm {
  std::size_t radius, colour, aspect, length;
};
constexpr CircleForm compact_form{1, 4, 13, 17};
constexpr CircleForm long_form{11, 15, 27, 31};

}  // namespace

std::string field_number_text(long v, int width) {
  if (v < 0) v = -v;
  return number_text(std::min(v, field_limit(width)), width);
}

std::string field_real_text(float v, int width) {
  v = std::fabs(v);
  std::string text = real_text(v);
  if (text.size() <= static_cast<std::size_t>(width)) return real_number_text(v, width);
  // Fewer decimals until it fits; "0.50" style trailing zeros and the leading "0" go.
  for (int decimals = width - 1; decimals >= 0; --decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    std::string t = buf;
    if (t.find('.') != std::string::npos) {
      while (!t.empty() && t.back() == '0') t.pop_back();
      if (!t.empty() && t.back() == '.') t.pop_back();
    }
    if (t.size() > 1 && t[0] == '0' && t[1] == '.') t.erase(0, 1);
    if (t.empty() || t == "0") return std::string(static_cast<std::size_t>(width), '0');
    if (t.size() <= static_cast<std::size_t>(width)) {
      return std::string(static_cast<std::size_t>(width) - t.size(), '0') + t;
    }
  }
  return std::string(static_cast<std::size_t>(width), '9');
}

std::string adjust_old_circle(std::string s) {
  const std::size_t z = s.find('Z');
  if (z == std::string::npos) return s;
  const std::string prefix(chars_at(s, 12, 8));  // the leading style prefix
  std::size_t radius_offset = 19;
  if (z == 11) {
    // The command text starts with the circle: it gains a prefix of colour 1, scale 2.
    s.insert(z, "C1S002A0");
  } else if (z >= 8 && s[z - 8] == 'C') {
    // A style prefix stands right before the circle: the leading one takes its place.
    s.replace(z - 8, 8, prefix);
    radius_offset = 11;
  } else {
    s.insert(z, prefix);
  }
  const std::size_t radius_at = z + radius_offset;
  if (!field_present(s, radius_at, 3)) return s;
  const float scale = number_at(s, 14, 3);  // the scale digits of the prefix at 12-19
  if (scale == 0.0f) return s;              // "S000" cannot scale anything: left as it is
  const float r = number_at(s, radius_at, 3) * 4.0f / scale;
  put_whole_number(s, radius_at, 3, integer_value32(r));
  return s;
}

std::string upgrade_old_format(std::string_view s) {
  const long group = std::labs(integer_value32(numeric_value(chars_at(s, 1, 3))));
  std::string out = field_number_text(group, 4);
  out += chars_at(s, 4, 8);  // uninterpreted character, screen digit, start point
  out += "000";
  out += chars_at(s, 12);
  return out;
}

std::string prepare_string(std::string s, const ConversionKind& kind) {
  if (is_old_format_string(s)) s = upgrade_old_format(adjust_old_circle(std::move(s)));
  if (kind.drawing) {
    const std::size_t z = circle_position(s);
    if (z != std::string::npos && is_long_circle(s, z)) s = compact_circle(s);
  }
  return s;
}

void replace_diagonal_moves(std::string& s) {
  struct Diagonal {
    std::string_view key, x_sign, y_sign;
  };
  for (const Diagonal& d : {Diagonal{"E", "+", "-"}, Diagonal{"F", "+", "+"},
                            Diagonal{"G", "-", "+"}, Diagonal{"H", "-", "-"}}) {
    move_scan(s, d.key, false, [&](float n) {
      const std::string text = real_text(n);
      std::string out = "M";
      out += d.x_sign;
      out += text;
      out += ',';
      out += d.y_sign;
      out += text;
      return out;
    });
  }
}

void scale_horizontal_distances(std::string& s, float scale) {
  for (std::string_view key : {"L", "R", "M+", "M-", "M"}) {
    const bool bare = key == "M";
    move_scan(s, key, bare, [&](float n) { return std::string(key) + distance_text(n * scale); });
  }
}

void scale_circle(std::string& s, float scale, bool compact) {
  const std::size_t z = s.find('Z');
  const CircleForm form = compact ? compact_form : long_form;
  if (z == std::string::npos || !field_present(s, z, form.length)) return;
  const float a0 = number_at(s, z + form.aspect, 4);
  const float a = a0 / scale;
  // The default aspect 0 stays "0000"; only other aspects are written again.
  if (a0 != 0.0f) put_field(s, z + form.aspect, field_real_text(a, 4));
  if (a0 < 1.0f && a < 1.0f) {
    const float r = number_at(s, z + form.radius, 3) * scale;
    put_whole_number(s, z + form.radius, 3, integer_value32(r));
  }
}

void scale_start_point(std::string& s, float scale) {
  if (!field_present(s, 6, 3)) return;
  const float x = number_at(s, 6, 3) * scale;
  put_whole_number(s, 6, 3, integer_value32(x));
}

namespace {

// The scaled whole number of a distance: twice it, or half of it with halves to the even number
// (the integer value of n x .5 for every n a six-character distance holds).
long scaled_distance(long n, bool double_it) {
  if (double_it) return 2 * n;
  return (n % 2 == 0) ? n / 2 : ((n / 2) % 2 == 0 ? n / 2 : n / 2 + 1);
}

void append_number(std::string& out, long n) {
  char buf[24];
  char* end = buf + sizeof buf;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  out.append(p, static_cast<std::size_t>(end - p));
}

// What a character of a command text is to the one-pass rescaling: 0 outside the characters
// of ordinary strings, 1 an ordinary character, 2 a letter that may be a move key.
constexpr std::array<std::uint8_t, 256> char_classes = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = 1;
  for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = 1;
  for (const char c : {',', '+', '-'}) t[static_cast<std::size_t>(c)] = 1;
  for (const char c : {'E', 'F', 'G', 'H', 'L', 'R', 'M'}) t[static_cast<std::size_t>(c)] = 2;
  return t;
}();

std::uint8_t char_class(char c) { return char_classes[static_cast<unsigned char>(c)]; }

bool may_be_key(char c) { return char_class(c) == 2; }

// Whether the command text holds nothing but the characters of ordinary strings, and whether
// any of them may be a move key.
struct CommandText {
  bool plain = true;
  bool has_key = false;
};
CommandText look_at_command_text(std::string_view s) {
  CommandText t;
  for (std::size_t i = 16; i < s.size(); ++i) {
    const std::uint8_t c = char_class(s[i]);
    if (c == 0) return {false, true};
    if (c == 2) t.has_key = true;
  }
  return t;
}

// The distance behind a key at `from` by the six-character rule: its length, or npos when no
// character within six ends it (the key is then done for the string).
std::size_t distance_length(std::string_view s, std::size_t from) {
  for (std::size_t i = 0; i < 6 && from + i < s.size(); ++i) {
    if (ends_distance(s[from + i])) return i;
    if (from + i + 1 == s.size()) return i + 1;
  }
  return std::string_view::npos;
}

// The value of a distance text of a plain string: an optional sign, then digits.
long distance_value(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
  return v;
}

// Both move steps in one pass, for strings whose command text holds nothing but capitals,
// digits, "," "+" and "-" (every string the editors write). Each key keeps the done mark of the
// key-by-key scans, and every replacement keeps the letter or "," that ended a distance, so
// the result is that of the scans (a test compares the two on many strings).
void rescale_moves_in_one_pass(std::string& s, bool double_it) {
  enum Key { e, f, g, h, l, r, m_plus, m_minus, m_bare, key_count };
  bool done[key_count] = {};
  // One buffer for every string: the pass runs for each string of a drawing.
  static thread_local std::string out;
  out.clear();
  out.append(s, 0, std::min<std::size_t>(16, s.size()));
  // A relative move's x part: scaled unless its key is done.
  const auto relative_x = [&](Key key, char sign, std::string_view x, long value) {
    out += 'M';
    out += sign;
    // The x part of a move made from a diagonal ends at its ","; six digits leave the key done.
    if (!done[key] && x.size() <= 5) {
      append_number(out, scaled_distance(value, double_it));
    } else {
      done[key] = true;
      out += x;
    }
  };
  std::size_t i = 16;
  while (i < s.size()) {
    const char c = s[i];
    Key key = key_count;
    std::size_t key_length = 1;
    switch (c) {
      case 'E':
        key = e;
        break;
      case 'F':
        key = f;
        break;
      case 'G':
        key = g;
        break;
      case 'H':
        key = h;
        break;
      case 'L':
        key = l;
        break;
      case 'R':
        key = r;
        break;
      case 'M':
        if (i + 1 < s.size() && s[i + 1] == '+') {
          key = m_plus;
          key_length = 2;
        } else if (i + 1 < s.size() && s[i + 1] == '-') {
          key = m_minus;
          key_length = 2;
        } else if (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
          key = m_bare;
        }
        break;
      default:
        break;
    }
    if (key == key_count || done[key]) {
      // Up to the next letter that may be a key, in one piece.
      std::size_t next = i + 1;
      while (next < s.size() && !may_be_key(s[next])) ++next;
      out.append(s, i, next - i);
      i = next;
      continue;
    }
    const std::size_t from = i + key_length;
    const std::size_t length = distance_length(s, from);
    if (length == std::string_view::npos) {
      done[key] = true;
      out += c;
      ++i;
      continue;
    }
    const long value = distance_value(std::string_view(s).substr(from, length));
    if (key <= h) {
      char digits[24];
      char* const end = digits + sizeof digits;
      char* p = end;
      long rest = value;
      do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
      } while (rest > 0);
      const std::string_view n(p, static_cast<std::size_t>(end - p));
      const char x_sign = (key == e || key == f) ? '+' : '-';
      const char y_sign = (key == f || key == g) ? '+' : '-';
      relative_x(x_sign == '+' ? m_plus : m_minus, x_sign, n, value);
      out += ',';
      out += y_sign;
      out += n;
    } else if (key == m_plus || key == m_minus) {
      out += 'M';
      out += s[i + 1];
      append_number(out, scaled_distance(value, double_it));
    } else {
      out += c;
      append_number(out, scaled_distance(value, double_it));
    }
    i = from + length;
  }
  // Into the string's own memory when it has room, so strings keep their allocations.
  if (s.capacity() >= out.size()) {
    s.assign(out);
  } else {
    s.swap(out);
  }
}

}  // namespace

void rescale_string(std::string& s, const ConversionKind& kind) {
  const float scale = scale_factor(kind);
  const CommandText text = look_at_command_text(s);
  if (text.plain) {
    if (text.has_key) rescale_moves_in_one_pass(s, kind.to_high);
  } else {
    replace_diagonal_moves(s);
    scale_horizontal_distances(s, scale);
  }
  scale_circle(s, scale, kind.drawing);
  scale_start_point(s, scale);
}

void force_colour_1(std::string& s, bool compact) {
  if (char_at(s, 16) == 'P') return;  // paint strings keep their colours
  const std::size_t z = s.find('Z');
  const std::size_t end = std::min(z, s.size());
  for (std::size_t c = s.find('C', 15); c != std::string::npos && c + 1 < end;
       c = s.find('C', c + 1)) {
    s[c + 1] = '1';
  }
  if (z != std::string::npos) {
    const std::size_t colour = z + (compact ? compact_form.colour : long_form.colour);
    if (colour < s.size()) s[colour] = '1';
  }
}

void patch_template_record(std::string& record, const ConversionKind& kind) {
  if (kind.drawing || numeric_value(chars_at(record, 1, 4)) >= 100.0f) return;
  if (kind.to_high) {
    put_field(record, 46, "488");
    put_field(record, 112, "536");
  } else {
    put_field(record, 43, "244");
    put_field(record, 101, "268");
  }
}

}  // namespace quillet::menu
