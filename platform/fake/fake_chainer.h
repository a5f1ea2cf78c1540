// A chainer that records each chain instead of starting a program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/chain.h"
#include "platform/failure.h"

namespace quillet::platform {

struct ChainRecord {
  std::string name;
  std::string common;
  friend bool operator==(const ChainRecord&, const ChainRecord&) = default;
};

// The real chain never returns on success; this one records the chain and returns, and the
// program ends itself after chain() returns. Like the real one it hands on common storage cut to
// common_storage_limit.
class FakeChainer : public Chainer {
 public:
  void chain(std::string_view name, std::string_view common) override;

  // The next chain reports this failure (file_not_found: no such program) instead.
  void fail_next_chain(FailureKind kind = FailureKind::file_not_found) { fail_next_ = kind; }

  // Successful chains in order.
  const std::vector<ChainRecord>& chains() const { return chains_; }
  std::optional<ChainRecord> last() const {
    return chains_.empty() ? std::nullopt : std::optional<ChainRecord>(chains_.back());
  }
  int attempts() const { return attempts_; }

 private:
  std::optional<FailureKind> fail_next_;
  std::vector<ChainRecord> chains_;
  int attempts_ = 0;
};

}  // namespace quillet::platform
