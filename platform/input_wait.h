// How an input loop that found nothing sleeps until something may have happened.
#pragma once

namespace quillet::platform {

// An input loop polls the keyboard, the clock and the pen; when a poll finds nothing it calls
// idle(), which returns when input is available or the clock's next minute has begun, whichever
// comes first. A key read made while plotting never calls it. The fake ends a test when its
// script is exhausted and fails one whose loop polls thousands of times without idling.
class InputWait {
 public:
  virtual ~InputWait() = default;
  virtual void idle() = 0;
};

}  // namespace quillet::platform
