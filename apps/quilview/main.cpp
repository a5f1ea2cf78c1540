// quilview: draws a captured plotter stream as SVG (see viewer/quilview_cli.h).
#include <iostream>
#include <string>
#include <vector>

#include "viewer/quilview_cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return quillet::viewer::run_quilview(args, std::cin, std::cout, std::cerr, QUILLET_VERSION);
}
