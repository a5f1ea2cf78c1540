// Device settings to give back however the program ends: at a close, after a failure, and when
// a signal or an uncaught exception ends the program.
#pragma once

#include <termios.h>

namespace quillet::platform {

// Keeps a device's own settings until release_device_settings(slot); returns the slot, or -1
// when every slot is taken (the device is then given back only by its own close). The first
// call installs handlers for SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGABRT that give every kept
// device back and then let the signal act, for each of them that still has its default action
// (a signal that is ignored stays ignored; a handler already there, such as the terminal
// session's, calls give_back_device_settings() itself).
int hold_device_settings(int fd, const termios& saved);
// Forgets a slot; the device's owner gives the settings back itself.
void release_device_settings(int slot);
// Gives every kept device its settings back (tcsetattr only): async-signal-safe, for signal
// handlers, std::terminate and the moment before an exec. The slots stay kept.
void give_back_device_settings() noexcept;

}  // namespace quillet::platform
