// Plots a dense synthetic drawing (full page rows of strings with arcs, glyphs and text, in
// colour, eight screens to a sheet) and prints the engine's throughput against the 2400-baud
// line and its peak memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/drawing_file.h"
#include "plotter/engine/glyph_table.h"
#include "plotter/engine/plot_engine.h"

namespace {

using namespace quillet::plotter;

// Writes a synthetic drawing to a temporary drive and runs the plot engine over it in process,
// with three plotter models, keeping the fastest of three rounds. The engine gets its channel from
// a factory given to the setup, so the byte count lives in main and the channel holds only a
// reference to it; it must outlive every channel. Nothing reaches a plotter: bytes are counted and
// dropped.
class CountingChannel : public quillet::platform::PlotterChannel {
 public:
  explicit CountingChannel(std::size_t& count) : count_(count) {}
  void write(std::string_view bytes) override { count_ += bytes.size(); }
  void close() override {}

 private:
  std::size_t& count_;
};

// Pads with zeros on the left: digits(7, 3) gives 007. v must not be negative or have more digits
// than width, since the unsigned subtraction would wrap round.
std::string digits(int v, int width) {
  std::string s = std::to_string(v);
  return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

// One page row file of 1400 strings: lines of every move, circles and arcs, glyph markers.
void write_row(const std::filesystem::path& dir, int row) {
  std::vector<std::string> strings;
  for (int i = 0; i < 1400; ++i) {
    // The screen changes with each string and the colour after every four, so all four screens
    // receive all three colours. For i = 5 the head is 0005A2025055000C2S004A1.
    const int screen = 1 + i % 4;
    const int colour = 1 + (i / 4) % 3;
    const std::string head = digits(i % 10000, 4) + "A" + std::to_string(screen) +
                             digits(20 + i % 200, 3) + digits(20 + (i * 7) % 150, 3) + "000" + "C" +
                             std::to_string(colour) + "S004A" + std::to_string(i % 4);
    std::string text;
    // Of every ten strings, one is a Z02, one a Z01 and one an X; the other seven are moves.
    switch (i % 10) {
      case 0:
        text = "Z0201000000000000";
        break;
      case 1:
        text = "Z01510.501.500600";
        break;
      case 2:
        text = "X" + std::to_string(65 + i % 26);
        break;
      default:
        text = "R12D7M+5,-9E4F4G3H3BL6U10L3D2R9";
        break;
    }
    strings.push_back(head + text);
  }
  std::string bytes = "CM1409010";
  // Fills the header out to its full 255 bytes, because the packed records follow directly.
  bytes.resize(255, ' ');
  for (const std::string& record : quillet::pack_records(strings)) bytes += record;
  std::ofstream(dir / ("BENCH.P" + digits(row, 2)), std::ios::binary) << bytes;
  std::string text;
  for (int line = 1; line <= 96; ++line) {
    std::string r =
        digits(line, 2) + "TEXT LINE " + std::to_string(line) + " OF ROW " + std::to_string(row);
    // Text lines are 82 bytes with no separator between them: two digits of line number and 80 of
    // text.
    r.resize(82, ' ');
    text += r;
  }
  std::ofstream(dir / ("BENCH.T" + digits(row, 2)), std::ios::binary) << text;
}

}  // namespace

int main() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quillet-bench-plot";
  // The folder name is fixed, so leftovers of an interrupted run are cleared first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "B");
  constexpr int rows = 8;
  for (int row = 1; row <= rows; ++row) write_row(dir / "B", row);
  quillet::platform::Drives drives(dir, {{'B', dir / "B"}});
  GlyphTable glyphs;
  // Entries are numbered from 1, hence the <= and the untouched entry 0.
  for (int n = 1; n <= glyph_table_size; ++n)
    glyphs.entries[static_cast<std::size_t>(n)] = "U6R4D6L4BR6";

  // The fastest of a few rounds, so a busy machine does not decide the figure.
  std::size_t total = 0;
  double seconds = 0;
  for (int round = 0; round < 3; ++round) {
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const int model : {1, 2, 3}) {
      // With 8 rows, first takes 1, 9, 17 and 25, so each model makes four plots and a round
      // twelve.
      for (int first = 1; first < 4 * rows; first += 8) {  // eight screens: two rows a plot
        // State, console and engine are new for every plot, so nothing carries over from the one
        // before.
        PlotState state;
        state.plotter_model = static_cast<std::int16_t>(model);
        PensLoadedConsole console;
        PlotEngine engine(state, drives, console, glyphs);
        ChosenPlotSetup setup(
            PlotChoices{.drawing_name = "BENCH   ", .start_page = first, .format_number = 7},
            [&bytes] { return std::make_unique<CountingChannel>(bytes); });  // eight screens
        engine.run_plot(setup);
      }
    }
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first round has to set the figure, as no time is below the initial 0.
    if (round == 0 || s < seconds) seconds = s;
    // Every round asks for the same plots, so the last count serves whichever round was fastest.
    total = bytes;
  }
  std::filesystem::remove_all(dir);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double rate = static_cast<double>(total) / seconds;
  std::printf("plot_bytes_per_second: %.0f bytes/s\n", rate);
  // At ten bits a character, 2400 baud carries 240 bytes a second; 24000 bytes/s would print 100.
  std::printf("plot_line_rate_ratio: %.0f\n", rate / 240.0);
  std::printf("plot_peak_rss_mib: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
