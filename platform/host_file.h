// The host side of the disk layer: host errors as failure kinds, regular files opened without
// ever waiting on a FIFO or a device, whole writes and directory reads.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace quillet::platform {

// Maps a host errno to the failure kinds: ENOSPC/EDQUOT/EFBIG disk full, EROFS/EACCES/EPERM
// write protected, ENOENT/ENOTDIR (the drive directory gone)/ENODEV/ENXIO not ready, EIO media
// error, ENAMETOOLONG/EISDIR/EINVAL bad file name; anything else counts as a media error.
FailureKind failure_kind_from_errno(int error_number);

// Reports a host failure of `op` on `path`. Reading a file the host will not let us read is a
// bad disk as far as the old system knew (the write-protected kind is for writes); `as` is the
// operation the kind is chosen for when it differs from the one reported (an open that only
// reads).
[[noreturn]] void fail_host(Operation op, const std::filesystem::path& path, int error_number,
                            std::optional<Operation> as = std::nullopt);

// Whether the host refused a name itself (too long, or bytes its file system does not take):
// such a name reads like a missing file and is not ready for writing.
bool host_refused_name(int error_number);

// Reports a failure to create or rename to the host file `path`: a name the host refused (or a
// directory in the way) is a drive that is not ready, anything else as fail_host.
[[noreturn]] void fail_naming(Operation op, const std::filesystem::path& path, int error_number);

// Reports that `shown` (a host path, or the old path that names no host file) is not ready for
// `op`: the disk layer's own refusal, nothing done on the host.
[[noreturn]] void refuse_not_ready(Operation op, std::string shown);

bool host_is_directory(const std::filesystem::path& p);
bool host_is_regular_file(const std::filesystem::path& p);

// Opens `path` (links followed) only when it is a regular file. A FIFO, a device or a directory
// is refused before it is opened, and should one take the file's place in between, the
// non-blocking open returns at once and the file is closed unread. The descriptor is
// close-on-exec and never becomes a controlling terminal.
struct HostOpen {
  int fd = -1;               // >= 0 when opened (blocking again, as a regular file is)
  bool not_regular = false;  // something other than a regular file stands at the path
  int error = 0;             // errno of a failed open otherwise
};
HostOpen open_regular(const std::filesystem::path& path, int flags, mode_t mode = 0);

// Writes all of `data` at `offset`; false with errno set on failure.
bool write_all(int fd, const char* data, std::size_t size, off_t offset);

// The names in a directory (not "." and ".."); false with errno set when it cannot be read.
bool read_directory(const std::filesystem::path& dir, std::vector<std::string>& names);

}  // namespace quillet::platform
