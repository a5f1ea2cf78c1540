// The parts of the serial plotter port that tests reach apart from a real device: the line
// settings and the wait for clear-to-send.
#pragma once

#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>

namespace quillet::platform {

// How long output waits for CTS before the plotter counts as off.
inline constexpr std::chrono::milliseconds cts_wait_limit{65535};

// Puts the plotter line settings into `t`: 2400 baud, 7 data bits, space parity (PARENB with
// CMSPAR, no PARODD), 1 stop bit, no hardware flow control (RTS is left to the caller to
// drop), modem control lines ignored (CLOCAL), and raw bytes both ways: no output processing,
// so a carriage return goes out as it is and no line feed is added.
void set_plotter_line(termios& t);

// Waits until `modem_bits` shows CTS, or `limit` has passed. `modem_bits` gives the modem
// line bits (TIOCM_*), or nullopt for a device without modem lines (a pseudo-terminal), which
// counts as always ready. True when ready.
bool wait_for_clear_to_send(const std::function<std::optional<int>()>& modem_bits,
                            std::chrono::milliseconds limit = cts_wait_limit);

}  // namespace quillet::platform
