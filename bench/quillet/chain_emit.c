/* The baseline of the chain round-trip benchmark: a minimal program that writes a screen, waits
   for a key, and execs itself to write the next one, as QUILLET and QUILPEN chain to each other.
   chain_emit FILE... writes the first FILE, and on a key execs itself with the rest; the last
   waits until the benchmark ends it. */
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char buf[1 << 16];
  struct termios t;
  ssize_t n;
  int fd;
  char key;
  if (argc < 2) return 2;
  if (tcgetattr(0, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(0, TCSANOW, &t);
  }
  fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
    if (write(1, buf, (size_t)n) != n) return 1;
  }
  close(fd);
  if (argc == 2) {
    pause();
    return 0;
  }
  if (read(0, &key, 1) != 1) return 1;
  argv[1] = argv[0];
  execv(argv[0], argv + 1);
  return 1;
}
