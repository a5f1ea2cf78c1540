// Disk failures on demand: a fault hook for Drives that fails the nth operation of a kind.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/failure.h"

namespace quillet::platform {

class DiskFaults {
 public:
  // Fails the nth (1 = the next) `op` on a path containing `path_part` (any path when empty)
  // with `kind`; with `lasting` every later matching operation fails as well (a disk that stays
  // full until the test clears the faults).
  DiskFaults& fail(Operation op, int nth, FailureKind kind, std::string path_part = "",
                   bool lasting = false);
  void clear() { rules_.clear(); }

  // Attaches this injector to the drives (it must outlive them or be detached).
  void attach(Drives& drives);
  // The hook itself, for drives that are attached by hand.
  std::optional<HostFailure> check(const DiskEvent& event);

  // Operations seen so far of a kind (counted whether they failed or not).
  int seen(Operation op) const;
  // Every operation seen, in order.
  const std::vector<DiskEvent>& events() const { return events_; }

  // The errno a real host would give for the kind.
  static int errno_for(FailureKind kind);

 private:
  struct Rule {
    Operation op;
    int nth;
    FailureKind kind;
    std::string path_part;
    bool lasting;
    int matched = 0;
    bool spent = false;
  };
  std::vector<Rule> rules_;
  std::vector<DiskEvent> events_;
  std::map<Operation, int> seen_;
};

}  // namespace quillet::platform
