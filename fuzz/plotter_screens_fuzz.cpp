// Fuzz target: the plotter program QUILPEN on the fake host, from its start-up through the
// support menu, the plotter select menu, the port list and the plot flow (SELECT DRAWING, PAGE
// SELECTION, the format menu, the pen prompts, the plot control keys), driven by fuzzed keys,
// touches, waits and diskette changes (fuzz/screen_script.h). It never crashes, spins or fails
// unhandled, the screen stays 80 x 25 in the old colours, every stream a plotter was sent is one
// it can take, and it ends only by its chain back to the menu program; otherwise it waits when
// the script runs out.
//
// Input: byte 0 the start: bits 0-1 the plotter model (0 none, 1-3), bit 2 a chosen plotter in
// position 27, bit 3 white on blue, bit 4 port 2, bit 5 both data drives A, bit 6 the plotter
// fails (the next open, or its writes from the one byte 2 says), bit 7 the control record is
// the next 31 bytes as they are. Byte 1: the drawing name, whether the sample drawings and the
// glyph table are there. The rest is the script.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/plot_stream_check.h"
#include "fuzz/screen_script.h"
#include "platform/failure.h"
#include "platform/fake/fake_host.h"
#include "plotter/plotter_program.h"

using namespace quillet;
using namespace quillet::plotter;
using quillet::fuzz::check;

namespace {

constexpr std::string_view names[] = {"TUTORIAL", "HOUSE13 ", "TESTZED ", "SKYLINE ",
                                      "NOSUCH  ", "        ", "CIRCUIT ", "OLDPLAN "};

// Opens through the fake host's opener and keeps the plotter model each channel was opened for,
// so that each stream is checked in its own dialect.
class ModelNotingOpener : public platform::PortOpener {
 public:
  explicit ModelNotingOpener(platform::FakePortOpener& ports) : ports_(ports) {}
  std::unique_ptr<platform::PlotterChannel> open(char port_digit) override {
    std::unique_ptr<platform::PlotterChannel> channel = ports_.open(port_digit);
    models.push_back(program != nullptr ? program->plot.plotter_model : 0);
    return channel;
  }
  platform::FakePortOpener& ports_;
  const PlotterProgram* program = nullptr;
  std::vector<int> models;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::temporary_files_in_memory();
  fuzz::InputReader in(data, size);
  const std::uint8_t start = in.byte();
  const std::uint8_t pick = in.byte();
  const std::uint8_t failing = in.byte();

  platform::FakeHost fake;
  std::string common;
  if (start & 0x80) {
    common = std::string(in.take(31));
    if (common.empty()) common = " ";
  } else {
    const std::string drive = start & 0x20 ? "A:" : "B:";
    const char model = static_cast<char>('0' + start % 4);
    common = std::string(names[pick % 8]) + "0199" + "SYSTEMS " + "3 " + drive + drive +
             (start & 4 ? model : ' ') + model + (start & 8 ? '1' : '0') + 'Z' +
             (start & 0x10 ? '2' : '1');
  }
  fuzz::lay_out_samples(fake, (pick & 8) == 0, (pick & 16) == 0);
  if (start & 0x40) {
    if (failing & 1) {
      fake.ports.fail_next_open(failing & 2 ? platform::FailureKind::device_unavailable
                                            : platform::FailureKind::device_timeout);
    } else {
      fake.ports.fail_writes_from(1 + failing / 4);
    }
  }

  fuzz::play_script(
      in, fake, [&] { fuzz::check_screen(fake.screen); },
      [&](char letter, bool out) {
        if (out) {
          fake.take_out_diskette(letter);
        } else {
          fake.put_back_diskette(letter);
        }
      });

  // A plot of a sample drawing reads the keyboard some thousands of times between waits; a
  // loop that reads a million times without one spins.
  fuzz::GuardedInput input(fake.input, 1'000'000);
  ModelNotingOpener opener(fake.ports);
  const platform::Host host{fake.screen, input,       input,        fake.clock,
                            input,       fake.drives, fake.chainer, opener};
  PlotterProgram program(host, common);
  program.free_memory = [] { return std::int64_t{654321}; };
  opener.program = &program;
  const std::string ended = fuzz::run_to_its_end("the plotter program", [&] {
    (void)run_plotter_program(program);
    check(!fake.chainer.chains().empty(), "the plotter program ended other than by its chain back");
  });
  fuzz::check_screen(fake.screen);
  fuzz::show_end_when_asked(
      fake, ended + ", " + std::to_string(fake.ports.opens().size()) + " port opens, " +
                std::to_string(fake.ports.all_bytes().size()) + " bytes to the plotter");
  const auto& opens = fake.ports.opens();
  for (std::size_t i = 0; i < opens.size() && i < opener.models.size(); ++i) {
    fuzz::check_plotter_stream(opens[i]->bytes, opener.models[i]);
  }
  return 0;
}
