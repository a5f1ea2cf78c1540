// PtySession: forkpty, libvterm on the parent's side, and the waits with deadlines.
#include "tests/e2e/harness/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/pc_charset.h"

// Runs a program on a pseudo-terminal and plays the terminal for it: bytes read from the master
// feed libvterm, and what libvterm encodes goes back as input. Key presses, mouse reports and
// answers to queries collect in pending_input_ through a callback, and flush_to_program writes
// them out. There is no reader thread, so output reaches the screen only inside pump, which the
// waits, the writer and wait_exit call. The screen readers look at libvterm's current cells
// without pumping, so a test waits first and reads afterwards. Once wait_exit has reaped the
// child, status_ is set and the pid is no longer used.
extern char** environ;

namespace quillet::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// curses numbers its colours red-green-yellow-blue..., the PC blue-green-cyan-red...; the
// mapping is its own inverse.
constexpr int pc_from_terminal_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Gives a PC colour number, or -1 for an RGB colour or a palette index of 16 and up. Terminal
// index 4 (blue) becomes 1, and index 12 (bright blue) becomes 1 + 8 = 9.
int colour_of(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
    return foreground ? 7 : 0;
  }
  if (!VTERM_COLOR_IS_INDEXED(&c)) return -1;
  const int idx = c.indexed.idx;
  if (idx < 8) return pc_from_terminal_colour[idx];
  if (idx < 16) return pc_from_terminal_colour[idx - 8] + 8;
  return -1;
}

std::vector<char32_t> decode_utf8(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // The negative case is tested first because casting it to size_t would give a huge offset. The
    // second test needs the sequence's last byte to lie inside the text: a lone C3 at the end has
    // extra = 1, and 0 + 1 >= 1 throws.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
      throw std::invalid_argument("malformed UTF-8 in test input");
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. For C3 A9, C3 & 0x1F is 3, and (3 << 6) | 0x29 gives U+00E9.
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

VTermKey vterm_key(Key key) {
  switch (key) {
    case Key::enter:
      return VTERM_KEY_ENTER;
    case Key::backspace:
      return VTERM_KEY_BACKSPACE;
    case Key::escape:
      return VTERM_KEY_ESCAPE;
    case Key::tab:
      return VTERM_KEY_TAB;
    case Key::up:
      return VTERM_KEY_UP;
    case Key::down:
      return VTERM_KEY_DOWN;
    case Key::left:
      return VTERM_KEY_LEFT;
    case Key::right:
      return VTERM_KEY_RIGHT;
    case Key::page_up:
      return VTERM_KEY_PAGEUP;
    case Key::page_down:
      return VTERM_KEY_PAGEDOWN;
    case Key::home:
      return VTERM_KEY_HOME;
    case Key::end:
      return VTERM_KEY_END;
    case Key::insert:
      return VTERM_KEY_INS;
    case Key::del:
      return VTERM_KEY_DEL;
    case Key::f1:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(1));
    case Key::f2:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(2));
    case Key::f3:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(3));
    case Key::f4:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(4));
    case Key::f5:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(5));
    case Key::f10:
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(10));
  }
  return VTERM_KEY_NONE;
}

// `user` is the address of cursor_visible_, registered in the constructor, so the flag follows the
// program's show and hide sequences as pump feeds them in.
int on_termprop(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = value->boolean != 0;
  return 1;
}

}  // namespace

// Freeing the VTerm also frees the screen obtained from it, which is why screen_ is a plain
// pointer with no release of its own.
void PtySession::VTermDeleter::operator()(VTerm* vt) const { vterm_free(vt); }

std::filesystem::path built_program(const std::string& name) {
  return std::filesystem::path(QUILLET_BINARY_DIR) / "bin" / name;
}

