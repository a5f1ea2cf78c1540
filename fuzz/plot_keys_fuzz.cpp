// Fuzz target: the plot control keys and touches during a plot. A sample drawing is plotted
// while the input plays keys (F1 automatic pens, F2 and Esc abandon, F3 speed, any other key)
// and light-pen touches at every poll; whatever the user does, the plotter stream stays one a
// plotter can take, and the plot ends.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/drawing_file.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/plot_stream_check.h"
#include "platform/disk.h"
#include "platform/failure.h"
#include "platform/keys.h"
#include "platform/plotter_channel.h"
#include "plotter/engine/glyph_table.h"
#include "plotter/engine/plot_console.h"
#include "plotter/engine/plot_engine.h"
#include "plotter/places.h"

using namespace quillet;
using namespace quillet::plotter;
using quillet::fuzz::check;

namespace {

class StringChannel : public platform::PlotterChannel {
 public:
  explicit StringChannel(std::string& sink) : sink_(sink) {}
  void write(std::string_view bytes) override { sink_.append(bytes); }
  void close() override {}

 private:
  std::string& sink_;
};

// Plays the input: each byte is one poll's key (or a touch, with the two bytes after it).
// Once the input is used up, no key comes and every pen is loaded when asked, as the batch
// plotter does, so every plot ends.
class PlayedConsole : public PensLoadedConsole {
 public:
  explicit PlayedConsole(fuzz::InputReader& in) : in_(in) {}
  platform::KeyText read_key() override {
    ++polls_;
    check(polls_ < 2'000'000, "the plot polls without end");
    if (pen_loaded_) {
      pen_loaded_ = false;
      return " ";
    }
    if (in_.left() == 0) return "";
    const std::uint8_t b = in_.byte();
    switch (b % 16) {
      case 0:
      case 1:
      case 2:
        return "";
      case 3:
        return platform::key::f1;
      case 4:
        return platform::key::f2;
      case 5:
        return platform::key::f3;
      case 6:
        return platform::key::esc;
      case 7:
        return " ";
      case 8:
        touch_ = platform::Touch{1 + in_.byte() % 25, 1 + in_.byte() % 80};
        return "";
      default:
        return platform::KeyText(1, static_cast<char>(b));
    }
  }
  std::optional<platform::Touch> read_touch() override {
    std::optional<platform::Touch> t = touch_;
    touch_.reset();
    return t;
  }
  void wait_for_input() override {
    if (in_.left() == 0) pen_loaded_ = true;
  }

 private:
  fuzz::InputReader& in_;
  std::optional<platform::Touch> touch_;
  long polls_ = 0;
};

// The sample drawings and the glyph table, copied so that no plot can touch the sources.
struct Setup {
  fuzz::ScratchDir dir;
  platform::Drives drives{dir.path(), {{'B', dir.path() / "B"}}};
  GlyphTable glyphs;
  Setup() {
    const std::filesystem::path data = std::filesystem::path(QUILLET_SOURCE_DIR) / "data";
    std::filesystem::copy(data, dir.path(), std::filesystem::copy_options::recursive);
    glyphs = read_glyph_table(drives);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

// Sample drawings of both resolutions, with and without a header and of one to three rows.
constexpr const char* drawings[] = {"TUTORIAL", "HOUSE13", "OLDPLAN", "CIRCUIT", "SKYLINE"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputReader in(data, size);
  const std::uint8_t choice = in.byte();
  const std::uint8_t more = in.byte();
  Setup& s = setup();

  PlotState state;
  state.plotter_model = static_cast<std::int16_t>(1 + choice % 3);
  PlayedConsole console(in);
  PlotEngine engine(state, s.drives, console, s.glyphs);
  std::string bytes;
  ChosenPlotSetup setup(
      PlotChoices{.drawing_name = blank_filled_name(drawings[(choice / 3) % std::size(drawings)]),
                  .start_page = 1 + more % 8,
                  .format_number = 1 + (more / 8) % 7},
      [&bytes] { return std::make_unique<StringChannel>(bytes); });
  try {
    (void)engine.run_plot(setup);
  } catch (const ContinueAt<Place>&) {
    // F2 or Esc abandoned the plot: what was sent so far must still be sound.
  } catch (const platform::HostFailure& f) {
    fuzz::broken("a plot of a sample drawing met a host failure", platform::describe(f));
  }
  fuzz::check_plotter_stream(bytes, state.plotter_model);
  return 0;
}
