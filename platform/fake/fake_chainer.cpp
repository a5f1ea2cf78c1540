// The recording chainer.
#include "platform/fake/fake_chainer.h"

namespace quillet::platform {

void FakeChainer::chain(std::string_view name, std::string_view common) {
  ++attempts_;
  if (fail_next_) {
    FailureKind kind = *fail_next_;
    fail_next_.reset();
    report_failure(HostFailure{kind, Operation::chain, std::string(name), 0});
  }
  // The started program receives no more than common storage can hold.
  chains_.push_back(
      ChainRecord{std::string(name), std::string(common.substr(0, common_storage_limit))});
}

}  // namespace quillet::platform
