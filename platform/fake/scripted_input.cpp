// The scripted input: events taken in order, and the guards that keep a test from hanging.
#include "platform/fake/scripted_input.h"

namespace quillet::platform {

// Plays one queue of events to a program that reads keys, polls the pen and waits. The builder
// calls append to the queue; read_key(), poll() and idle() each first run the actions at its head
// and then take the head only if it is their kind of event. Two run counters, cleared as events
// are taken, turn a loop that makes no progress into an exception instead of a hang.
ScriptedInput& ScriptedInput::key(const KeyText& k) {
  script_.emplace_back(k);
  return *this;
}

ScriptedInput& ScriptedInput::keys(std::initializer_list<KeyText> ks) {
  for (const auto& k : ks) key(k);
  return *this;
}

ScriptedInput& ScriptedInput::type(std::string_view text) {
  for (char c : text) key(KeyText(1, c));
  return *this;
}

ScriptedInput& ScriptedInput::touch(int row, int col) {
  script_.emplace_back(Touch{row, col});
  return *this;
}

ScriptedInput& ScriptedInput::wait_seconds(std::int64_t seconds) {
  // Negative counts become 0 because a negative value in the queue marks a wait to the next
  // minute.
  script_.emplace_back(Wait{seconds < 0 ? 0 : seconds});
  return *this;
}

ScriptedInput& ScriptedInput::wait_next_minute() {
  script_.emplace_back(Wait{-1});
  return *this;
}

ScriptedInput& ScriptedInput::then(std::function<void()> action) {
  script_.emplace_back(std::move(action));
  return *this;
}

void ScriptedInput::run_actions() {
  while (!script_.empty()) {
    auto* action = std::get_if<std::function<void()>>(&script_.front());
    if (action == nullptr) return;
    std::function<void()> run = std::move(*action);
    // The action leaves the queue before it runs, so it can add events to the script and is not
    // run again if it throws.
    script_.pop_front();
    empty_run_ = 0;
    stuck_run_ = 0;
    if (run) run();
  }
}

void ScriptedInput::empty_read(const char* device) {
  ++empty_reads_total_;
  if (!spin_detection_) return;
  // Keyboard and pen share this count, so a loop alternating between them is caught at the 5000th
  // empty read in total.
  if (++empty_run_ >= spin_limit) {
    empty_run_ = 0;
    throw SpinDetected{std::string("input loop read the ") + device + " " +
                       std::to_string(spin_limit) + " times in a row without waiting"};
  }
}

KeyText ScriptedInput::read_key() {
  run_actions();
  if (!script_.empty()) {
    if (auto* k = std::get_if<KeyText>(&script_.front())) {
      KeyText out = std::move(*k);
      script_.pop_front();
      empty_run_ = 0;
      stuck_run_ = 0;
      return out;
    }
  }
  empty_read("keyboard");
  return key::none;
}

std::optional<Touch> ScriptedInput::poll() {
  run_actions();
  if (!script_.empty()) {
    if (auto* t = std::get_if<Touch>(&script_.front())) {
      Touch out = *t;
      script_.pop_front();
      empty_run_ = 0;
      stuck_run_ = 0;
      return out;
    }
  }
  empty_read("light pen");
  return std::nullopt;
}

void ScriptedInput::idle() {
  ++idles_;
  // Only the empty-read count is cleared here. Clearing stuck_run_ as well would keep it from ever
  // reaching its limit.
  empty_run_ = 0;
  // Actions run before the empty check, so one that adds keys keeps the script going, while a last
  // one that adds nothing is followed at once by ScriptExhausted.
  run_actions();
  if (script_.empty()) throw ScriptExhausted{"the scripted input has no events left"};
  if (auto* w = std::get_if<Wait>(&script_.front())) {
    if (w->seconds < 0) {
      clock_.advance_to_next_minute();
    } else {
      clock_.advance_seconds(w->seconds);
    }
    // One idle() takes one time step; an event behind it stays for a later call.
    script_.pop_front();
    stuck_run_ = 0;
    return;
  }
  // A key or touch is there to be read: the wait ends at once. A loop that never reads it would
  // otherwise wait here for ever.
  if (++stuck_run_ >= stuck_limit) {
    stuck_run_ = 0;
    // Actions and waits have been dealt with above, so whatever is not a touch here is a key.
    throw SpinDetected{std::holds_alternative<Touch>(script_.front())
                           ? "input loop keeps waiting while a scripted touch is never polled"
                           : "input loop keeps waiting while a scripted key is never read"};
  }
}

}  // namespace quillet::platform
