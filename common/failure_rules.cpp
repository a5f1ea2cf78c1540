// The steps of the shared framework, the step in progress, and the message of a rule.
#include "common/failure_rules.h"

namespace quillet {

namespace steps {
const Step list_drawing_files{"listing the drawing files of the data disk"};
const Step list_template_files{"listing the template files of the data disk"};
const Step write_control_record{"writing the control record"};
const Step start_program{"starting another program"};
}  // namespace steps

namespace {
// One program, one thread of control: the step in progress is a plain global, kept as a stack
// through the DuringStep objects on the call stack.
const Step* innermost_step = nullptr;
}  // namespace

DuringStep::DuringStep(const Step& step) : outer_(innermost_step) { innermost_step = &step; }

DuringStep::~DuringStep() { innermost_step = outer_; }

const Step* current_step() { return innermost_step; }

void set_rule_message(Framework& fw, std::string_view message, MessageStyle style) {
  switch (style) {
    case MessageStyle::none:
      return;
    case MessageStyle::blinking:
      fw.set_message(message);
      return;
    case MessageStyle::steady:
      fw.set_steady_message(message);
      return;
  }
}

}  // namespace quillet
