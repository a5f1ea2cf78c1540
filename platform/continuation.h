// "Abandon what is active and continue at a fixed place of the program": one thrown value,
// caught only by the loop that owns the place.
#pragma once

namespace quillet::platform {

// A place to continue at. Each program numbers its own places in its own enum; the value
// travels as an int so this layer knows neither program.
struct ContinueAt {
  int place;
};

// Does not return. Deliberately not a std::exception, so no catch of those swallows it.
template <typename Place>
[[noreturn]] void continue_at(Place place) {
  throw ContinueAt{static_cast<int>(place)};
}

}  // namespace quillet::platform
