// What the screen targets share: a script of keys, touches, waits and diskette changes made
// from fuzz bytes, the check of the screen after every event, and an input guard that tells a
// spinning loop from a plot that reads the keyboard between commands.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/fake/fake_host.h"
#include "platform/keys.h"
#include "platform/text_screen.h"

namespace quillet::fuzz {

// Every cell a PC code in the colours the screen has (foreground 0-15, background 0-7), the
// cursor on the 80 x 25 grid.
inline void check_screen(const platform::TextScreen& screen) {
  check(screen.cursor_row() >= 1 && screen.cursor_row() <= platform::TextScreen::rows &&
            screen.cursor_col() >= 1 && screen.cursor_col() <= platform::TextScreen::cols,
        "the cursor is off the screen");
  for (int r = 1; r <= platform::TextScreen::rows; ++r) {
    for (int c = 1; c <= platform::TextScreen::cols; ++c) {
      const platform::Cell& cell = screen.cell(r, c);
      check(cell.fg <= 15 && cell.bg <= 7, "a cell has a colour the screen does not have");
    }
  }
}

// Texts the screens answer to: menu letters, drive names, sample drawing names, wild cards.
inline constexpr std::string_view typed_texts[] = {
    "R",        "r",       "Y",        "N",        "y",         "n",       "A:",      "B:",
    "TUTORIAL", "HOUSE13", "SKYLINE",  "CIRCUIT",  "OLDPLAN",   "TESTZED", "SYSTEMS", "NOSUCH",
    "*",        "?",       "A",        "B",        "F",         "b",       "f",       "C:",
    "..",       "/",       "HOUSE13 ", "12345678", "123456789", "1",       "99",      "0.5"};

// Plays the input as a script: each byte (and, for some, the byte after it) is one event, and
// `after_each` runs once the program has acted on it. `diskette` changes a drive's diskette
// (true: take out) where the script says so.
inline void play_script(InputReader& in, platform::FakeHost& fake,
                        const std::function<void()>& after_each,
                        const std::function<void(char, bool)>& diskette) {
  namespace key = platform::key;
  auto& input = fake.input;
  while (in.left() > 0) {
    const std::uint8_t b = in.byte();
    switch (b % 32) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
      case 7:
      case 8:
      case 9:
        input.key(platform::KeyText(1, static_cast<char>('0' + b % 32)));
        break;
      case 10:
        input.key(key::enter);
        break;
      case 11:
        input.key(key::esc);
        break;
      case 12:
        input.key(key::backspace);
        break;
      case 13:
        input.key(key::f1);
        break;
      case 14:
        input.key(key::f2);
        break;
      case 15:
        input.key(key::f3);
        break;
      case 16:
        input.key(key::page_up);
        break;
      case 17:
        input.key(key::page_down);
        break;
      case 18: {
        static const platform::KeyText arrows[] = {key::up, key::down, key::left, key::right};
        input.key(arrows[b / 32 % 4]);
        break;
      }
      case 19:
      case 20:
        input.type(typed_texts[in.byte() % std::size(typed_texts)]);
        break;
      case 21:
      case 22:
      case 23:
      case 24: {
        const std::uint8_t at = in.byte();
        input.touch(1 + at % 25, 1 + (b / 32 + 8 * (at / 25)) % 80);
        break;
      }
      case 25:
        input.wait_seconds(b / 32);
        break;
      case 26:
        input.wait_next_minute();
        break;
      case 27:
        input.then([diskette, b] { diskette(b & 0x20 ? 'A' : 'B', (b & 0x40) != 0); });
        break;
      case 28:
        input.key(" ");
        break;
      case 29:
        input.key(platform::KeyText(1, static_cast<char>(in.byte())));
        break;
      case 30:
        // An extended key of any scan code.
        input.key(platform::KeyText{'\0', static_cast<char>(in.byte())});
        break;
      default:
        input.key(b & 0x20 ? "R" : "Y");
        break;
    }
    // Acted on: the program waits again (or reads on, when it never waits).
    input.wait_seconds(0);
    input.then(after_each);
  }
}

