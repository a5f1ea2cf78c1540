// Small files (CONTROL.REC-sized) replaced through the one file writer, against the least a
// safe replace needs: write a temporary file, fsync it, rename it over the target. Both run
// side by side in the same folder, interleaved, so the disk's mood touches both alike.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/file_writer.h"

namespace {

namespace fs = std::filesystem;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void plain_replace(const fs::path& target, const std::string& bytes) {
  const std::string temp = target.string() + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
    std::perror("plain replace");
    std::exit(1);
  }
}

}  // namespace

int main() {
  char dir_template[] = "/tmp/quillet-bench-writer-XXXXXX";
  if (::mkdtemp(dir_template) == nullptr) return 1;
  const fs::path dir = dir_template;
  const std::string bytes(128, 'R');
  constexpr int rounds = 5;
  constexpr int files_per_round = 100;
  double writer_best = 0;
  double plain_best = 0;
  for (int round = 0; round < rounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < files_per_round; ++i) {
      quillet::platform::write_file_replacing(dir / "CONTROL.REC", bytes);
    }
    const double writer = seconds_since(start);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < files_per_round; ++i) plain_replace(dir / "PLAIN.REC", bytes);
    const double plain = seconds_since(start);
    if (round == 0 || writer < writer_best) writer_best = writer;
    if (round == 0 || plain < plain_best) plain_best = plain;
  }
  fs::remove_all(dir);
  std::printf("write_replace_per_second: %.0f files/s\n", files_per_round / writer_best);
  std::printf("write_replace_plain_per_second: %.0f files/s\n", files_per_round / plain_best);
  std::printf("write_replace_cost_ratio: %.2f\n", writer_best / plain_best);
  return 0;
}
