// Fuzz target: any bytes as a page row file or template (the first byte picks the conversion
// kind), converted as the FILE CONVERSION MENU converts it. The run ends with one of the
// conversion's messages; a complete conversion leaves whole 255-byte records whose strings a
// reader takes back, a refusal leaves no file, and no temporary file is ever left.
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "common/drawing_file.h"
#include "common/drawing_file_io.h"
#include "fuzz/fuzz_support.h"
#include "menu/conversion/conversion_engine.h"
#include "platform/disk.h"

using namespace quillet;
using quillet::fuzz::check;

namespace {

struct Drive {
  fuzz::ScratchDir dir;
  platform::Drives drives{dir.path(), {{'B', dir.path()}}};
};

Drive& drive() {
  static Drive d;
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Drive& d = drive();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(d.dir.path(), ec)) {
    std::filesystem::remove(e.path(), ec);
  }
  const int kind = data[0] % 4 + 1;
  const menu::ConversionKind& k = menu::conversion_kind(kind);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string old_ext = k.drawing ? ".P01" : std::string(k.old_extension);
  const std::string new_ext = k.drawing ? ".P01" : std::string(k.new_extension);
  {
    std::ofstream f(d.dir.path() / ("IN" + old_ext), std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string old_path = "B:IN      " + old_ext;
  std::string new_path = "B:OUT     " + new_ext;
  menu::ConversionEngine engine(d.drives);
  engine.set_up_run();
  menu::convert_files(engine, kind, old_path, new_path);

  namespace m = menu::conversion_messages;
  const std::string& message = engine.message();
  const bool complete = message == m::complete;
  check(complete || message == m::already_high || message == m::already_medium ||
            message == m::too_long || message == "B:IN      " + old_ext + std::string(m::not_found),
        "the conversion ended with a message of its own", message);
  for (const auto& e : std::filesystem::directory_iterator(d.dir.path(), ec)) {
    check(!e.path().filename().string().starts_with("."), "a temporary file was left");
  }
  const std::filesystem::path out = d.dir.path() / ("OUT" + new_ext);
  if (!complete) {
    check(!std::filesystem::exists(out), "a refused conversion wrote a file");
    return 0;
  }
  const auto out_size = std::filesystem::file_size(out, ec);
  check(!ec && out_size % drawing_record_length == 0, "the converted file is not whole records");
  const DrawingFile file = read_drawing_file(d.drives, "B:OUT     " + new_ext);
  if (k.drawing) {
    check(file.has_header() && file.header.starts_with(k.to_high ? "CH140" : "CM140"),
          "a converted drawing has no header of its new resolution", file.header);
  }
  for (const std::string& s : file.strings) {
    check(s.size() <= drawing_record_length, "a converted string is longer than a record", s);
  }
  return 0;
}
