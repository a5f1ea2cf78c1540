// A whole host of fakes for one test: screen, scripted input, clock, real files in a temporary
// directory (with fault injection), captured plotter channels and a recording chainer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/failure.h"
#include "platform/fake/captured_channel.h"
#include "platform/fake/disk_faults.h"
#include "platform/fake/fake_chainer.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/scripted_input.h"
#include "platform/host.h"
#include "platform/text_screen.h"

namespace quillet::platform {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The default drive is a temporary directory; drives A and B are its subdirectories A and B.
// The failure handler installed when the host was made is put back when it goes, so a handler
// installed by one test never outlives it.
// The window title as a program set it, every text in order.
class RecordedTitle : public WindowTitle {
 public:
  void set_title(std::string_view text) override { titles.emplace_back(text); }
  std::vector<std::string> titles;
};

class FakeHost {
 public:
  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  Host host();

  // Files relative to the default drive ("A/HOUSE.P01", "CONTROL.REC").
  std::filesystem::path file(std::string_view relative) const { return dir_.path() / relative; }
  void write_file(std::string_view relative, std::string_view bytes) const;
  std::optional<std::string> read_file(std::string_view relative) const;
  bool file_exists(std::string_view relative) const;
  const std::filesystem::path& root() const { return dir_.path(); }

  // Takes the diskette out of a drive (its directory moves aside, so the drive is not ready)
  // and puts it back with everything on it.
  void take_out_diskette(char letter);
  void put_back_diskette(char letter);

  // The screen as 25 lines of UTF-8, for failure messages.
  std::string screen_dump() const;

 private:
  TempDir dir_;  // first: the drives below need it

 public:
  TextScreen screen;
  FakeClock clock;
  ScriptedInput input{clock};
  Drives drives;
  DiskFaults faults;
  FakeChainer chainer;
  RecordedTitle title;
  FakePortOpener ports{&clock};

 private:
  FailureHandler* handler_before_;
};

}  // namespace quillet::platform
