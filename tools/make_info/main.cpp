// make_info SOURCE_DIR OUT_DIR: writes the information files INFO*.TXT from their source text.
#include <exception>
#include <iostream>

#include "make_info.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_info SOURCE_DIR OUT_DIR   (SOURCE_DIR/INFO1.txt ... to "
                 "OUT_DIR/INFO1.TXT ...)\n";
    return 2;
  }
  try {
    make_info::write_info_files(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "make_info: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
