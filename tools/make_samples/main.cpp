// make_samples OUTDIR: writes OUTDIR/ITEXT.INT and the sample drawings into OUTDIR/B.
#include <exception>
#include <filesystem>
#include <iostream>

#include "samples.h"

// Creates the output directories first, since the writers only open files in them. A wrong
// argument count returns 2, an exception 1, and files finished before the exception remain.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_samples OUTDIR   (writes OUTDIR/ITEXT.INT and OUTDIR/B/*)\n";
    return 2;
  }
  try {
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out / "B");
    make_samples::write_records(out / "ITEXT.INT", make_samples::glyph_table_records(), 255);
    make_samples::write_sample_drawings(out / "B");
  } catch (const std::exception& e) {
    std::cerr << "make_samples: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
