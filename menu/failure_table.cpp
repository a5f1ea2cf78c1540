// The menu program's failure rules: the directory listing so far.
#include "menu/failure_table.h"

namespace quillet::menu {

namespace {

using platform::FailureKind;

constexpr KindSet listing_trouble{FailureKind::file_not_found, FailureKind::not_ready,
                                  FailureKind::media_error};

const Rule rules[] = {
    // The drawing listing fails: the template listing goes on as if it had ended.
    {listing_trouble,
     &steps::list_drawing_files,
     {},
     MessageStyle::none,
     nullptr,
     FrameworkPlace::drawing_listing_ended},
    // The template listing fails: the listing ends; a "*.CLR" listing still to come is skipped.
    {listing_trouble,
     &steps::list_template_files,
     {},
     MessageStyle::none,
     nullptr,
     FrameworkPlace::directory_listing_ended},
};

}  // namespace

std::span<const Rule> failure_rules() { return rules; }

}  // namespace quillet::menu
