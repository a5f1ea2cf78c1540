// The plotter program's failure rules.
#include "plotter/failure_table.h"

#include "common/name_entry.h"
#include "plotter/engine/loader.h"

namespace quillet::plotter {

namespace steps {
const Step read_glyph_table{"reading the glyph table"};
const Step open_plotter_channel{"opening the plotter channel"};
}  // namespace steps

namespace {

using platform::FailureKind;

constexpr KindSet disk_trouble{FailureKind::not_ready, FailureKind::media_error};

// The plot in progress is abandoned: its port closed, the queued output discarded, the stores
// emptied, at the support menu.
void abandon_plot(FailureContext& context, const platform::HostFailure&) {
  if (context.plot_abandoned != nullptr) *context.plot_abandoned = true;
}

// Asks for the data disk in the drawing drive; the loader then loads its page row again.
void ask_for_data_disk(FailureContext& context, const platform::HostFailure&) {
  NameSetup names = context.fw.names();
  names.kind = EntryKind::drawing;
  check_data_disk(context.fw, names);
}

const Rule rules[] = {
    // The glyph table is read once at start-up. One that cannot be read is left empty, as a
    // missing one is, and the first support menu says so; the program never ends on it.
    {KindSet::any(), &steps::read_glyph_table, disk_not_ready_message, MessageStyle::blinking,
     nullptr, Place::glyph_table_read},
    // Chaining back to the menu program.
    {{FailureKind::file_not_found},
     &quillet::steps::start_program,
     program_disk_missing_message,
     MessageStyle::steady,
     nullptr,
     Place::support_menu},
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
    // The plotter port: one that does not exist, or one that cannot be opened (the plotter off,
    // no cable, a line that takes neither setting).
    {{FailureKind::device_unavailable},
     &steps::open_plotter_channel,
     port_unavailable_message,
     MessageStyle::steady,
     abandon_plot,
     Place::support_menu},
    {KindSet::any(), &steps::open_plotter_channel, plotter_off_message, MessageStyle::steady,
     abandon_plot, Place::support_menu},
    // A drive not ready or a disk that cannot be read anywhere else (the program disk searched
    // for the menu program among them).
    {disk_trouble, nullptr, disk_not_ready_message, MessageStyle::blinking, abandon_plot,
     Place::support_menu},
    // A chain that fails in another way (the host refusing the exec) leaves the user on the
    // support menu too, rather than ending the program.
    {KindSet::any(), &quillet::steps::start_program, disk_not_ready_message, MessageStyle::blinking,
     nullptr, Place::support_menu},
    // The plotter stopped taking data while a plot was sent (no CTS in time, the adapter
    // unplugged, a hang-up, a file that cannot be written): the line has already discarded its
    // queue and closed; the plot is abandoned.
    {{FailureKind::device_timeout, FailureKind::device_fault},
     nullptr,
     plotter_off_message,
     MessageStyle::steady,
     abandon_plot,
     Place::support_menu},
    // Anything else (a full or write-protected disk, a name the drive cannot take): the plot in
    // progress is abandoned and the program goes on at the support menu; it never ends on a
    // failure.
    {KindSet::any(), nullptr, disk_not_ready_message, MessageStyle::blinking, abandon_plot,
     Place::support_menu},
};

}  // namespace

std::span<const Rule> failure_rules() { return rules; }

}  // namespace quillet::plotter
