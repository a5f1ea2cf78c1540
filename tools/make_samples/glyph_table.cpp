// The glyph table ITEXT.INT: stroke letters for the digits and capitals, drawn by the DM/PL
// plotter where HP-GL plotters use their own lettering.
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>

#include "samples.h"

namespace make_samples {

namespace {

// A glyph is drawn on a grid 5 points wide (x 0-4, to the right) and 7 high (y 0-6, upwards),
// from its lower left corner, the point the marker stands at. Each stroke is a polyline; the
// pen travels up between strokes and comes back to the corner at the end, so a glyph leaves
// the current point where it found it (as the HP-GL label does).
using Point = std::pair<int, int>;
using Stroke = std::vector<Point>;
using Glyph = std::vector<Stroke>;

const Stroke ring = {{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}};
const Stroke bowl = {{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}};

const std::map<char, Glyph>& glyphs() {
  static const std::map<char, Glyph> table = {
      {'0', {{{0, 0}, {4, 0}, {4, 6}, {0, 6}, {0, 0}, {4, 6}}}},
      {'1', {{{1, 5}, {2, 6}, {2, 0}}, {{1, 0}, {3, 0}}}},
      {'2', {{{0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {0, 0}, {4, 0}}}},
      {'3',
       {{{0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {4, 2}, {4, 1}, {3, 0}, {1, 0}, {0, 1}},
        {{1, 3}, {3, 3}}}},
      {'4', {{{3, 0}, {3, 6}, {0, 2}, {4, 2}}}},
      {'5', {{{4, 6}, {0, 6}, {0, 3}, {3, 3}, {4, 2}, {4, 1}, {3, 0}, {0, 0}}}},
      {'6', {{{4, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}}},
      {'7', {{{0, 6}, {4, 6}, {1, 0}}}},
      {'8',
       {{{1, 3},
         {0, 4},
         {0, 5},
         {1, 6},
         {3, 6},
         {4, 5},
         {4, 4},
         {3, 3},
         {1, 3},
         {0, 2},
         {0, 1},
         {1, 0},
         {3, 0},
         {4, 1},
         {4, 2},
         {3, 3}}}},
      {'9', {{{4, 3}, {1, 3}, {0, 4}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 1}, {3, 0}, {0, 0}}}},
      {'A', {{{0, 0}, {0, 4}, {2, 6}, {4, 4}, {4, 0}}, {{0, 3}, {4, 3}}}},
      {'B', {bowl, {{3, 3}, {4, 2}, {4, 1}, {3, 0}, {0, 0}}}},
      {'C', {{{4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}, {3, 0}, {4, 1}}}},
      {'D', {{{0, 0}, {0, 6}, {2, 6}, {4, 4}, {4, 2}, {2, 0}, {0, 0}}}},
      {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
      {'F', {{{0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
      {'G', {{{4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 3}, {2, 3}}}},
      {'H', {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
      {'I', {{{1, 0}, {3, 0}}, {{2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
      {'J', {{{0, 1}, {1, 0}, {2, 0}, {3, 1}, {3, 6}}, {{2, 6}, {4, 6}}}},
      {'K', {{{0, 0}, {0, 6}}, {{4, 6}, {0, 2}}, {{1, 3}, {4, 0}}}},
      {'L', {{{0, 6}, {0, 0}, {4, 0}}}},
      {'M', {{{0, 0}, {0, 6}, {2, 4}, {4, 6}, {4, 0}}}},
      {'N', {{{0, 0}, {0, 6}, {4, 0}, {4, 6}}}},
      {'O', {ring}},
      {'P', {bowl}},
      {'Q', {ring, {{2, 2}, {4, 0}}}},
      {'R', {bowl, {{2, 3}, {4, 0}}}},
      {'S',
       {{{4, 5},
         {3, 6},
         {1, 6},
         {0, 5},
         {0, 4},
         {1, 3},
         {3, 3},
         {4, 2},
         {4, 1},
         {3, 0},
         {1, 0},
         {0, 1}}}},
      {'T', {{{0, 6}, {4, 6}}, {{2, 6}, {2, 0}}}},
      {'U', {{{0, 6}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 6}}}},
      {'V', {{{0, 6}, {2, 0}, {4, 6}}}},
      {'W', {{{0, 6}, {1, 0}, {2, 3}, {3, 0}, {4, 6}}}},
      {'X', {{{0, 0}, {4, 6}}, {{0, 6}, {4, 0}}}},
      {'Y', {{{0, 6}, {2, 3}, {4, 6}}, {{2, 3}, {2, 0}}}},
      {'Z', {{{0, 6}, {4, 6}, {0, 0}, {4, 0}}}},
  };
  return table;
}

// One move of the command vocabulary by (dx, dy) screen pixels (y downwards).
std::string move_text(int dx, int dy) {
  const int n = std::abs(dx);
  if (dx == 0) return (dy < 0 ? "U" : "D") + std::to_string(std::abs(dy));
  if (dy == 0) return (dx < 0 ? "L" : "R") + std::to_string(n);
  if (std::abs(dy) == n) {
    if (dx > 0) return (dy < 0 ? "E" : "F") + std::to_string(n);
    return (dy > 0 ? "G" : "H") + std::to_string(n);
  }
  auto signed_text = [](int v) { return (v < 0 ? "-" : "+") + std::to_string(std::abs(v)); };
  return "M" + signed_text(dx) + "," + signed_text(dy);
}

}  // namespace

std::string glyph_strokes(char c, bool high_resolution) {
  const auto found = glyphs().find(c);
  if (found == glyphs().end()) return "";
  // A high-resolution pixel is half as wide as a medium one: twice the pixels across keep the
  // letter's shape on paper.
  const int x_unit = high_resolution ? 2 : 1;
  std::string text;
  Point at{0, 0};
  auto go = [&](Point to, bool pen_up) {
    const int dx = (to.first - at.first) * x_unit;
    const int dy = -(to.second - at.second);  // grid y upwards, screen y downwards
    at = to;
    if (dx == 0 && dy == 0) return;
    if (pen_up) text += "B";
    text += move_text(dx, dy);
  };
  for (const Stroke& stroke : found->second) {
    go(stroke.front(), true);
    for (std::size_t i = 1; i < stroke.size(); ++i) go(stroke[i], false);
  }
  go({0, 0}, true);
  return text;
}

std::vector<std::string> glyph_table_records() {
  const std::string characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> pieces;
  for (const bool high : {false, true}) {
    for (const char c : characters) {
      // The first 23 characters of a piece are not read by the plotter: a label for the eye.
      std::string label = std::string("GLYPH-") + (high ? "HIGH-" : "MEDIUM-") + c + "-";
      label.resize(23, '.');
      const std::string strokes = glyph_strokes(c, high);
      if (strokes.empty()) throw std::logic_error(std::string("no strokes for ") + c);
      pieces.push_back(label + strokes);
    }
  }
  return pack_records(pieces);
}

}  // namespace make_samples
