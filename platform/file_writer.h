// The one way the project writes a file: an exclusive temporary file beside the target,
// written, flushed to disk and renamed over the target, so a crash, a full disk or a signal
// never leaves a half-written file where a good one stood.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace quillet::platform {

// What the target of a write is.
enum class WriteTarget {
  // A file on a drive: the disk layer's rules (a link in its place is replaced, never written
  // through).
  drive_file,
  // An output named on a command line: a device or pipe is written through; a symbolic link
  // is followed and the file behind it replaced.
  named_output,
};

// Called before each step of a write with the step's operation and the target; returns a
// failure to report instead of doing the step (the fault-injecting fake), or nullopt.
using WriteFaults =
    std::function<std::optional<HostFailure>(Operation op, const std::filesystem::path& target)>;

// A file being written in place of `target`. Every failure goes to report_failure with the
// target's path and the host's errno (open: the temporary file cannot be made; write; close:
// the flush; rename). Until commit() the target is untouched; a writer that is not committed
// (a failure, an exception, a signal) removes its temporary file and leaves nothing else.
//
// The temporary name is "." + at most 8 characters of the target's name + ".qlt-" + 6 random
// characters: unique (created with O_EXCL, so it never follows a link planted under its name),
// short enough for any legal target name, and never an old name the programs look up or list,
// so a file left by a killed run is never read and never in the way. The new file gets the
// target's permissions when the target exists, else those of a new file.
class FileWriter {
 public:
  explicit FileWriter(std::filesystem::path target, WriteTarget kind = WriteTarget::drive_file,
                      WriteFaults faults = {});
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void append(std::string_view bytes);
  // Flushes the file to disk and renames it over the target (a device or pipe target gets the
  // bytes written through instead). After a failure the target is as it was.
  void commit();
  // Removes the temporary file; the target is left as it was.
  void abandon();

  // The host file that is replaced (a followed link's destination for named outputs).
  const std::filesystem::path& target() const { return target_; }
  bool committed() const { return committed_; }

 private:
  void check(Operation op);
  [[noreturn]] void fail(Operation op, int error_number);
  void finish_writing();  // fsync and close
  void rename_into_place();
  friend void commit_together(std::span<FileWriter* const> writers);

  std::filesystem::path target_;
  WriteTarget kind_;
  WriteFaults faults_;
  std::string temp_path_;
  int fd_ = -1;
  int slot_ = -1;         // the signal cleanup slot of the temporary file
  bool through_ = false;  // a device or pipe: written through at commit
  std::string held_;      // the bytes for a written-through target
  bool committed_ = false;
};

// Puts several outputs of one run in place: every one is flushed to disk first, then each is
// renamed in turn. A failure stops there: outputs already renamed were complete and stay, the
// rest are abandoned, so an earlier file of every name survives byte for byte unless its
// replacement was complete.
void commit_together(std::span<FileWriter* const> writers);

// Writes a whole file through a FileWriter.
void write_file_replacing(const std::filesystem::path& target, std::string_view bytes,
                          WriteTarget kind = WriteTarget::drive_file, WriteFaults faults = {});

// True when both paths name the same existing host file (same device and inode), links and
// letter case of the names aside.
bool same_host_file(const std::filesystem::path& a, const std::filesystem::path& b);

// Removes every temporary file of the running program that is still being written.
// Async-signal-safe: the terminal backend calls it from its signal handlers.
void remove_temporary_files_now() noexcept;

// For programs without the terminal backend (the command-line tools): SIGINT, SIGTERM and
// SIGHUP remove the temporary files and give open devices their settings back
// (platform/give_back), then end the program as the signal would have.
void remove_temporary_files_on_signals();

}  // namespace quillet::platform
