// Lays out a data drive of 500 drawings (the shipped samples under 100 names each), runs the
// built quilplot --all over it, and prints
//   archive_drawings_per_second: N drawings/s
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Builds a throwaway data drive from the sample drawings, times one quilplot run over it and
// reports the rate. The copies are made and counted before the clock starts and the folder is
// removed after it stops, so neither is part of the figure.
int main() {
  const fs::path dir = fs::temp_directory_path() / ("bench_archive_" + std::to_string(getpid()));
  const fs::path data = dir / "B";
  fs::create_directories(data);
  const int copies = 100;
  int drawings = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(SAMPLES_DIR) / "B")) {
    const std::string file = entry.path().filename().string();
    const std::size_t dot = file.find('.');
    const std::string ext = file.substr(dot);
    if (ext.size() != 4 || (ext[1] != 'P' && ext[1] != 'T')) continue;  // drawings only
    // Five letters and a three-digit copy number fill an eight-character name: stem TUTORIAL
    // becomes TUTOR000 to TUTOR099.
    const std::string stem = file.substr(0, dot).substr(0, 5);
    for (int k = 0; k < copies; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "%s%03d", stem.c_str(), k);
      fs::copy_file(entry.path(), data / (std::string(name) + ext),
                    fs::copy_options::overwrite_existing);
    }
  }
  // Counts what is on the drive, not the copies made: samples sharing their first five letters
  // overwrite one another, and a drawing of several page rows still has a single .P01.
  for (const auto& entry : fs::directory_iterator(data)) {
    drawings += entry.path().extension() == ".P01";
  }
  const auto begin = std::chrono::steady_clock::now();
  const std::string command = std::string("\"") + QUILPLOT_PATH + "\" --all --data \"" +
                              data.string() + "\" --default \"" + SAMPLES_DIR + "\" --svg-dir \"" +
                              (dir / "out").string() + "\" 2>/dev/null";
  const int status = std::system(command.c_str());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // Removed before the status is tested, so a failed run leaves no folder either.
  fs::remove_all(dir);
  if (status != 0) {
    std::fprintf(stderr, "bench_archive: quilplot --all failed\n");
    return 1;
  }
  std::printf("archive_drawings_per_second: %.1f drawings/s (%d drawings in %.2f s)\n",
              drawings / seconds, drawings, seconds);
  return 0;
}
