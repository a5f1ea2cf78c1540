// The plotter program QUILPEN: what it holds for its whole run, its start-up and its top loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/framework.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "plotter/engine/glyph_table.h"
#include "plotter/engine/plot_state.h"
#include "plotter/places.h"

namespace quillet::plotter {

struct PlotFlow;

// The values the plotter program keeps from start-up until it chains back. The drives and the
// remembered drawing name are the framework's names (fw.names()); the current drawing name and
// the plotter model worked with are in the plot state.
struct PlotterProgram {
  PlotterProgram(platform::Host host, std::string common_storage);
  ~PlotterProgram();
  PlotterProgram(const PlotterProgram&) = delete;
  PlotterProgram& operator=(const PlotterProgram&) = delete;

  Framework fw;
  // The control record in common storage as the program will hand it on: the plotter select
  // menu puts the chosen plotter into position 27, the chain back rebuilds the rest.
  std::string common;
  PlotState plot;
  // 1: white on blue; anything else white on black.
  std::int16_t colour_number = 0;
  // "1" or "2", as position 31 brought it or the port list set it.
  std::string port;
  GlyphTable glyphs;
  // The free working memory shown beside the test drawing name (injectable for tests).
  std::function<std::int64_t()> free_memory = platform::free_memory_bytes;
  // A plot was abandoned (the Esc cancel, a failure): the port and the stores are tidied where
  // the program lands, once nothing of the plot is on the stack any more.
  bool plot_abandoned = false;

  // The plot control screen, the engine and the selection screens, made at the first plot.
  PlotFlow& plot_flow();
  bool has_plot_flow() const { return flow_ != nullptr; }

 private:
  std::unique_ptr<PlotFlow> flow_;
};

// The line written on standard error when the program is started without a control record in
// common storage (from the shell rather than from the menu program); it then ends with status 1.
inline constexpr std::string_view needs_control_record_notice =
    "QUILPEN is started from QUILLET's PLOTTER SUPPORT MENU option (QUILLET hands it the "
    "control record); it does not run on its own.";
inline constexpr int needs_control_record_status = 1;

// The drawing name that shows the free working memory on the support menu, exactly so.
inline constexpr std::string_view test_drawing_name = "TESTZED ";
// The free-memory figure as printed at row 25, column 70: " N ", capped at 999999999 so that it
// ends at column 80.
std::string test_name_figure(std::int64_t free_bytes);
// Prints the figure at row 25, column 70 when the current drawing name is the test name.
void show_test_name_figure(PlotterProgram& program);

// Start-up once the failure rules are installed: the working values taken from the control
// record by position, the remembered drawing name, the glyph table, the colours and one clear
// of the screen in them.
void start_up(PlotterProgram& program);

// The Esc cancel of the plotter program: every open file closed, the plotter port included, the
// loader's stores emptied, and the support menu shown. Does not return.
[[noreturn]] void esc_cancel(PlotterProgram& program);

// Goes to one place of the top loop and returns the next.
Place go_to(PlotterProgram& program, Place place);

// The whole program on a host, from the installing of the failure rules to the chain back.
// `common` is common storage as the program was started with; when it is empty the program
// ends at once, touching nothing (the caller has not taken over the terminal either). Returns
// the exit status.
int run_plotter_program(platform::Host host, std::string common);
// The same for a program already made (tests set its free-memory figure first). Its common
// storage must not be empty.
int run_plotter_program(PlotterProgram& program);

}  // namespace quillet::plotter
