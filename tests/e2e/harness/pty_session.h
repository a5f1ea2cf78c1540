// Runs a built program in a pseudo-terminal whose other end is a libvterm terminal, so tests
// type, click and read the screen the way a user's terminal would.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace quillet::e2e {

using namespace std::chrono_literals;

// How long a test waits for the program before it gives up and shows the screen. Waits end as
// soon as their condition holds, so only a failing test ever waits this long; it is generous
// for a sanitizer build on a loaded two-core machine running tests in parallel.
inline constexpr std::chrono::milliseconds default_deadline = 30s;

struct SessionOptions {
  std::vector<std::string> args;
  std::filesystem::path working_dir;       // empty: the test's own
  std::map<std::string, std::string> env;  // set in the child on top of the defaults
  std::vector<int> ignored_signals;        // the program starts with these ignored (nohup)
  int rows = 25;
  int cols = 80;
};

// One cell as the terminal shows it, read back as a PC character code.
struct ScreenCell {
  std::uint8_t code = ' ';
  char32_t ch = U' ';
  int fg = 7;  // 0-7, +8 when bold (the bright foregrounds); the default foreground reads 7
  int bg = 0;  // 0-7; the default background reads 0
  bool blink = false;
  bool bold = false;
};

// The keys libvterm knows how to encode; the encoding follows the modes the program set.
enum class Key {
  enter,
  backspace,
  escape,
  tab,
  up,
  down,
  left,
  right,
  page_up,
  page_down,
  home,
  end,
  insert,
  del,
  f1,
  f2,
  f3,
  f4,
  f5,
  f10
};

class PtySession {
 public:
  PtySession(const std::filesystem::path& program, SessionOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const { return pid_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // Input, encoded by libvterm and written to the program.
  void press(Key key);
  void type(const std::string& utf8_text);
  void type_char(char32_t ch);
  // Bytes written to the program as they stand: the keys of a terminal of another kind than
  // the one libvterm is (rxvt, the Linux console).
  void send_bytes(const std::string& bytes);
  // A left-button press and release at the 1-based row and column.
  void click(int row, int col);

  // Reads what the program wrote, for up to `max_wait`, into the terminal.
  void pump(std::chrono::milliseconds max_wait = 0ms);
  // Pumps until `ready` holds or the deadline passes; returns whether it held.
  bool wait_until(const std::function<bool()>& ready,
                  std::chrono::milliseconds deadline = default_deadline);
  // Shorthands: wait until a row contains `text` (UTF-8), or shows it at a column.
  bool wait_for_text(int row, const std::string& text,
                     std::chrono::milliseconds deadline = default_deadline);
  bool wait_for_text_at(int row, int col, const std::string& text,
                        std::chrono::milliseconds deadline = default_deadline);

  // The screen, 1-based rows and columns.
  ScreenCell cell(int row, int col) const;
  std::string row_utf8(int row) const;  // the whole row as shown, trailing blanks kept
  std::string row_pc(int row) const;    // the row's characters as PC codes
  std::string text_at(int row, int col, int count) const;  // UTF-8
  int cursor_row() const;
  int cursor_col() const;
  bool cursor_visible() const { return cursor_visible_; }
  // Every row, numbered, with the cursor; for failure messages.
  std::string dump() const;

  // Changes the terminal's size as a window resize would (the program gets SIGWINCH).
  void resize(int rows, int cols);
  void send_signal(int sig);
  // Closes the terminal as a window that goes away would: the program's side is hung up. Only
  // wait_exit, send_signal and cpu_seconds are of use afterwards.
  void hang_up();
  // The CPU time the program has used so far, in seconds (nullopt once it has been reaped).
  std::optional<double> cpu_seconds() const;

  // Waits for the program to end; its wait status, or nullopt when it is still running.
  std::optional<int> wait_exit(std::chrono::milliseconds deadline = default_deadline);
  // The terminal modes as the program left them (valid after it ended, too).
  termios modes() const;
  // All bytes the program wrote so far.
  const std::string& output() const { return output_; }
  // All bytes sent to the program so far (keys and mouse reports as libvterm encoded them).
  const std::string& sent() const { return sent_; }

 private:
  static void on_output(const char* bytes, std::size_t len, void* user);
  void flush_to_program();
  void write_to_program(const char* bytes, std::size_t len);

  struct VTermDeleter {
    void operator()(VTerm* vt) const;
  };
  std::unique_ptr<VTerm, VTermDeleter> vt_;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  int slave_ = -1;  // kept open so the program's output survives its exit
  pid_t pid_ = -1;
  std::optional<int> status_;
  int rows_, cols_;
  bool cursor_visible_ = true;
  std::string pending_input_;
  std::string output_;
  std::string sent_;
};

// A built program of the project: QUILLET_BINARY_DIR/bin/<name>.
std::filesystem::path built_program(const std::string& name);

}  // namespace quillet::e2e
