// Everything a program needs from the host, bundled so screens can run on fakes.
#pragma once

#include "platform/chain.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/input_wait.h"
#include "platform/keys.h"
#include "platform/plotter_channel.h"
#include "platform/text_screen.h"

namespace quillet::platform {

struct Host {
  TextScreen& screen;
  Keyboard& keyboard;
  LightPen& pen;
  Clock& clock;
  InputWait& wait;
  Drives& drives;
  Chainer& chainer;
  PortOpener& ports;
};

}  // namespace quillet::platform