PtySession::PtySession(const std::filesystem::path& program, SessionOptions options)
    : rows_(options.rows), cols_(options.cols) {
  // Checked here so that a missing program fails with its path, not later as a child that exits
  // with 127.
  if (!std::filesystem::exists(program)) {
    throw std::runtime_error("program not built: " + program.string());
  }
  vt_.reset(vterm_new(rows_, cols_));
  vterm_set_utf8(vt_.get(), 1);
  // libvterm keeps `this`, and below the address of cursor_visible_, so the session must stay at
  // one address; copying is deleted in the header.
  vterm_output_set_callback(vt_.get(), &PtySession::on_output, this);
  screen_ = vterm_obtain_screen(vt_.get());
  vterm_screen_enable_altscreen(screen_, 1);
  // libvterm stores the pointer and does not copy the table, so the table must outlive every
  // session; hence the static.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks cb{};
    cb.settermprop = on_termprop;
    return cb;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, &cursor_visible_);
  vterm_screen_reset(screen_, 1);

  // Everything the child needs is prepared before the fork.
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // curses prefers these variables to the window size, so values inherited from the test's shell
  // would override the size given to forkpty and later resizes.
  env.erase("LINES");
  env.erase("COLUMNS");
  env["TERM"] = "xterm-256color";
  env["LANG"] = "C.UTF-8";
  env["LC_ALL"] = "C.UTF-8";
  // Milliseconds curses waits after an Esc byte to tell the key from the start of a sequence; its
  // usual delay of a second would slow each test that presses Esc.
  env["ESCDELAY"] = "25";
  // Applied last, so a test can replace any default above, TERM included.
  for (const auto& [k, v] : options.env) env[k] = v;
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  // Pointers are taken only once env_strings is complete: growing the vector moves its strings and
  // would leave earlier pointers dangling. The argument list below is built in the same order.
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  std::vector<std::string> arg_strings{path};
  arg_strings.insert(arg_strings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string dir = options.working_dir.string();
  const std::vector<int> ignored = options.ignored_signals;

  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  // The child gets the slave side as its controlling terminal and standard streams, with the size
  // already set, so its first size query sees rows_ by cols_.
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    // _exit skips the exit handlers and stdio buffers copied from the test process. A wait status
    // of 126 means the directory could not be entered, 127 that the exec failed.
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
    for (const int sig : ignored) ::signal(sig, SIG_IGN);  // kept ignored across the exec
    ::execve(path.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  // While this descriptor is open, the master reports no hang-up when the program ends, so its
  // last output and modes stay readable; the end is noticed by waitpid instead. O_NOCTTY keeps the
  // terminal from becoming the test's own.
  slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

PtySession::~PtySession() {
  // A child not yet reaped is killed and waited for, so no process or zombie outlives the session.
  // SIGKILL cannot be ignored, which lets the wait block.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

// Only queues: libvterm calls this from inside its own input and keyboard functions, and writing
// here could pump and re-enter it.
void PtySession::on_output(const char* bytes, std::size_t len, void* user) {
  static_cast<PtySession*>(user)->pending_input_.append(bytes, len);
}

// One deadline covers the whole buffer, however many partial writes it takes. sent_ records the
// bytes before the first write.
void PtySession::write_to_program(const char* bytes, std::size_t len) {
  sent_.append(bytes, len);
  const auto deadline = Clock::now() + default_deadline;
  while (len > 0) {
    const ssize_t n = ::write(master_, bytes, len);
    if (n > 0) {
      bytes += n;
      len -= static_cast<std::size_t>(n);
      continue;
    }
    // EAGAIN means the terminal's input buffer is full, which is retried until the deadline; EINTR
    // is retried as well.
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      throw std::runtime_error(std::string("write to pty: ") + std::strerror(errno));
    }
    if (Clock::now() > deadline) throw std::runtime_error("the program does not read its input");
    pump(10ms);  // the program may be blocked writing output we have not read yet
  }
}

void PtySession::flush_to_program() {
  while (!pending_input_.empty()) {
    // The queue is taken out before writing because write_to_program may pump, and libvterm may
    // then queue new answers. The loop sends those too.
    const std::string bytes = std::move(pending_input_);
    pending_input_.clear();
    write_to_program(bytes.data(), bytes.size());
  }
}

void PtySession::press(Key key) {
  vterm_keyboard_key(vt_.get(), vterm_key(key), VTERM_MOD_NONE);
  flush_to_program();
}

void PtySession::type_char(char32_t ch) {
  vterm_keyboard_unichar(vt_.get(), static_cast<uint32_t>(ch), VTERM_MOD_NONE);
  flush_to_program();
}

void PtySession::send_bytes(const std::string& bytes) {
  flush_to_program();  // what libvterm answered so far goes first
  write_to_program(bytes.data(), bytes.size());
}

// The whole text is decoded before the first character is sent, so malformed input throws with
// nothing typed.
void PtySession::type(const std::string& utf8_text) {
  for (const char32_t ch : decode_utf8(utf8_text)) type_char(ch);
}

// libvterm counts from 0 and reports a button at the last position moved to, so the move comes
// first. click(22, 5) moves to 21, 4 and, in SGR mode, the press is sent as "\x1b[<0;5;22M".
// Without a mouse mode set by the program, nothing is sent.
void PtySession::click(int row, int col) {
  vterm_mouse_move(vt_.get(), row - 1, col - 1, VTERM_MOD_NONE);
  vterm_mouse_button(vt_.get(), 1, true, VTERM_MOD_NONE);
  vterm_mouse_button(vt_.get(), 1, false, VTERM_MOD_NONE);
  flush_to_program();
}

void PtySession::pump(std::chrono::milliseconds max_wait) {
  // Waits up to max_wait for output, then takes everything that is there without waiting more,
  // so a caller sees the screen as soon as the program has drawn.
  const auto deadline = Clock::now() + max_wait;
  bool got_some = false;
  char buf[4096];
  if (master_ < 0) {
    // Hung up: nothing more will come; callers that wait in steps still wait this step.
    ::poll(nullptr, 0, static_cast<int>(max_wait.count()));
    return;
  }
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      got_some = true;
      output_.append(buf, static_cast<std::size_t>(n));
      vterm_input_write(vt_.get(), buf, static_cast<std::size_t>(n));
      flush_to_program();  // answers to the program's queries, if any
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The read found nothing more. If this call already took some output it returns at once;
    // otherwise it polls for what is left of max_wait. With the default of 0 it drains what is
    // there and never blocks in poll.
    if (got_some) return;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return;
    // Woken by a hang-up or error with no data: going round again would spin until the deadline.
    if ((fd.revents & POLLIN) == 0) return;
  }
}

// The condition is tested after a pump and before the clock, so even a zero deadline gets one
// look, and output arriving in the last step still counts.
bool PtySession::wait_until(const std::function<bool()>& ready,
                            std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  for (;;) {
    pump();
    if (ready()) {
      // The program may be in the middle of drawing the screen (a terminal takes it in pieces):
      // what a caller reads next is the whole of it once the output has been quiet a moment.
      // The condition held; the wait is bounded, and its own deadline does not count here.
      const auto settle_end = Clock::now() + std::chrono::milliseconds(250);
      // Ends after the first 30 ms round that adds no bytes, or after about 250 ms of steady
      // output. `ready` is not asked again, so a later redraw does not turn the result into false.
      for (std::size_t before = output_.size(); Clock::now() < settle_end;
           before = output_.size()) {
        pump(std::chrono::milliseconds(30));
        if (output_.size() == before) break;
      }
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) return false;
    pump(std::min(left, std::chrono::milliseconds(50)));
  }
}

bool PtySession::wait_for_text(int row, const std::string& text,
                               std::chrono::milliseconds deadline) {
  return wait_until([&] { return row_utf8(row).find(text) != std::string::npos; }, deadline);
}

bool PtySession::wait_for_text_at(int row, int col, const std::string& text,
                                  std::chrono::milliseconds deadline) {
  // Counts characters, not bytes, because text_at takes cells: a block character is three bytes of
  // UTF-8 but one column.
  const std::size_t count = decode_utf8(text).size();
  return wait_until([&] { return text_at(row, col, static_cast<int>(count)) == text; }, deadline);
}

ScreenCell PtySession::cell(int row, int col) const {
  ScreenCell out;
  // A position off the screen reads as a default blank cell, not an error.
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return out;
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  // A cell never written holds 0 and reads as a space, so blank areas compare equal to typed
  // spaces.
  out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  out.code = platform::pc_from_unicode(out.ch).value_or('?');
  out.bold = c.attrs.bold != 0;
  out.blink = c.attrs.blink != 0;
  out.fg = colour_of(c.fg, true);
  out.bg = colour_of(c.bg, false);
  // Bold stands for the PC's bright colours: bold terminal yellow, index 3, maps to 6 and reads
  // 14. A colour already 8 or above, or -1, is left alone.
  if (out.bold && out.fg >= 0 && out.fg < 8) out.fg += 8;
  return out;
}

std::string PtySession::text_at(int row, int col, int count) const {
  std::string out;
  for (int c = col; c < col + count; ++c) platform::append_utf8(out, cell(row, c).ch);
  return out;
}

std::string PtySession::row_utf8(int row) const { return text_at(row, 1, cols_); }

// One byte per column, so column c is at index c - 1; in row_utf8 an offset counts bytes and may
// not match the column.
std::string PtySession::row_pc(int row) const {
  std::string out;
  for (int c = 1; c <= cols_; ++c) out.push_back(static_cast<char>(cell(row, c).code));
  return out;
}

int PtySession::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
  return pos.row + 1;
}

