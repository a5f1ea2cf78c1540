// The resolution conversion engine: reads one page row or template file, rewrites its strings
// for the other resolution and writes them under the new path, a file at a time.
//
// The old file is read whole into the drawing record buffer, unless its strings pass a fixed
// budget of memory (far beyond any drawing the editors can make); then the strings so far are
// converted and written as a batch and the buffer starts again. A batch changes nothing but
// where output records end.
//
// Every converted file is written to a temporary file beside its target and put in place only
// when complete, so a failure or a refusal part way never touches a file of the new name.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure_rules.h"
#include "menu/conversion/conversion_kinds.h"
#include "platform/disk.h"
#include "platform/file_writer.h"

namespace quillet::menu {

namespace conversion_steps {
// Opening the file to convert (a drive not ready there asks for the data disk and opens again).
extern const Step open_file_to_convert;
// Writing a converted file (a full disk there goes back to the FILE CONVERSION MENU).
extern const Step write_converted_file;
}  // namespace conversion_steps

// The messages of a conversion.
namespace conversion_messages {
inline constexpr std::string_view complete = "FILE CONVERSION COMPLETE";
inline constexpr std::string_view not_found = " - DRAWING TO BE CONVERTED NOT FOUND";
inline constexpr std::string_view already_high =
    "FILE IS ALREADY HIGH RESOLUTION, IT CANNOT BE CONVERTED";
inline constexpr std::string_view already_medium =
    "FILE IS ALREADY MEDIUM RESOLUTION, IT CANNOT BE CONVERTED";
inline constexpr std::string_view too_long =
    "CONVERTED DRAWING STRING IS TOO LONG, IT CANNOT BE CONVERTED";
inline constexpr std::string_view same_name =
    "CONVERTED DRAWING NAME IS THE SAME AS DRAWING TO BE CONVERTED";
inline constexpr std::string_view in_progress = "FILE CONVERSION IN PROGRESS";
inline constexpr std::string_view out_of_space = "OUT OF DISK SPACE WRITING CONVERTED FILE";
}  // namespace conversion_messages

// Strings held before a batch is converted and written: 4 MiB, where a page row file of the
// editors holds at most some 360 KB.
inline constexpr std::size_t conversion_batch_bytes = std::size_t{4} << 20;

class ConversionEngine {
 public:
  explicit ConversionEngine(platform::Drives& drives,
                            std::size_t batch_bytes = conversion_batch_bytes);

  // The stop flag and the first-file marker the menu shares: set_up_run clears the flag and
  // makes the next file the first of its run.
  void set_up_run();
  bool stopped() const { return stop_; }
  void clear_stop() { stop_ = false; }
  bool first_file() const { return first_file_; }

  // Reads the old file into the drawing record buffer (header check included). May convert and
  // write batches under new_path (emptying it as convert_and_write does). Sets the stop flag
  // with its message when the file is missing or empty, or refused.
  void read_old_file(int kind, std::string_view old_path, std::string& new_path);
  // Rescales the buffer's strings and writes them. The first call for a file creates the new
  // file for new_path, remembers it as the path being written and empties new_path. Once the
  // old file has been read to its end, the new file is put in place. A string too long to be
  // stored refuses the file (stop flag and message); nothing of it is written.
  void convert_and_write(std::string& new_path);
  // Empties the drawing record buffer (and gives its memory back).
  void empty_drawing_record_buffer();
  // Closes every file of the conversion: a converted file not yet complete is dropped (its
  // temporary file goes; the file of its name stays as it was).
  void close_all_files();

  // The file being read (or read last).
  const std::string& old_path() const { return old_path_; }
  // The path of the file being written (or written last).
  const std::string& path_being_written() const { return path_being_written_; }
  // The message of the run so far and whether it is shown steady.
  const std::string& message() const { return message_; }
  bool message_steady() const { return message_steady_; }
  // The drawing record buffer: the strings of the last file (or batch) read.
  std::span<const std::string> buffer() const { return {slots_.data(), count_}; }
  // Batch steps of the run so far (for tests of the batch step).
  int batches() const { return batches_; }

 private:
  bool header_check();
  void prepare_strings();
  void rescale();
  void write_strings(std::string& new_path);
  void batch_step(std::string& new_path);
  void refuse(std::string_view message);
  void set_message(std::string_view text, bool steady);
  void open_output(std::string& new_path);
  void write_record(std::string_view text);
  void flush_output();
  void add_string(std::string_view s);
  void start_buffer();
  std::span<std::string> strings() { return {slots_.data(), count_}; }

  platform::Drives& drives_;
  std::size_t batch_bytes_;
  const ConversionKind* kind_;
  std::string old_path_;
  // The buffer's strings are slots_[0] to slots_[count_ - 1]; slots beyond keep their memory
  // for the next file, so a drawing of many page rows does not allocate string by string.
  std::vector<std::string> slots_;
  std::size_t count_ = 0;
  std::size_t buffered_bytes_ = 0;
  std::string header_;
  bool input_open_ = false;
  bool stop_ = false;
  bool first_file_ = true;
  std::string message_;
  bool message_steady_ = false;
  // Write state.
  std::unique_ptr<platform::FileWriter> output_;
  std::string pending_output_;  // records not yet handed to the writer
  static constexpr std::size_t output_chunk_bytes = 64 * 1024;
  std::string path_being_written_;
  bool first_in_file_ = true;
  int group_counter_ = 1;
  std::string last_group_key_;
  int batches_ = 0;
};

// The file loop of one conversion: each file read and, unless the run stops, converted and
// written; a drawing goes on with its next page row file until one is missing. old_path and
// new_path are the menu's (the page row digits advance in them). The run's message is left in
// the engine.
void convert_files(ConversionEngine& engine, int kind, std::string& old_path,
                   std::string& new_path);

// Whether two old paths name the same host file: the same file through the drive mapping
// ("b:house" and "B:HOUSE", or two drive letters on one folder), or two names of one file.
bool same_host_file(platform::Drives& drives, std::string_view a, std::string_view b);

}  // namespace quillet::menu
