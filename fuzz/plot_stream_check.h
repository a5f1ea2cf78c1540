// The checks every plotter stream from the plot engine must pass, shared by the engine's fuzz
// targets: only what a plotter takes, numbers as the plotter fields write them, and nothing
// the virtual plotter has to skip.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "viewer/viewer.h"

namespace quillet::fuzz {

// Bytes a plotter takes as control characters over its 7-bit line.
inline bool control_byte(char c) {
  const auto u = static_cast<unsigned char>(c) & 0x7fu;
  return u < 0x20 || u == 0x7f;
}

// The command part of one line (label texts cut out) must be plain printable ASCII whose
// numbers have no exponent and are finite.
inline void check_commands(std::string_view commands, std::string_view line) {
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const char c = commands[i];
    check(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f,
          "a command holds a byte a plotter does not take", line);
    if ((c == 'E' || c == 'e') && i > 0 && i + 1 < commands.size()) {
      const char before = commands[i - 1];
      const char after = commands[i + 1];
      const bool number_before = (before >= '0' && before <= '9') || before == '.';
      const bool exponent_after = after == '+' || after == '-' || (after >= '0' && after <= '9');
      check(!(number_before && exponent_after), "a number is written with an exponent", line);
    }
  }
  // Numbers as the plotter fields write them: at most one point, at most 7 significant digits.
  for (std::size_t i = 0; i < commands.size();) {
    const std::size_t end = commands.find_first_not_of("0123456789.", i);
    const std::string_view number =
        commands.substr(i, (end == std::string_view::npos ? commands.size() : end) - i);
    if (number.empty()) {
      ++i;
      continue;
    }
    i += number.size();
    std::string digits;
    for (const char c : number) {
      if (c != '.') digits += c;
    }
    const std::size_t first = digits.find_first_not_of('0');
    const std::size_t significant = first == std::string::npos ? 0 : digits.size() - first;
    check(std::count(number.begin(), number.end(), '.') <= 1 && significant <= 7,
          "a number no plotter field writes", line);
  }
  std::string lower(commands);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  check(lower.find("inf") == std::string::npos && lower.find("nan") == std::string::npos,
        "a number is not finite", line);
}

inline void check_label_text(std::string_view text, std::string_view line) {
  for (const char c : text) check(!control_byte(c), "a label holds a control character", line);
}

inline void check_stream(std::string_view stream, int model) {
  // Lines end with a carriage return alone.
  check(stream.empty() || stream.back() == '\r', "the stream ends inside a line");
  std::size_t start = 0;
  while (start < stream.size()) {
    std::size_t end = stream.find('\r', start);
    if (end == std::string_view::npos) end = stream.size();
    const std::string_view line = stream.substr(start, end - start);
    start = end + 1;
    std::string commands;
    if (model == 3) {
      // "S(...)" followed by the text of the line.
      const std::size_t size = line.find("S(S");
      const std::size_t close = size == std::string_view::npos ? size : line.find(')', size);
      if (close != std::string_view::npos) {
        commands = line.substr(0, close + 1);
        check_label_text(line.substr(close + 1), line);
      } else {
        commands = line;
      }
    } else {
      // "LB" followed by the text, ended by ETX.
      std::size_t at = 0;
      for (;;) {
        const std::size_t lb = line.find("LB", at);
        if (lb == std::string_view::npos) {
          commands += line.substr(at);
          break;
        }
        commands += line.substr(at, lb + 2 - at);
        const std::size_t etx = line.find('\x03', lb + 2);
        check(etx != std::string_view::npos, "a label without its terminator", line);
        check_label_text(line.substr(lb + 2, etx - lb - 2), line);
        at = etx + 1;
      }
    }
    check_commands(commands, line);
  }
}

// The virtual plotter takes every command the engine sends (mirrored lettering of a negative
// scale included).
inline void check_readable(std::string_view stream, int model) {
  const viewer::Plot sheet =
      viewer::read_plot(stream, model == 3 ? viewer::Dialect::dmpl : viewer::Dialect::hpgl);
  std::string notes;
  for (const std::string& n : sheet.notes) notes += n + "; ";
  check(sheet.skipped == 0, "the virtual plotter could not read the engine's stream", notes);
}

// Both checks.
inline void check_plotter_stream(std::string_view stream, int model) {
  check_stream(stream, model);
  check_readable(stream, model);
}

}  // namespace quillet::fuzz
