// Failure rules as data: each program keeps one table of rules in the order they are tried;
// its handler takes the first rule that matches a failure and carries out its outcome.
//
// A rule matches on the kind of failure and on the step the program was doing (the routine
// around a step the rules tell apart marks it with DuringStep). Its outcome is a message
// (steady or blinking, or none), an optional tidy step, and where the program continues: one of
// its own places, a place the framework owns, or "not handled" (the failure goes on as a
// thrown HostFailure, which ends the program with a report). A continuation that repeats an
// operation ("ask for the data disk, then open again") is a tidy step that asks, and the place
// owned around the operation by lands_at.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

#include "common/framework.h"
#include "common/program.h"
#include "platform/failure.h"

namespace quillet {

// A step of a program whose failures its rules tell apart ("listing the drawing files of the
// data disk"). The owner of the step declares one object; rules refer to it by address.
struct Step {
  std::string_view name;
};

// The steps of the shared framework.
namespace steps {
extern const Step list_drawing_files;   // drive + "*.P01"
extern const Step list_template_files;  // drive + "*.DGM", then "*.CLR"
extern const Step write_control_record;
extern const Step start_program;  // the chain to another program
}  // namespace steps

// Marks `step` as the step in progress while the object lives (steps nest; the innermost one
// counts).
class DuringStep {
 public:
  explicit DuringStep(const Step& step);
  ~DuringStep();
  DuringStep(const DuringStep&) = delete;
  DuringStep& operator=(const DuringStep&) = delete;

 private:
  const Step* outer_;
};

// The innermost step in progress, nullptr when none.
const Step* current_step();

// A set of failure kinds.
class KindSet {
 public:
  constexpr KindSet(std::initializer_list<platform::FailureKind> kinds) {
    for (platform::FailureKind k : kinds) bits_ |= bit(k);
  }
  static constexpr KindSet any() {
    KindSet all{};
    all.bits_ = ~std::uint32_t{0};
    return all;
  }
  constexpr bool contains(platform::FailureKind k) const { return (bits_ & bit(k)) != 0; }

 private:
  static constexpr std::uint32_t bit(platform::FailureKind k) {
    return std::uint32_t{1} << static_cast<unsigned>(k);
  }
  std::uint32_t bits_ = 0;
};

enum class MessageStyle { none, blinking, steady };

// The failure is not the rules' to handle: it goes on as a thrown HostFailure.
struct NotHandled {
  bool operator==(const NotHandled&) const = default;
};

template <ProgramPlace Place>
using Continuation = std::variant<Place, FrameworkPlace, NotHandled>;

// A tidy step runs after the message is set and before the program continues; it sees the
// program's context and the failure (the path being written, the drive to ask for).
template <typename Context>
using Tidy = void (*)(Context&, const platform::HostFailure&);

template <ProgramPlace Place, typename Context>
struct FailureRule {
  KindSet kinds;
  const Step* step;  // nullptr: any step (the table's "elsewhere", after the rows naming one)
  std::string_view message;
  MessageStyle style;
  Tidy<Context> tidy;  // nullptr: none
  Continuation<Place> next;
};

// The first rule that matches a failure of `kind` during `step`, nullptr when none does.
template <ProgramPlace Place, typename Context>
const FailureRule<Place, Context>* find_rule(std::span<const FailureRule<Place, Context>> rules,
                                             platform::FailureKind kind, const Step* step) {
  for (const FailureRule<Place, Context>& rule : rules) {
    if (rule.kinds.contains(kind) && (rule.step == nullptr || rule.step == step)) return &rule;
  }
  return nullptr;
}

// Sets a rule's message as the pending message of the message line.
void set_rule_message(Framework& fw, std::string_view message, MessageStyle style);

// The handler of a program: installed for the program's whole run, it applies the first
// matching rule at the failure point and continues where the rule says. A failure no rule
// matches, or one whose rule says NotHandled, returns to report_failure, which throws it.
template <ProgramPlace Place, typename Context>
class RuleHandler final : public platform::FailureHandler {
 public:
  using Rule = FailureRule<Place, Context>;
  RuleHandler(std::span<const Rule> rules, Framework& fw, Context& context)
      : rules_(rules), fw_(fw), context_(context) {}

  void handle(const platform::HostFailure& failure) override {
    const Rule* rule = find_rule(rules_, failure.kind, current_step());
    if (rule == nullptr || std::holds_alternative<NotHandled>(rule->next)) return;
    set_rule_message(fw_, rule->message, rule->style);
    if (rule->tidy != nullptr) rule->tidy(context_, failure);
    if (const Place* place = std::get_if<Place>(&rule->next)) continue_at(*place);
    continue_at(std::get<FrameworkPlace>(rule->next));
  }

 private:
  std::span<const Rule> rules_;
  Framework& fw_;
  Context& context_;
};

}  // namespace quillet
