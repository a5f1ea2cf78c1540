// Everything a program needs from the host, bundled so screens can run on fakes.
#pragma once

#include <string_view>

#include "platform/chain.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/input_wait.h"
#include "platform/keys.h"
#include "platform/plotter_channel.h"
#include "platform/text_screen.h"

namespace quillet::platform {

// The title of the terminal's window, where the terminal has one; the host gives it back as it
// was when the program ends.
class WindowTitle {
 public:
  virtual ~WindowTitle() = default;
  virtual void set_title(std::string_view text) = 0;
};

struct Host {
  TextScreen& screen;
  Keyboard& keyboard;
  LightPen& pen;
  Clock& clock;
  InputWait& wait;
  Drives& drives;
  Chainer& chainer;
  PortOpener& ports;
  // nullptr where there is no title to show (tools, most tests).
  WindowTitle* title = nullptr;
};

}  // namespace quillet::platform
