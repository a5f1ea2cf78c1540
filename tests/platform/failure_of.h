// Runs a step of the host layer that must fail and gives back the failure it reported.
#pragma once

#include <gtest/gtest.h>

#include "platform/failure.h"

namespace quillet::platform::testing {

template <typename Body>
HostFailure failure_of(Body body) {
  try {
    body();
  } catch (const HostFailure& f) {
    return f;
  }
  ADD_FAILURE() << "no failure was reported";
  return HostFailure{FailureKind::device_fault, Operation::send, "", 0};
}

}  // namespace quillet::platform::testing