int PtySession::cursor_col() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
  return pos.col + 1;
}

std::string PtySession::dump() const {
  std::ostringstream out;
  out << "screen " << rows_ << " x " << cols_ << ", cursor at " << cursor_row() << ","
      << cursor_col() << (cursor_visible_ ? " (visible)" : " (hidden)") << "\n";
  for (int r = 1; r <= rows_; ++r) {
    out << (r < 10 ? " " : "") << r << "|" << row_utf8(r) << "|\n";
  }
  return out.str();
}

// libvterm takes the new size before the kernel signals the program, so the redraw that follows
// lands on a screen of the right size. rows_ and cols_ change too, as they bound what cell reads.
void PtySession::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_.get(), rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  // The kernel tells the program's process group with SIGWINCH, as a terminal window would.
  if (::ioctl(master_, TIOCSWINSZ, &ws) != 0) {
    throw std::runtime_error(std::string("TIOCSWINSZ: ") + std::strerror(errno));
  }
}

void PtySession::hang_up() {
  if (master_ < 0) return;
  // The kernel hangs up the other side when the last descriptor of this one closes; the slave
  // kept for reading the modes goes first so nothing of the terminal stays open here.
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
  ::close(master_);
  // The -1 marks the session as hung up: pump then only sleeps, a second hang_up returns early,
  // and the destructor does not close the descriptor twice.
  master_ = -1;
}

