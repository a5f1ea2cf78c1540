// The skeleton both programs run on: typed places, the top loop that goes to them, and the
// helpers for places owned inside a routine.
//
// Ordinary navigation returns values: a screen returns the next place and run_program goes
// there. "Abandon what is active and continue at a fixed place" (the Esc cancel, a failure
// rule) is one thrown value, ContinueAt<Place>, caught only where the place is owned: by the
// program's top loop, or by lands_at / continues_after around the step that owns it.
#pragma once

#include <type_traits>
#include <utility>

namespace quillet {

// A type is a place when it is an enum that says so with `is_place_enum(Place)` found by
// argument-dependent lookup, declared beside the enum:
//   enum class Place { ... };
//   constexpr bool is_place_enum(Place) { return true; }
// Each program has its own enum, so a place of one program cannot be thrown in the other: its
// ContinueAt is another type, which the other program's loop does not catch.
template <typename Place>
concept ProgramPlace = std::is_enum_v<Place> && requires(Place p) {
  { is_place_enum(p) } -> std::same_as<bool>;
};

// The thrown value. Deliberately not a std::exception, so no catch of those swallows it.
template <ProgramPlace Place>
struct ContinueAt {
  Place place;
};

// Abandons whatever is active and continues at `place`. Does not return.
template <ProgramPlace Place>
[[noreturn]] void continue_at(Place place) {
  throw ContinueAt<Place>{place};
}

// The places the shared framework owns itself, the same in both programs.
enum class FrameworkPlace {
  // The drawing files' listing ended (by a failure): the template listing goes on.
  drawing_listing_ended,
  // The directory listing ended (by a failure): the entry goes on after the listing.
  directory_listing_ended,
  // An Esc cancel in a framework with no program cancel hook (tools and tests).
  esc_cancelled,
};
constexpr bool is_place_enum(FrameworkPlace) { return true; }

// The top loop of a program: `show(at)` runs the place `at` and returns the next one; a place
// thrown by continue_at is gone to just as well. Ends when the place reached is `end`.
template <ProgramPlace Place, typename Show>
void run_program(Place first, Place end, Show&& show) {
  Place at = first;
  while (at != end) {
    try {
      at = show(at);
    } catch (const ContinueAt<Place>& jump) {
      at = jump.place;
    }
  }
}

// Runs `body`, and runs it again from its start each time it continues at `place` (the loader
// loading its page row again after the data-disk prompt, the page loop's next colour, the
// conversion opening its file again). Returns what body returns.
template <ProgramPlace Place, typename Body>
decltype(auto) lands_at(Place place, Body&& body) {
  for (;;) {
    try {
      return body();
    } catch (const ContinueAt<Place>& jump) {
      if (jump.place != place) throw;
    }
  }
}

// Runs `body`; when it continues at `place`, what remains of it is abandoned and the caller
// goes on after it (the end of the loader, the end of a listing). Returns whether body ran to
// its end.
template <ProgramPlace Place, typename Body>
bool continues_after(Place place, Body&& body) {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (const ContinueAt<Place>& jump) {
    if (jump.place != place) throw;
    return false;
  }
}

}  // namespace quillet
