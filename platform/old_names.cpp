// Old file names taken apart, compared without regard to case and matched against wildcards.
#include "platform/old_names.h"

namespace quillet::platform {

namespace {

std::string_view trim_blanks_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// What can never be part of a host name inside a drive's directory.
constexpr std::string_view not_in_host_names("/\0", 2);

void split_name(std::string_view name, std::string_view& base, std::string_view& ext) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    base = name;
    ext = {};
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

// * matches any run of characters, ? any one character (or none at the end, as the old system
// let "?" fill a short name).
bool match_part(std::string_view pat, std::string_view s) {
  std::size_t p = 0, i = 0, star = std::string_view::npos, back = 0;
  while (i < s.size()) {
    if (p < pat.size() && (pat[p] == '?' || capital(pat[p]) == capital(s[i]))) {
      ++p;
      ++i;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++;
      back = i;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      i = ++back;
    } else {
      return false;
    }
  }
  while (p < pat.size() && (pat[p] == '*' || pat[p] == '?')) ++p;
  return p == pat.size();
}

}  // namespace

char capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string capitals(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = capital(c);
  return out;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (capital(a[i]) != capital(b[i])) return false;
  }
  return true;
}

OldDrive take_drive(std::string_view& text) {
  OldDrive drive;
  if (text.size() < 2 || text[1] != ':') return drive;
  drive.letter = capital(text[0]);
  drive.kind = drive.letter >= 'A' && drive.letter <= 'Z' ? OldDrive::Kind::letter
                                                          : OldDrive::Kind::not_a_letter;
  text.remove_prefix(2);
  return drive;
}

OldPath parse_old_path(std::string_view old_path) {
  OldPath out;
  std::string_view s = old_path;
  out.drive = take_drive(s);
  std::string_view base, ext;
  split_name(trim_blanks_right(s), base, ext);
  base = trim_blanks_right(base);
  ext = trim_blanks_right(ext);
  std::string name(base);
  if (!ext.empty()) {
    name += '.';
    name += ext;
  }
  // A name beginning with a point ("." "..", or a blank name with an extension) would leave the
  // drive or name a hidden host file; a separator or NUL would reach outside it.
  if (base.empty() || name.front() == '.' ||
      name.find_first_of(not_in_host_names) != std::string::npos) {
    return out;
  }
  out.name = std::move(name);
  return out;
}

std::string listing_wildcard(std::string_view name_part) {
  std::string_view spec = trim_blanks_right(name_part);
  if (spec.find_first_of(not_in_host_names) != std::string_view::npos) return {};
  return spec.empty() ? std::string("*.*") : std::string(spec);
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  std::string_view pbase, pext, nbase, next;
  split_name(pattern, pbase, pext);
  split_name(name, nbase, next);
  return match_part(pbase, nbase) && match_part(pext, next);
}

}  // namespace quillet::platform
