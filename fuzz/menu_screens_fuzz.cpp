// Fuzz target: the menu program QUILLET on the fake host, from its start-up through every screen
// it reaches, driven by fuzzed keys, touches, waits and diskette changes (fuzz/screen_script.h).
// Whatever comes, it never crashes, spins or fails unhandled, the screen stays 80 x 25 in the
// old colours, and it ends only by option 8 or a chain; otherwise it waits when the script runs
// out.
//
// Input: byte 0 the start: bit 0 a control record in common storage (the next 31 bytes as they
// are when bit 7 is set too, else one made from byte 1), bit 1 CONTROL.REC on the default
// drive, bit 2 the program disk's files (information texts, glyph table) on the default drive,
// bit 3 the sample drawings on drive B, bit 4 the next chain fails, bit 5 both data drives A,
// bit 6 white on blue. Byte 1 the drawing name and printer of that record. The rest is the
// script.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/screen_script.h"
#include "menu/failure_table.h"
#include "menu/menu_program.h"
#include "platform/failure.h"
#include "platform/fake/fake_host.h"

using namespace quillet;
using namespace quillet::menu;
using quillet::fuzz::check;

namespace {

constexpr std::string_view names[] = {"TUTORIAL", "HOUSE13 ", "TESTZED ", "testzed ",
                                      "NOSUCH  ", "        ", "SKYLINE ", "OLDPLAN "};

// A control record of 31 characters: name, "0199", template, printer, drives, plotter, colour,
// reserved, port.
std::string control_record(std::uint8_t start, std::uint8_t pick) {
  const std::string drive = start & 0x20 ? "A:" : "B:";
  std::string r = std::string(names[pick % 8]) + "0199" + "SYSTEMS " +
                  (pick & 8 ? std::string(1, static_cast<char>('1' + pick / 16 % 9)) + " "
                            : std::string(2, '\0')) +
                  drive + drive + "0 " + (start & 0x40 ? "1" : "0") + " " + "1";
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::temporary_files_in_memory();
  fuzz::InputReader in(data, size);
  const std::uint8_t start = in.byte();
  const std::uint8_t pick = in.byte();

  platform::FakeHost fake;
  std::string common;
  if (start & 1) common = start & 0x80 ? std::string(in.take(31)) : control_record(start, pick);
  if (start & 2) {
    std::string record = control_record(start, static_cast<std::uint8_t>(pick >> 1));
    record.resize(128, '\0');
    fake.write_file("CONTROL.REC", record);
  }
  fuzz::lay_out_samples(fake, (start & 8) != 0, (start & 4) != 0);
  if (start & 0x10) fake.chainer.fail_next_chain();

  fuzz::play_script(
      in, fake, [&] { fuzz::check_screen(fake.screen); },
      [&](char letter, bool out) {
        if (out) {
          fake.take_out_diskette(letter);
        } else {
          fake.put_back_diskette(letter);
        }
      });

  MenuProgram program(fake.host(), common, MenuOptions{[] { return std::int64_t{654321}; }});
  FailureContext context{program.fw};
  RuleHandler<Place, FailureContext> handler(failure_rules(), program.fw, context);
  const platform::ScopedFailureHandler installed(&handler);
  const std::string ended = fuzz::run_to_its_end("the menu program", [&] {
    menu::run(program);
    check(program.selected_option == 8 || !fake.chainer.chains().empty(),
          "the menu program ended other than by option 8 or a chain");
  });
  fuzz::check_screen(fake.screen);
  fuzz::show_end_when_asked(fake, ended);
  return 0;
}
