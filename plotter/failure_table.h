// The plotter program's failure rules, in the order they are tried.
#pragma once

#include <span>

#include "common/failure_rules.h"
#include "common/framework.h"
#include "plotter/places.h"

namespace quillet::plotter {

// What the rules' tidy steps work on.
struct FailureContext {
  Framework& fw;
};

using Rule = FailureRule<Place, FailureContext>;

std::span<const Rule> failure_rules();

}  // namespace quillet::plotter
