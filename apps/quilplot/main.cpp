// quilplot: writes the plotter stream of one drawing (see plotter/batch/quilplot.h).
#include "plotter/batch/quilplot.h"

int main(int argc, char** argv) {
  return quillet::plotter::quilplot_main(argc, argv, QUILLET_VERSION);
}
