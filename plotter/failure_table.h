// The plotter program's failure rules, in the order they are tried.
#pragma once

#include <span>
#include <string_view>

#include "common/failure_rules.h"
#include "common/framework.h"
#include "plotter/places.h"

namespace quillet::plotter {

// What the rules' tidy steps work on.
struct FailureContext {
  Framework& fw;
};

using Rule = FailureRule<Place, FailureContext>;

// Reading the glyph table ITEXT.INT at start-up.
namespace steps {
extern const Step read_glyph_table;
}  // namespace steps

inline constexpr std::string_view disk_not_ready_message = "DISK NOT READY, CORRECT THEN RETRY";
inline constexpr std::string_view program_disk_missing_message =
    "BE SURE DISK #1 IS IN THE DEFAULT DRIVE AND TRY AGAIN.";

std::span<const Rule> failure_rules();

}  // namespace quillet::plotter
