// The drawing loader: one page row file and its text file into the two stores.
#pragma once

#include <string>
#include <string_view>

#include "common/failure_rules.h"
#include "platform/disk.h"
#include "plotter/engine/plot_console.h"
#include "plotter/engine/plot_state.h"
#include "plotter/engine/stores.h"

namespace quillet::plotter {

// The loader's steps that the plotter's failure rules tell apart.
namespace steps {
extern const Step open_page_row_file;
extern const Step open_text_file;
}  // namespace steps

// Loads the page row named by the drawing drive, the drawing name and the page row text of the
// state into the stores, and sets the drawing kind, colour pass, text record length, palette,
// extent selector, load-needed mark and page-missing flag. A file that does not exist reads as
// empty; nothing is created or deleted on the disk. The loader owns two places: a failure rule
// that continues at Place::load_page_row (after the data-disk prompt) starts loading again from
// its first step, one that continues at Place::end_loader ends the loading at once.
void load_page_row(PlotState& state, platform::Drives& drives, PlotConsole& console,
                   DrawingStringStore& strings, TextLineStore& text);

// The short form the interpreter reads, from a string of either file format: an old circle
// without a style prefix gets "C1S004A0", a long circle block is compacted, the prefix becomes
// screen digit + start point. Strings of neither format (the header text) stay as they are.
std::string short_form(std::string_view s);

// True for a paint string (character 12 or 16 is "P"), which is never stored.
bool is_paint_string(std::string_view s);

// Emptying: the drawing-string store alone (before the plotter channel is opened), or both.
void empty_drawing_strings(DrawingStringStore& strings);
void empty_stores(DrawingStringStore& strings, TextLineStore& text);

}  // namespace quillet::plotter
