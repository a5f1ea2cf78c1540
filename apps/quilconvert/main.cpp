// quilconvert: converts drawings and templates between medium and high resolution (see
// menu/conversion/quilconvert.h).
#include "menu/conversion/quilconvert.h"

int main(int argc, char** argv) {
  return quillet::menu::quilconvert_main(argc, argv, QUILLET_VERSION);
}
