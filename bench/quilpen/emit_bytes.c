/* The baseline of the start-up benchmark: writes the bytes of a file to standard output, as a
   program that has nothing to do but show its screen. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char buf[1 << 16];
  if (argc < 2) return 2;
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
    if (write(1, buf, (size_t)n) != n) return 1;
  }
  close(fd);
  pause(); /* waits like a program on its menu, until the benchmark ends it */
  return 0;
}