// The first field of schedstat is the time spent on the CPU in nanoseconds: 2500000000 reads as
// 2.5.
std::optional<double> PtySession::cpu_seconds() const {
  if (pid_ <= 0 || status_) return std::nullopt;
  std::ifstream sched("/proc/" + std::to_string(pid_) + "/schedstat");
  unsigned long long run_ns = 0;
  if (!(sched >> run_ns)) return std::nullopt;
  return static_cast<double>(run_ns) / 1e9;
}

void PtySession::send_signal(int sig) {
  // After reaping, the system may give the pid to another process, so nothing is sent once status_
  // is set.
  if (pid_ > 0 && !status_) ::kill(pid_, sig);
}

// Returns the raw wait status, to be read with WIFEXITED and the like. It is remembered, since a
// child can be reaped only once, and later calls return it at once.
std::optional<int> PtySession::wait_exit(std::chrono::milliseconds deadline) {
  if (status_) return status_;
  const auto end = Clock::now() + deadline;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      status_ = status;
      pump();  // whatever it wrote last
      return status_;
    }
    if (r < 0 && errno != EINTR) return std::nullopt;
    if (Clock::now() > end) return std::nullopt;
    // Pumping instead of sleeping keeps the output drained; a program blocked on a full terminal
    // could otherwise never reach its exit.
    pump(10ms);
  }
}

// Reads through the slave, or the master if the slave could not be opened. After hang_up both are
// -1, so this throws.
termios PtySession::modes() const {
  termios t{};
  if (::tcgetattr(slave_ >= 0 ? slave_ : master_, &t) != 0) {
    throw std::runtime_error(std::string("tcgetattr: ") + std::strerror(errno));
  }
  return t;
}

}  // namespace quillet::e2e
