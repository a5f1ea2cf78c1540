// bench_convert: quilconvert converting a generated drawing of 99 page rows of 1400 strings
// each, against cp of the same files, both into a tmpfs; medians of 20 runs side by side. Also
// the converter's peak resident memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/drawing_file.h"

// Generates one large drawing, then lets quilconvert and cp take turns on the same files and
// compares their wall-clock medians. Files and argument lists are prepared once; after that each
// timed step is a child process started and awaited by run(), which also brings back the child's
// peak memory. A child that fails ends the whole benchmark, so the medians rest on successful runs
// alone.
extern char** environ;

namespace fs = std::filesystem;
using quillet::blank_filled;
using quillet::drawing_record_length;
using quillet::pack_records;

namespace {

// One string of a busy medium drawing: a style prefix and a mix of every move.
std::string drawing_string(int row, int i) {
  // Three neighbouring strings share a group number. With row 1 and i = 4 the prefix is
  // 0002A1028013000C2S004A0: group 4 / 3 + 1 = 2, then 4 * 7 = 28 and 4 * 3 + 1 = 13.
  const int group = i / 3 + 1;
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%04dA%d%03d%03d000C%dS004A0", group % 10000, i % 4 + 1,
                (i * 7) % 320, (i * 3 + row) % 200, i % 3 + 1);
  std::string s = prefix;
  static const char* const moves[] = {"R12", "U7", "E5", "L9", "D4", "F3", "M+6,-2", "G8", "H2"};
  // Three to seven moves, starting at a different place in the table each time: i = 4 takes seven,
  // D4 to H2 and then R12 and U7.
  for (int m = 0; m < 3 + i % 5; ++m) s += moves[(i + m) % 9];
  if (i % 11 == 0) s += "Z0253000000000000";
  return s;
}

struct Run {
  double seconds;
  long max_rss_kib;
};

Run run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers borrow from args, which stays alive until the child has been started.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  // The converter's message line goes nowhere.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // No PATH search is done here, so args[0] has to be a path. A failure comes back as the return
  // value, not through errno.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "bench_convert: cannot start %s\n", argv[0]);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child; RUSAGE_CHILDREN would give the largest peak of all
  // children so far, cp included.
  wait4(pid, &status, 0, &usage);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_convert: %s failed\n", argv[0]);
    std::exit(1);
  }
  return {seconds, usage.ru_maxrss};
}

// Takes a copy, so the caller's order survives the sort. An even count yields the upper of the two
// middle values, index 10 of 20; v must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  const fs::path shm = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path root = shm / ("quillet-bench-convert-" + std::to_string(::getpid()));
  const fs::path data = root / "data", out = root / "out", copy = root / "copy";
  fs::create_directories(data);
  fs::create_directories(out);
  fs::create_directories(copy);

  std::vector<std::string> cp_args = {"/bin/cp"};
  for (int row = 1; row <= 99; ++row) {
    std::vector<std::string> strings;
    for (int i = 0; i < 1400; ++i) strings.push_back(drawing_string(row, i));
    char name[16];
    std::snprintf(name, sizeof name, "BENCH.P%02d", row);
    std::ofstream file(data / name, std::ios::binary);
    // The header is filled to a whole record, so the packed strings start on a record boundary.
    file << blank_filled("CM14090101", drawing_record_length);
    for (const std::string& record : pack_records(strings)) file << record;
    cp_args.push_back((data / name).string());
  }
  cp_args.push_back(copy.string());
  const std::vector<std::string> convert_args = {
      QUILLET_QUILCONVERT, "--kind", "1",         "--old", "BENCH", "--data",
      data.string(),       "--out",  out.string()};

  std::vector<double> convert_times, cp_times;
  long peak_kib = 0;
  // Alternating the two commands spreads any change in machine load over both sets of times.
  for (int i = 0; i < 20; ++i) {
    const Run c = run(convert_args);
    convert_times.push_back(c.seconds);
    peak_kib = std::max(peak_kib, c.max_rss_kib);
    cp_times.push_back(run(cp_args).seconds);
  }
  fs::remove_all(root);

  const double ratio = median(convert_times) / median(cp_times);
  std::printf("convert_99_rows_seconds: %.4f s\n", median(convert_times));
  std::printf("convert_99_rows_cp_seconds: %.4f s\n", median(cp_times));
  std::printf("convert_99_rows_ratio: %.2f\n", ratio);
  std::printf("convert_peak_rss_mib: %.1f MiB\n", static_cast<double>(peak_kib) / 1024.0);
  return 0;
}
