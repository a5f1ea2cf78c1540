// The HP-GL side of the virtual plotter: reads an HP-GL stream as the plotter does.
#pragma once

#include <string_view>
#include <vector>

#include "viewer/plot_builder.h"

namespace quillet::viewer {

// Plays stream into builder. Commands it draws or follows: IN DF IP SC IW PS VS SP PU PD PA PR
// CI AA AR EA ER RA RR WG EW PM EP FP FT LT XT YT TL LB DT SI SR SL DI DR CP LO ES UC. Read
// and counted, changing nothing drawn: CS CA SS SA PT PW WU NP IM AF AH PG and the output
// commands (OA OC OD OE OF OH OI OO OP OS OW). Anything else, and any command with bad
// parameters, is skipped and counted.
void read_hpgl(std::string_view stream, PlotBuilder& builder);

// The mnemonics of hpgl_commands_drawn() and hpgl_commands_read_only(), for --help.
const std::vector<std::string_view>& hpgl_commands_drawn();
const std::vector<std::string_view>& hpgl_commands_read_only();

}  // namespace quillet::viewer
