// A disk failure chosen from a fuzz input without taking any of its bytes: the same input
// always fails the same step, and the rest of the target reads the input as before.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/disk.h"
#include "platform/failure.h"
#include "platform/fake/disk_faults.h"

namespace quillet::fuzz {

struct FaultPlan {
  platform::Operation op;
  int nth;  // 1 = the first such operation
  platform::FailureKind kind;
};

// FNV-1a of the input picks the operation among `ops`, which of them (1-4) and the kind.
inline FaultPlan fault_plan(std::string_view bytes,
                            std::initializer_list<platform::Operation> ops) {
  std::uint32_t h = 2166136261u;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  static constexpr platform::FailureKind kinds[] = {
      platform::FailureKind::not_ready, platform::FailureKind::media_error,
      platform::FailureKind::disk_full, platform::FailureKind::write_protected};
  const std::vector<platform::Operation> all(ops);
  return {all[h % all.size()], static_cast<int>(h / 7 % 4) + 1, kinds[h / 31 % 4]};
}

// Runs `body` on drives over `dir` that fail as planned. True when it ran to its end (the
// planned step never came); false when it met the planned failure. Any other failure breaks
// the target: the disk layer reports exactly what was injected.
inline bool run_with_fault(const std::filesystem::path& dir, const FaultPlan& plan,
                           const std::function<void(platform::Drives&)>& body) {
  platform::Drives drives(dir, {{'B', dir}});
  platform::DiskFaults faults;
  faults.fail(plan.op, plan.nth, plan.kind);
  faults.attach(drives);
  try {
    body(drives);
    return true;
  } catch (const platform::HostFailure& failure) {
    if (failure.kind != plan.kind || failure.op != plan.op) {
      broken("a failure other than the injected one", platform::describe(failure));
    }
    return false;
  }
}

// The names in a directory, for checking that a failed write left nothing behind.
inline std::vector<std::string> names_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quillet::fuzz
