// A plot engine over a temporary data drive, a recording console and captured plotter bytes.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/fake/captured_channel.h"
#include "platform/fake/fake_host.h"
#include "plotter/engine/glyph_table.h"
#include "plotter/engine/plot_engine.h"

namespace quillet::plotter::testing {

// Records what the plot shows, and plays keys: each key is handed out on the poll whose
// number (counted from 1 over every read_key) is given; a pen wait with nothing scripted
// loads the pen at once, as the batch does.
class RecordingConsole : public PlotConsole {
 public:
  std::vector<std::string> events;
  std::map<int, platform::KeyText> keys_at_poll;
  int polls = 0;
  int pens_asked = 0;

  // When set, asked on every poll before the scripted keys; "" lets them answer.
  std::function<platform::KeyText()> key_source;

  platform::KeyText read_key() override {
    ++polls;
    if (pen_loaded_) {
      pen_loaded_ = false;
      return " ";
    }
    if (key_source) {
      platform::KeyText k = key_source();
      if (!k.empty()) return k;
    }
    const auto it = keys_at_poll.find(polls);
    return it == keys_at_poll.end() ? "" : it->second;
  }
  std::optional<platform::Touch> read_touch() override {
    const auto it = touches_at_poll.find(polls);
    if (it == touches_at_poll.end()) return std::nullopt;
    return it->second;
  }
  std::map<int, platform::Touch> touches_at_poll;
  void update_clock() override {}
  void wait_for_input() override {
    ++pens_asked;
    pen_loaded_ = true;
  }
  void show_loading_drawing_files() override { events.push_back("loading"); }
  void show_plot_keys() override { events.push_back("plot keys"); }
  void show_pen_prompt(const PenPrompt& p) override {
    events.push_back("pen prompt " + std::to_string(p.colour_pass) + ":" + p.prompt);
  }
  void clear_pen_explanation() override {}
  void show_automatic_pen_selection(bool on) override {
    events.push_back(on ? "auto on" : "auto off");
  }
  void show_plot_speed(bool slow) override { events.push_back(slow ? "slow" : "fast"); }
  void show_plotting_in_progress() override { events.push_back("in progress"); }
  void blank_message_line() override { events.push_back("blank message line"); }
  void blank_work_area() override { events.push_back("blank work area"); }
  void page_started(int page, int pass) override { pages.push_back({page, pass}); }
  std::vector<std::pair<int, int>> pages;  // (page, colour pass) of every page start

 private:
  bool pen_loaded_ = false;
};

// Writes files of fixed records into a directory.
inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
inline std::string record(std::string text, std::size_t length = 255) {
  text.resize(length, ' ');
  return text;
}
// Strings joined by the separator, as one record.
inline std::string joined(const std::vector<std::string>& strings) {
  std::string r;
  for (const std::string& s : strings) {
    if (!r.empty()) r += '\xff';
    r += s;
  }
  return record(r);
}

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture()
      : drives_(dir_.path(), {{'B', dir_.path() / "B"}}),
        engine_(state_, drives_, console_, glyphs_) {
    std::filesystem::create_directories(dir_.path() / "B");
    state_.plotter_model = 1;
    state_.drawing_name = "TEST    ";
  }

  std::filesystem::path b(const std::string& name) const { return dir_.path() / "B" / name; }

  // Prepares a plot as the flow does and runs it; returns the bytes sent.
  std::string plot(int format_code, int starting_page = 1, int model = 1) {
    state_.plotter_model = static_cast<std::int16_t>(model);
    engine_.initialise_plotter(std::make_unique<platform::CapturedChannel>(channel_.capture()));
    engine_.reset_for_new_drawing();
    state_.starting_page_text = (starting_page < 10 ? "0" : "") + std::to_string(starting_page);
    // The format number that maps to the code.
    static const int number_of_code[] = {0, 2, 3, 4, 6, 7, 5, 1};
    state_.format_number = static_cast<std::int16_t>(number_of_code[format_code]);
    outcome_ = engine_.plot_drawing();
    return channel_.bytes();
  }

  // Sets up a page frame without a plot, for interpreter tests.
  void begin_page(int model = 1, int kind = 2, int format_code = 7, int pass = 4) {
    state_.plotter_model = static_cast<std::int16_t>(model);
    engine_.initialise_plotter(std::make_unique<platform::CapturedChannel>(channel_.capture()));
    state_.layout.drawing_kind = static_cast<std::int16_t>(kind);
    state_.layout.format_code = static_cast<std::int16_t>(format_code);
    state_.colour_pass = static_cast<std::int16_t>(pass);
    state_.starting_page = 1;
    state_.page = 1;
    state_.page_column = 1;
    engine_.start_page();
    channel_.capture()->bytes.clear();
  }
  // Runs the page's strings over the given short-form strings; returns the bytes they send.
  std::string plot_strings(const std::vector<std::string>& strings) {
    engine_.strings().strings = strings;
    const std::size_t before = channel_.bytes().size();
    engine_.plot_page_strings();
    return channel_.bytes().substr(before);
  }

  platform::TempDir dir_;
  platform::Drives drives_;
  PlotState state_;
  RecordingConsole console_;
  GlyphTable glyphs_;
  PlotEngine engine_;
  platform::CapturedChannel channel_;
  PlotOutcome outcome_;
};

// The lines of a stream (split at carriage returns), for readable comparisons.
inline std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : bytes) {
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line + "<no CR>");
  return lines;
}

}  // namespace quillet::plotter::testing
