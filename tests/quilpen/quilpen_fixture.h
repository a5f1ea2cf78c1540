// The plotter program run on a fake host: control records as the menu program hands them on,
// a run until the program ends or waits, and rows built from texts at columns.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "platform/fake/fake_host.h"
#include "plotter/plotter_program.h"

namespace quillet::plotter::testing {

// The fields of a control record that the tests vary; the rest is fixed and recognisable.
struct Record {
  std::string name = "HOUSE   ";
  std::string drawing_drive = "B:";
  std::string template_drive = "B:";
  char chosen = ' ';  // position 27
  char model = '0';   // position 28
  char colour = '1';  // position 29
  char port = '1';    // position 31
  // Positions 9-22 and 30 travel untouched.
  std::string text() const {
    return name + "0199" + "SYSTEMS " + "3 " + drawing_drive + template_drive + chosen + model +
           colour + 'Z' + port;
  }
};

// A row of 80 characters: blanks with `texts` placed at their columns.
inline std::string row_with(std::initializer_list<std::pair<int, std::string>> texts) {
  std::string row(80, ' ');
  for (const auto& [col, text] : texts)
    row.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  return row.substr(0, 80);
}

inline std::string block(const std::string& text) { return std::string(1, '\xDB') + text; }

class QuilpenTest : public ::testing::Test {
 protected:
  platform::FakeHost fake;
  std::unique_ptr<PlotterProgram> program;
  int status = -1;

  // Makes the program for `common` (the control record it is started with).
  PlotterProgram& make(const std::string& common) {
    program = std::make_unique<PlotterProgram>(fake.host(), common);
    program->free_memory = [] { return std::int64_t{654321}; };
    return *program;
  }
  // Runs the program made by make() (or made now for `common`): "ended" when it ended (the
  // status is kept), "waiting" when it waits for input the script does not give.
  std::string run() {
    try {
      status = run_plotter_program(*program);
      return "ended";
    } catch (const platform::ScriptExhausted&) {
      return "waiting";
    }
  }
  std::string run(const std::string& common) {
    make(common);
    return run();
  }

  std::string row(int r) const { return fake.screen.row_text(r); }
  std::string text_at(int r, int c, int n) const { return fake.screen.text_at(r, c, n); }
  std::string dump() const { return fake.screen_dump(); }
  // The record handed to the menu program by the last chain ("" when none).
  std::string chained() const {
    const auto last = fake.chainer.last();
    return last ? last->common : std::string();
  }
};

}  // namespace quillet::plotter::testing
