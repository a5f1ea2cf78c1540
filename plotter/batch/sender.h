// Sending a plotted stream to a plotter port as a user watches it: a live line on a terminal,
// and Ctrl-C or SIGTERM stopping the plotter cleanly.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/plotter_channel.h"
#include "plotter/batch/batch_plot.h"

namespace quillet::plotter {

// How a send ended.
struct SendOutcome {
  enum class End { sent, stopped, failed } end = End::sent;
  int signal = 0;       // SIGINT or SIGTERM for a stop
  std::string message;  // for standard error: why it failed, or how it stopped
};

// Where the sender is, for the live line.
struct SendProgress {
  std::size_t sent = 0;         // bytes that have left the port
  std::size_t total = 0;        // bytes of the stream
  int page = 0;                 // the page the plotter is on (0 before the first)
  int colour_pass = 0;          // and its colour pass
  int pen = 0;                  // the pen in the holder (0 none)
  double cts_wait_seconds = 0;  // how long the line has waited for CTS (0: not waiting)
};

// The live line: "page 2, colour pass 1, pen 3, 4096 of 15000 bytes (27%), about 0:45 left at
// 2400 baud", with
// ", waiting for the plotter (CTS) 12 s" while the line waits for it.
std::string progress_text(const SendProgress& p);

// The bytes that end an open label, lift the pen and put it away in the stream's dialect, one
// plotter line each; in_label tells whether an HP-GL label is open (LB without its ETX).
std::string put_away_lines(bool dmpl, bool in_label);

// Sends bytes line by line to port (as send_to_port), showing each change to show_progress
// (nothing when empty). SIGINT and SIGTERM stop it: after the line in flight the open label is
// ended and the pen lifted and put away (given a few seconds); a line stalled then is discarded
// instead.
SendOutcome send_watched(const std::string& port, const std::string& bytes,
                         const std::vector<PageMark>& pages, bool dmpl,
                         const std::function<void(const SendProgress&)>& show_progress);
// The same over the channel open() gives (tests stand in for the device under the line).
SendOutcome send_watched(const std::function<std::unique_ptr<platform::PlotterChannel>()>& open,
                         const std::string& port, const std::string& bytes,
                         const std::vector<PageMark>& pages, bool dmpl,
                         const std::function<void(const SendProgress&)>& show_progress);

}  // namespace quillet::plotter
