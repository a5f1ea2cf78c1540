// The plotter program's failure rules, in the order they are tried.
#pragma once

#include <span>
#include <string_view>

#include "common/failure_rules.h"
#include "common/framework.h"
#include "plotter/places.h"

namespace quillet::plotter {

// What the rules' tidy steps work on.
struct FailureContext {
  Framework& fw;
  // Set when a rule abandons the plot in progress: the program closes the port and empties the
  // stores where it lands (nullptr: nothing to tidy, as in tools that show a screen alone).
  bool* plot_abandoned = nullptr;
};

using Rule = FailureRule<Place, FailureContext>;

namespace steps {
// Reading the glyph table ITEXT.INT at start-up.
extern const Step read_glyph_table;
// Opening the serial port (or the file) the plot goes to.
extern const Step open_plotter_channel;
}  // namespace steps

inline constexpr std::string_view disk_not_ready_message = "DISK NOT READY, CORRECT THEN RETRY";
inline constexpr std::string_view program_disk_missing_message =
    "BE SURE DISK #1 IS IN THE DEFAULT DRIVE AND TRY AGAIN.";
inline constexpr std::string_view port_unavailable_message =
    "SPECIFIED COMM PORT UNAVAILABLE, USE OPTION 2 TO ENTER COMM PORT";
inline constexpr std::string_view plotter_off_message =
    "YOUR PLOTTER IS TURNED OFF OR IS NOT CONNECTED PROPERLY";

std::span<const Rule> failure_rules();

}  // namespace quillet::plotter
