// Drives as host directories, the old file names on host files, and fixed-record files.
#include "platform/disk.h"

#include <cerrno>

namespace quillet::platform {

namespace fs = std::filesystem;

Drives::Drives(fs::path default_dir, std::map<char, fs::path> letters)
    : default_dir_(std::move(default_dir)) {
  for (auto& [letter, dir] : letters) {
    char up = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    letters_[up] = std::move(dir);
  }
}

fs::path Drives::drive_dir(char letter) const {
  char up = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  auto it = letters_.find(up);
  return it == letters_.end() ? fs::path() : it->second;
}

void Drives::check_fault(Operation op, const fs::path& host_path) {
  if (!hook_) return;
  if (auto failure = hook_(DiskEvent{op, host_path})) report_failure(*failure);
}

FailureKind failure_kind_from_errno(int error_number) {
  switch (error_number) {
    case ENOSPC:
    case EDQUOT:
      return FailureKind::disk_full;
    case EROFS:
    case EACCES:
    case EPERM:
      return FailureKind::write_protected;
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
      return FailureKind::not_ready;
    case EIO:
      return FailureKind::media_error;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
      return FailureKind::bad_file_name;
    default:
      return FailureKind::media_error;
  }
}

}  // namespace quillet::platform
