// The menu program's failure rules, in the order they are tried.
#pragma once

#include <span>
#include <string_view>

#include "common/failure_rules.h"
#include "common/framework.h"
#include "menu/places.h"

namespace quillet::menu {

struct FileConversion;

// What the rules' tidy steps work on.
struct FailureContext {
  Framework& fw;
  // The file conversion of main-menu option 6 (its engine knows the path being written and the
  // file it opens); nullptr until there is one.
  FileConversion* conversion = nullptr;
};

using Rule = FailureRule<Place, FailureContext>;

inline constexpr std::string_view control_record_full_message =
    "DISK IN DEFAULT DRIVE FULL, CONTROL RECORD CAN NOT BE WRITTEN";
inline constexpr std::string_view write_protected_message =
    "DISK IN DEFAULT DRIVE IS WRITE PROTECTED";
inline constexpr std::string_view not_ready_message = "DISK NOT READY, CORRECT THEN RETRY";

std::span<const Rule> failure_rules();

}  // namespace quillet::menu