// Keyboard, pen and wait over the scripted input with its own spin guard: a loop that reads
// `limit` times in a row without waiting spins. The scripted input's guard is off, since a plot
// reads the keyboard between commands without waiting for as long as it plots.
class GuardedInput : public platform::Keyboard,
                     public platform::LightPen,
                     public platform::InputWait {
 public:
  GuardedInput(platform::ScriptedInput& input, long limit) : input_(input), limit_(limit) {
    input_.set_spin_detection(false);
  }
  platform::KeyText read_key() override {
    platform::KeyText k = input_.read_key();
    count(k.empty());
    return k;
  }
  std::optional<platform::Touch> poll() override {
    std::optional<platform::Touch> t = input_.poll();
    count(!t);
    return t;
  }
  void idle() override {
    empty_run_ = 0;
    input_.idle();
  }

 private:
  void count(bool empty) {
    if (!empty) {
      empty_run_ = 0;
    } else if (++empty_run_ > limit_) {
      throw platform::SpinDetected{"an input loop read " + std::to_string(limit_) +
                                   " times in a row without waiting"};
    }
  }
  platform::ScriptedInput& input_;
  long limit_;
  long empty_run_ = 0;
};

// With QUILLET_FUZZ_SHOW set, how the run ended, the chains and the last screen on standard
// error: for seeing where a seed leads.
// Runs a program to its end: "ended" when it ended by itself, "waiting" when the script ran out
// while it waited for input (the usual end). A spinning loop, a failure no rule handles, an
// exception or a jump no place of it takes break the target.
template <typename Run>
std::string run_to_its_end(std::string_view who, Run&& run) {
  const std::string name(who);
  try {
    run();
    return "ended";
  } catch (const platform::ScriptExhausted&) {
    return "waiting";
  } catch (const platform::SpinDetected& s) {
    broken(("an input loop of " + name + " spins").c_str(), s.what);
  } catch (const platform::HostFailure& f) {
    broken(("a failure no rule of " + name + " handles").c_str(), platform::describe(f));
  } catch (const std::exception& e) {
    broken((name + " threw").c_str(), e.what());
  } catch (...) {
    broken((name + " ended with a jump no place of it takes").c_str());
  }
}

inline void show_end_when_asked(const platform::FakeHost& fake, std::string_view ended) {
  static const bool show = std::getenv("QUILLET_FUZZ_SHOW") != nullptr;
  if (!show) return;
  std::fprintf(stderr, "%.*s, %zu chains", static_cast<int>(ended.size()), ended.data(),
               fake.chainer.chains().size());
  if (const auto last = fake.chainer.last()) std::fprintf(stderr, " (last %s)", last->name.c_str());
  std::fprintf(stderr, "\n%s\n", fake.screen_dump().c_str());
}

// Copies the sample drawings to drive B, and the information files and the glyph table to the
// default drive, as wanted. The files are read once per process and written with streams,
// which go on after a signal interrupts them (libFuzzer's timer, for one); a copy by
// std::filesystem::copy_file gives up on EINTR.
inline void lay_out_samples(platform::FakeHost& fake, bool drawings, bool program_disk) {
  namespace fs = std::filesystem;
  struct Sample {
    std::string relative;  // "B/HOUSE13.P01", "INFO1.TXT"
    std::string bytes;
  };
  static const std::vector<Sample> samples = [] {
    std::vector<Sample> all;
    const fs::path data = fs::path(QUILLET_SOURCE_DIR) / "data";
    const auto add = [&all](const fs::path& file, const std::string& prefix) {
      std::ifstream f(file, std::ios::binary);
      all.push_back(
          {prefix + file.filename().string(), std::string(std::istreambuf_iterator<char>(f), {})});
    };
    for (const auto& e : fs::directory_iterator(data / "B")) add(e.path(), "B/");
    for (const auto& e : fs::directory_iterator(data)) {
      if (e.is_regular_file()) add(e.path(), "");
    }
    return all;
  }();
  for (const Sample& s : samples) {
    if (s.relative.starts_with("B/") ? drawings : program_disk) {
      fake.write_file(s.relative, s.bytes);
    }
  }
}

}  // namespace quillet::fuzz
