// A plotter driver over a captured channel, with the sent lines split at their carriage returns.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fake/captured_channel.h"
#include "plotter/output/plotter_output.h"

namespace quillet::plotter::testing {

struct DialectCapture {
  explicit DialectCapture(int model) : out(initialise_plotter(model, channel)) {}

  const std::string& bytes() const { return channel.bytes(); }
  void clear() { channel.capture()->bytes.clear(); }

  // The lines sent so far, without their carriage returns. Fails the test when the stream has
  // a line feed or does not end with a carriage return.
  std::vector<std::string> lines() const {
    const std::string& b = bytes();
    EXPECT_EQ(b.find('\n'), std::string::npos) << "line feed sent";
    if (!b.empty()) {
      EXPECT_EQ(b.back(), '\r') << "unterminated line";
    }
    std::vector<std::string> out_lines;
    std::string::size_type start = 0;
    for (auto cr = b.find('\r'); cr != std::string::npos; cr = b.find('\r', start)) {
      out_lines.push_back(b.substr(start, cr - start));
      start = cr + 1;
    }
    return out_lines;
  }

  platform::CapturedChannel channel;
  std::unique_ptr<PlotterOutput> out;
};

// The page frame of a layout as the page start makes it.
inline PageFrame frame_of(PlotLayout layout, Dialect dialect) {
  return frame_page(layout, dialect);
}

}  // namespace quillet::plotter::testing
