// Replay driver for the fuzz targets in the gcc builds: runs every corpus file, then a bounded
// number of inputs mutated from the corpus with a fixed seed, so a run is repeatable.
//
//   <target> [--iterations N] [--seconds S] [--max-length N] [--dict FILE] CORPUS_DIR_OR_FILE...
//
// --dict takes a libFuzzer dictionary (one "token" a line, \xNN escapes); its tokens are
// inserted among the mutations.
// QUILLET_FUZZ_ITERATIONS and QUILLET_FUZZ_SECONDS override the defaults (3000 inputs, 3 s;
// the time bound only cuts the mutated inputs short, the corpus itself always runs whole).
// When an input aborts or a sanitizer reports, the input is written to <target>-crash.bin in
// the working directory, so it can be replayed alone (pass the file instead of the folder).
#include <fcntl.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Present when a sanitizer runtime is linked: called before the process dies of a report.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer runtime's own name
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// The input being run and where to keep it if the run dies. Plain arrays, so the signal
// handler touches nothing that could be half-updated or allocate.
std::vector<std::uint8_t> current_input;
char crash_path[4096] = "fuzz-crash.bin";
volatile sig_atomic_t saving = 0;

void save_current_input() {
  if (saving) return;
  saving = 1;
  const int fd = ::open(crash_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    std::size_t done = 0;
    while (done < current_input.size()) {
      const ssize_t n = ::write(fd, current_input.data() + done, current_input.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    static const char note[] = "\nreplay: the failing input was written to ";
    [[maybe_unused]] ssize_t r = ::write(2, note, sizeof note - 1);
    r = ::write(2, crash_path, std::strlen(crash_path));
    r = ::write(2, "\n", 1);
  }
}

extern "C" void on_fatal_signal(int sig) {
  save_current_input();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to n - 1 (n > 0).
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }

 private:
  std::uint64_t state_;
};

// Bytes the readers treat specially: separators, blanks, NUL, digits, signs, points, exponent
// letters, header and command letters, plotter terminators and record-length boundaries.
constexpr std::uint8_t interesting_bytes[] = {0xff, ' ', 0,   '0', '1', '9',  '-',  '+',  '.',
                                              'E',  'e', 'C', 'M', 'H', 'Z',  'P',  ',',  ';',
                                              ':',  '@', 3,   13,  10,  0x7f, 0x80, 0x9f, 0xfe};
// Tokens of the input's format, from --dict.
std::vector<std::string> dictionary;

constexpr std::size_t interesting_lengths[] = {1, 2, 11, 12, 15, 16, 31, 62, 82, 128, 254, 255};

void mutate(std::vector<std::uint8_t>& s, const std::vector<std::vector<std::uint8_t>>& corpus,
            Random& random, std::size_t max_length) {
  const int steps = 1 + static_cast<int>(random.below(8));
  for (int step = 0; step < steps; ++step) {
    switch (random.below(9)) {
      case 0:  // flip a bit
        if (!s.empty())
          s[random.below(s.size())] ^= static_cast<std::uint8_t>(1u << random.below(8));
        break;
      case 1:  // any byte
        if (!s.empty()) s[random.below(s.size())] = static_cast<std::uint8_t>(random.next());
        break;
      case 2:  // an interesting byte
        if (!s.empty()) {
          s[random.below(s.size())] = interesting_bytes[random.below(std::size(interesting_bytes))];
        }
        break;
      case 3:  // insert a few bytes
        if (s.size() < max_length) {
          const std::size_t at = random.below(s.size() + 1);
          const std::size_t n = 1 + random.below(4);
          std::vector<std::uint8_t> bytes(n);
          for (auto& b : bytes) {
            b = random.below(2) ? interesting_bytes[random.below(std::size(interesting_bytes))]
                                : static_cast<std::uint8_t>(random.next());
          }
          s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
        }
        break;
      case 4:  // erase a range
        if (!s.empty()) {
          const std::size_t at = random.below(s.size());
          const std::size_t n = 1 + random.below(std::min<std::size_t>(s.size() - at, 32));
          s.erase(s.begin() + static_cast<std::ptrdiff_t>(at),
                  s.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        break;
      case 5:  // repeat a range somewhere else
        if (!s.empty() && s.size() < max_length) {
          const std::size_t from = random.below(s.size());
          const std::size_t n = 1 + random.below(std::min<std::size_t>(s.size() - from, 64));
          const std::vector<std::uint8_t> piece(s.begin() + static_cast<std::ptrdiff_t>(from),
                                                s.begin() + static_cast<std::ptrdiff_t>(from + n));
          const std::size_t at = random.below(s.size() + 1);
          s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
        }
        break;
      case 6:  // cut or pad to a length the formats care about
      {
        const std::size_t n = interesting_lengths[random.below(std::size(interesting_lengths))];
        const std::size_t length = random.below(2) ? n : s.size() / n * n + (random.below(3));
        s.resize(std::min(length, max_length), random.below(2) ? ' ' : 0);
        break;
      }
      case 7:  // splice with another corpus input
        if (!corpus.empty()) {
          const auto& other = corpus[random.below(corpus.size())];
          if (!other.empty()) {
            const std::size_t from = random.below(other.size());
            const std::size_t n = 1 + random.below(other.size() - from);
            const std::size_t at = random.below(s.size() + 1);
            s.erase(s.begin() + static_cast<std::ptrdiff_t>(at),
                    s.begin() + static_cast<std::ptrdiff_t>(std::min(s.size(), at + n)));
            s.insert(s.begin() + static_cast<std::ptrdiff_t>(at),
                     other.begin() + static_cast<std::ptrdiff_t>(from),
                     other.begin() + static_cast<std::ptrdiff_t>(from + n));
          }
        }
        break;
      default:  // a number (digits with an optional sign and point) or a dictionary token
      {
        static const char* const numbers[] = {
            "0",          "1",
            "-1",         "32767",
            "32768",      "-32769",
            "65535",      "99999999",
            ".5",         "1.5",
            "2147483648", "1E5",
            "1e-5",       "340282350000000000000000000000000000000"};
        const std::string text = !dictionary.empty() && random.below(2)
                                     ? dictionary[random.below(dictionary.size())]
                                     : std::string(numbers[random.below(std::size(numbers))]);
        const std::size_t at = random.below(s.size() + 1);
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), text.begin(), text.end());
        break;
      }
    }
  }
  if (s.size() > max_length) s.resize(max_length);
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void run(const std::vector<std::uint8_t>& input) {
  current_input = input;
  LLVMFuzzerTestOneInput(current_input.data(), current_input.size());
}

// The tokens of a libFuzzer dictionary: the quoted text of each line that has one (after an
// optional name=), with \\, \" and \xNN escapes; comments and other lines are skipped.
bool read_dictionary(const std::filesystem::path& path) {
  std::ifstream f(path);
  if (!f) return false;
  std::string line;
  while (std::getline(f, line)) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (line.starts_with("#") || open == std::string::npos || close <= open) continue;
    std::string token;
    for (std::size_t i = open + 1; i < close; ++i) {
      if (line[i] != '\\' || i + 1 >= close) {
        token += line[i];
      } else if (line[i + 1] == 'x' && i + 3 < close) {
        token += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else {
        token += line[++i];
      }
    }
    if (!token.empty()) dictionary.push_back(token);
  }
  return true;
}

long number_of(const char* text, long fallback) {
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  return *end == '\0' && v >= 0 ? v : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  long iterations = number_of(std::getenv("QUILLET_FUZZ_ITERATIONS"), 3000);
  double seconds = static_cast<double>(number_of(std::getenv("QUILLET_FUZZ_SECONDS"), 3));
  std::size_t max_length = 4096;
  std::vector<std::filesystem::path> places;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--iterations" || a == "--seconds" || a == "--max-length") && i + 1 < argc) {
      const long v = number_of(argv[++i], -1);
      if (v < 0) {
        std::cerr << "replay: " << a << " needs a number\n";
        return 2;
      }
      if (a == "--iterations") iterations = v;
      if (a == "--seconds") seconds = static_cast<double>(v);
      if (a == "--max-length") max_length = static_cast<std::size_t>(std::max(1L, v));
    } else if (a == "--dict" && i + 1 < argc) {
      if (!read_dictionary(argv[++i])) {
        std::cerr << "replay: cannot read the dictionary " << argv[i] << "\n";
        return 2;
      }
    } else {
      places.emplace_back(a);
    }
  }
  if (places.empty()) {
    std::cerr << "usage: " << argv[0]
              << " [--iterations N] [--seconds S] [--max-length N] [--dict FILE] "
                 "CORPUS_DIR_OR_FILE...\n";
    return 2;
  }

  const std::string name = std::filesystem::path(argv[0]).filename().string();
  std::snprintf(crash_path, sizeof crash_path, "%s-crash.bin", name.c_str());
  for (const int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
    std::signal(sig, on_fatal_signal);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(save_current_input);

  // The corpus, in a fixed order so the mutations are the same on every host.
  std::vector<std::filesystem::path> files;
  for (const auto& place : places) {
    std::error_code ec;
    if (std::filesystem::is_directory(place, ec)) {
      for (const auto& entry : std::filesystem::directory_iterator(place)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else if (std::filesystem::is_regular_file(place, ec)) {
      files.push_back(place);
    } else {
      std::cerr << "replay: no such corpus file or folder: " << place << "\n";
      return 2;
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<std::vector<std::uint8_t>> corpus;
  for (const auto& f : files) corpus.push_back(read_bytes(f));

  const auto start = std::chrono::steady_clock::now();
  for (const auto& input : corpus) run(input);
  run({});

  Random random(0x5175696C6C6574ull);
  long done = 0;
  for (; done < iterations; ++done) {
    if (done % 64 == 0) {
      const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
      if (spent.count() > seconds) break;
    }
    std::vector<std::uint8_t> input =
        corpus.empty() ? std::vector<std::uint8_t>() : corpus[random.below(corpus.size())];
    mutate(input, corpus, random, max_length);
    run(input);
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  std::cout << name << ": " << corpus.size() << " corpus inputs and " << done
            << " mutated inputs in " << spent.count() << " s\n";
  return 0;
}
