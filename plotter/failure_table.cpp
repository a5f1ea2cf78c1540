// The plotter program's failure rules: the directory listing and the loader so far.
#include "plotter/failure_table.h"

#include "common/name_entry.h"
#include "plotter/engine/loader.h"

namespace quillet::plotter {

namespace {

using platform::FailureKind;

constexpr KindSet disk_trouble{FailureKind::not_ready, FailureKind::media_error};

// Asks for the data disk in the drawing drive; the loader then loads its page row again.
void ask_for_data_disk(FailureContext& context, const platform::HostFailure&) {
  NameSetup names = context.fw.names();
  names.kind = EntryKind::drawing;
  check_data_disk(context.fw, names);
}

const Rule rules[] = {
    // An empty data disk lists nothing, and a listing the drive cannot give ends quietly.
    {{FailureKind::file_not_found, FailureKind::not_ready, FailureKind::media_error},
     &quillet::steps::list_drawing_files,
     {},
     MessageStyle::none,
     nullptr,
     FrameworkPlace::directory_listing_ended},
    // The data disk taken out while a page row is loaded: ask for it, then load the row again.
    {disk_trouble,
     &steps::open_page_row_file,
     {},
     MessageStyle::none,
     ask_for_data_disk,
     Place::load_page_row},
    {disk_trouble,
     &steps::open_text_file,
     {},
     MessageStyle::none,
     ask_for_data_disk,
     Place::load_page_row},
};

}  // namespace

std::span<const Rule> failure_rules() { return rules; }

}  // namespace quillet::plotter
