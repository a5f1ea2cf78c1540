// The disk fault injector.
#include "platform/fake/disk_faults.h"

#include <cerrno>

namespace quillet::platform {

// Keeps a list of failure rules and answers each disk event from the drives' hook with a failure
// or nothing. attach() routes events to check(), which logs and counts the event before it walks
// the rules. A rule starts counting when fail() adds it, so its nth is relative to that call and
// not to seen().
DiskFaults& DiskFaults::fail(Operation op, int nth, FailureKind kind, std::string path_part,
                             bool lasting) {
  rules_.push_back(Rule{op, nth < 1 ? 1 : nth, kind, std::move(path_part), lasting});
  return *this;
}

void DiskFaults::attach(Drives& drives) {
  drives.set_fault_hook([this](const DiskEvent& e) { return check(e); });
}

int DiskFaults::seen(Operation op) const {
  auto it = seen_.find(op);
  return it == seen_.end() ? 0 : it->second;
}

int DiskFaults::errno_for(FailureKind kind) {
  switch (kind) {
    case FailureKind::disk_full:
      return ENOSPC;
    case FailureKind::write_protected:
      return EROFS;
    case FailureKind::not_ready:
      return ENXIO;
    case FailureKind::media_error:
      return EIO;
    case FailureKind::file_not_found:
      return ENOENT;
    case FailureKind::bad_file_name:
      return EINVAL;
    case FailureKind::device_unavailable:
      return ENODEV;
    case FailureKind::device_timeout:
      return ETIMEDOUT;
    case FailureKind::device_fault:
      return EIO;
  }
  return EIO;
}

std::optional<HostFailure> DiskFaults::check(const DiskEvent& event) {
  events_.push_back(event);
  ++seen_[event.op];
  const std::string path = event.host_path.string();
  std::optional<HostFailure> result;
  for (Rule& r : rules_) {
    if (r.spent || r.op != event.op) continue;
    if (!r.path_part.empty() && path.find(r.path_part) == std::string::npos) continue;
    // Counting goes on even after an earlier rule has supplied the failure. With rules for nth 1
    // and nth 2 on one operation, the first event trips the first rule and the second event the
    // other.
    ++r.matched;
    if (r.matched < r.nth) continue;
    if (!r.lasting) r.spent = true;
    // When several rules fall due on one event, the one added first decides the kind.
    if (!result) result = HostFailure{r.kind, event.op, path, errno_for(r.kind)};
  }
  return result;
}

}  // namespace quillet::platform
