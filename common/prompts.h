// The prompts both programs share: the Esc confirmation, the Esc cancel and the program-disk
// prompt, and the wait for a key or a touch that every disk prompt uses.
#pragma once

#include "common/framework.h"
#include "common/touch.h"
#include "platform/keys.h"

namespace quillet {

// The Esc confirmation on row 22: returns when the user continues (any key but Esc, or a touch
// on rows 21-22, columns 2-6); Esc or a touch on rows 21-22, columns 7-11 runs the program's
// Esc cancel and does not return. Other touches are ignored, together with a key read in the
// same poll.
void confirm_or_cancel(Framework& fw);

// Returns at once unless `key` is Esc; Esc runs the program's Esc cancel and does not return.
void cancel_on_esc(Framework& fw, const platform::KeyText& key);

// The prompt to put the program disk back into the default drive before a chain: waits for a
// key or a touch on row 24, columns 6-19. Esc cancels.
void wait_for_program_disk(Framework& fw);

// Waits, keeping the clock running and sleeping while nothing happens, for a key or a touch
// inside `area`; touches elsewhere are ignored. Returns the key, or "" when the touch ended the
// wait.
platform::KeyText wait_for_key_or_touch(Framework& fw, const TouchArea& area);

}  // namespace quillet
