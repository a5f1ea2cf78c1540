// The failure rules of the menu program, in the order they are tried.
#pragma once

#include <span>

#include "common/failure_rules.h"
#include "menu/menu_program.h"
#include "menu/places.h"

namespace quillet::menu {

using MenuRule = FailureRule<Place, MenuProgram>;
using MenuRuleHandler = RuleHandler<Place, MenuProgram>;

inline constexpr std::string_view control_record_full_message =
    "DISK IN DEFAULT DRIVE FULL, CONTROL RECORD CAN NOT BE WRITTEN";
inline constexpr std::string_view write_protected_message =
    "DISK IN DEFAULT DRIVE IS WRITE PROTECTED";
inline constexpr std::string_view not_ready_message = "DISK NOT READY, CORRECT THEN RETRY";

std::span<const MenuRule> menu_failure_rules();

}  // namespace quillet::menu
