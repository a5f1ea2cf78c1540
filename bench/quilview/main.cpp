// Writes a 10 MB HP-GL file that uses every command group quilview draws (mostly polylines, as
// real plot files are), times the built quilview drawing it to SVG, and the same file through
// hp2xx -m svg when hp2xx is installed. Prints
//   quilview_bytes_per_second: N bytes/s
//   quilview_seconds, hp2xx_seconds: N s
//   quilview_vs_hp2xx_ratio: quilview's time over hp2xx's (below 1: quilview is faster)
// The file starts IN, IP, SC, SP: hp2xx needs IP before SC and loses the pen at IN.
// Then the peak memory of quilview on two 16 MB hostile lettering streams:
//   viewer_peak_rss_mib_hostile: N MiB
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string program(std::size_t size) {
  std::string s = "IN;IP250,279,10250,7479;SC0,10000,0,7200;SP1;\n";
  unsigned state = 1;
  const auto next = [&](int range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % static_cast<unsigned>(range));
  };
  const auto pt = [&](int x0, int y0, int spread) {
    return std::to_string(x0 + next(spread)) + "," + std::to_string(y0 + next(spread));
  };
  for (int round = 0; s.size() < size; ++round) {
    const int x = 500 + next(8000);
    const int y = 500 + next(5500);
    s += "SP" + std::to_string(1 + round % 4) + ";PU" + pt(x, y, 50) + ";PD";
    for (int k = 0; k < 300; ++k) s += (k ? "," : "") + pt(x, y, 900);
    s += ";PU;\n";
    switch (round % 8) {
      case 0:
        s += "PA" + pt(x, y, 10) + ";CI" + std::to_string(50 + next(300)) + ",10;";
        s += "PD;AR100,0,120,10;PU;AA" + pt(x, y, 50) + ",-90,10;\n";
        break;
      case 1:
        s += "PA" + pt(x, y, 10) + ";EA" + pt(x + 100, y + 100, 200) + ";ER-150,-90;";
        s += "FT3,40,45;RA" + pt(x + 50, y + 50, 150) + ";FT1;RR80,60;FT4,60,0;RR-70,50;\n";
        break;
      case 2:
        s += "PA" + pt(x, y, 10) + ";FT3,30,30;WG200,0,90,10;FT1;WG150,120,60;EW180,200,100,10;\n";
        break;
      case 3:
        s += "PA" + pt(x, y, 10) + ";PM0;PD" + pt(x + 200, y, 50) + "," + pt(x + 200, y + 200, 50) +
             "," + pt(x, y + 200, 50) + ";PM1;PU" + pt(x + 60, y + 60, 10) + ";PD" +
             pt(x + 120, y + 60, 10) + "," + pt(x + 90, y + 130, 10) + ";PU;PM2;FP;EP;\n";
        break;
      case 4:
        s += "LT" + std::to_string(round % 7) + ",2;PA" + pt(x, y, 10) + ";PD" + pt(x, y, 800) +
             "," + pt(x, y, 800) + ";PU;LT;\n";
        break;
      case 5:
        s += "IW2000,2000,8000,6000;PA" + pt(x, y, 10) + ";PD" + pt(0, 0, 10000) + ";PU;IW;\n";
        break;
      case 6:
        s += "SI.2,.3;SL.2;DR1,0;LO" + std::to_string(1 + round % 9) + ";ES.1;PA" + pt(x, y, 10) +
             ";LBSheet " + std::to_string(round) + "\x03";
        s += "DT*;DI0,1;LBUp*DT;DI;CP1,-1;SL;CS0;CA0;SS;SA;\n";
        break;
      default:
        s += "PA" + pt(x, y, 10) + ";UC99,4,8,4,-8,-99,-6,4,99,4,0;TL1,1;XT;YT;PR100,0;XT;\n";
        break;
    }
  }
  return s;
}

// Runs argv (no shell), waits; the wall time in seconds, or a negative number on failure.
double timed(const std::string& command) {
  const auto begin = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return seconds;
}

// The peak memory of a quilview run on `stream`, in MiB (wait4's figure for the child).
double peak_rss_mib(const fs::path& stream, const fs::path& svg) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 2);
    ::execl(QUILVIEW_PATH, "quilview", stream.c_str(), "--out", svg.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

bool have_hp2xx() { return std::system("command -v hp2xx >/dev/null 2>&1") == 0; }

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("bench_quilview_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path stream = dir / "all-commands.hpgl";
  const std::string bytes = program(10 * 1000 * 1000);
  std::ofstream(stream, std::ios::binary) << bytes;

  // The best of three runs of each.
  double quilview = 1e9;
  for (int run = 0; run < 3; ++run) {
    const double t = timed(std::string("\"") + QUILVIEW_PATH + "\" \"" + stream.string() +
                           "\" --out \"" + (dir / "quilview.svg").string() + "\" 2>/dev/null");
    if (t < 0) {
      std::fprintf(stderr, "bench_quilview: quilview failed\n");
      fs::remove_all(dir);
      return 1;
    }
    quilview = std::min(quilview, t);
  }
  std::printf("quilview_bytes_per_second: %.0f bytes/s\n",
              static_cast<double>(bytes.size()) / quilview);
  std::printf("quilview_seconds: %.3f s\n", quilview);
  if (have_hp2xx()) {
    double hp2xx = 1e9;
    for (int run = 0; run < 3; ++run) {
      const double t = timed("hp2xx -q -m svg -f \"" + (dir / "hp2xx.svg").string() + "\" \"" +
                             stream.string() + "\" >/dev/null 2>&1");
      if (t >= 0) hp2xx = std::min(hp2xx, t);
    }
    if (hp2xx < 1e9) {
      std::printf("hp2xx_seconds: %.3f s\n", hp2xx);
      std::printf("quilview_vs_hp2xx_ratio: %.3f (quilview time / hp2xx time)\n", quilview / hp2xx);
    } else {
      std::printf("quilview_vs_hp2xx_ratio: n/a (hp2xx failed on the file)\n");
    }
  } else {
    std::printf("quilview_vs_hp2xx_ratio: n/a (hp2xx is not installed: scripts/install-deps.sh)\n");
  }
  // Hostile lettering, 16 MB each: one label of nothing but backspaces, and one label of
  // text with a backspace after every 19 characters (under a tenth of the bytes, so it is read
  // as a stream and drawn).
  double hostile = 0;
  for (const std::string& unit : {std::string("\b"), std::string("ABCDEFGHIJKLMNOPQRS\b")}) {
    std::string text = "IN;SP1;PA100,100;LB";
    while (text.size() < 16u * 1000 * 1000) text += unit;
    text += "\x03;";
    const fs::path hostile_stream = dir / "hostile.hpgl";
    std::ofstream(hostile_stream, std::ios::binary) << text;
    hostile = std::max(hostile, peak_rss_mib(hostile_stream, dir / "hostile.svg"));
  }
  std::printf("viewer_peak_rss_mib_hostile: %.1f MiB\n", hostile);
  fs::remove_all(dir);
  return 0;
}
