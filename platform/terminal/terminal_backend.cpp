// The ncursesw session behind TerminalBackend: drawing, reading keys and mouse reports (decoded
// by platform/terminal_input), waiting, and giving the terminal back on every way out of the
// program.
#include "platform/terminal/terminal_backend.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/file_writer.h"
#include "platform/give_back.h"
#include "platform/pc_charset.h"

namespace quillet::platform {
namespace {

// SIGABRT is how an uncaught exception ends the program (std::terminate calls abort, and no
// destructor runs).
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
constexpr std::size_t winch_slot = std::size(ending_signals);

// Everything the signal handlers and before_exec need is plain data here, prepared while the
// session starts, so restoring the terminal from a handler only calls write() and tcsetattr().
struct SessionState {
  SCREEN* screen = nullptr;
  int in_fd = -1;
  int out_fd = -1;
  termios saved{};
  bool have_saved = false;
  std::array<char, 512> restore_bytes{};
  std::size_t restore_length = 0;
  int wake_pipe[2] = {-1, -1};
  struct sigaction old_actions[winch_slot + 1]{};  // the ending signals, then SIGWINCH
  bool handled[winch_slot + 1]{};                  // which of them got our handler
};

SessionState session;
volatile std::sig_atomic_t session_active = 0;
// Set by before_exec: when the exec fails the program goes on, and the session resumes at the
// next key read, present or idle.
bool ended_for_exec = false;
volatile std::sig_atomic_t resize_pending = 0;

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown, white) as curses colours.
constexpr short curses_colour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool use_colour = false;
bool pairs_from_one = true;  // false on a terminal with only 64 pairs (see colour_pair)

short colour_pair(int fg, int bg) {
  if (pairs_from_one) return static_cast<short>(1 + fg * 8 + bg);
  // 64 pairs: pair 0 is fixed white on black, so white on black takes it and black on black
  // the slot white on black would have had.
  const int n = fg * 8 + bg;
  if (n == 7 * 8) return 0;
  if (n == 0) return 7 * 8;
  return static_cast<short>(n);
}

void append_restore(const char* cap) {
  if (cap == nullptr || cap == reinterpret_cast<const char*>(-1)) return;
  const std::size_t n = std::strlen(cap);
  if (session.restore_length + n > session.restore_bytes.size()) return;
  std::memcpy(session.restore_bytes.data() + session.restore_length, cap, n);
  session.restore_length += n;
}

const char* capability(const char* name) { return tigetstr(name); }

// The window title: whether the terminal has one, whether the old one has been saved on the
// terminal's title stack (the end of the session pops it), and whether the restore bytes of the
// signal handlers pop it too.
bool has_title = false;
bool title_saved = false;
bool title_pop_in_restore = false;
constexpr const char* title_push = "\033[22;0t";
constexpr const char* title_pop = "\033[23;0t";

bool terminal_has_title() {
  if (const char* term = std::getenv("TERM")) {
    const std::string_view t(term);
    for (const std::string_view kind : {"xterm", "rxvt", "screen", "tmux", "vte", "alacritty",
                                        "foot", "kitty", "konsole", "gnome", "wezterm"}) {
      if (t.substr(0, kind.size()) == kind) return true;
    }
  }
  const char* tsl = capability("tsl");
  return tsl != nullptr && tsl != reinterpret_cast<const char*>(-1);
}

void write_to_terminal(std::string_view bytes) {
  std::fflush(stdout);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(session.out_fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Async-signal-safe: the raw restore of the terminal.
void restore_raw() {
  if (session.out_fd >= 0 && session.restore_length > 0) {
    std::size_t done = 0;
    while (done < session.restore_length) {
      const ssize_t n = ::write(session.out_fd, session.restore_bytes.data() + done,
                                session.restore_length - done);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
  }
  if (session.have_saved) ::tcsetattr(session.in_fd, TCSANOW, &session.saved);
}

void on_ending_signal(int sig) {
  const int saved_errno = errno;
  give_back_device_settings();  // the plotter port, when one is open
  if (session_active) {
    session_active = 0;
    restore_raw();
  }
  // A file being written when the signal came is not left half-made beside its target.
  remove_temporary_files_now();
  errno = saved_errno;
  // SA_RESETHAND put the default action back and SA_NODEFER lets it act at once.
  std::raise(sig);
}

// An uncaught exception: the terminal goes back first, so what the runtime then says about the
// exception reaches the user's own screen instead of the alternate one about to be left.
std::terminate_handler terminate_before = nullptr;
[[noreturn]] void on_terminate() {
  give_back_device_settings();
  if (session_active) {
    session_active = 0;
    restore_raw();
  }
  if (terminate_before != nullptr) terminate_before();
  std::abort();
}

void on_resize_signal(int) {
  const int saved_errno = errno;
  resize_pending = 1;
  if (session.wake_pipe[1] >= 0) {
    const char byte = 'w';
    [[maybe_unused]] const ssize_t n = ::write(session.wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

// The orderly end: curses puts the terminal back itself.
void end_session() {
  if (!session_active) return;
  session_active = 0;
  endwin();
  if (title_saved) {
    write_to_terminal(title_pop);
    title_saved = false;
  }
  if (session.have_saved) ::tcsetattr(session.in_fd, TCSADRAIN, &session.saved);
}

void at_exit_restore() { end_session(); }

void install_handlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_ending_signal;
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
    // A signal the program was started ignoring (nohup, a background job) stays ignored: the
    // parent chose that, and it must not now end the program.
    struct sigaction current {};
    sigaction(ending_signals[i], nullptr, &current);
    session.handled[i] = (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_IGN;
    if (session.handled[i]) sigaction(ending_signals[i], &sa, &session.old_actions[i]);
  }
  struct sigaction wa {};
  sigemptyset(&wa.sa_mask);
  wa.sa_handler = on_resize_signal;
  // Reads and writes of curses go on across a resize; the wait in idle() sees it through the
  // wake pipe (and poll() is never restarted anyway).
  wa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &wa, &session.old_actions[winch_slot]);
  session.handled[winch_slot] = true;
}

void remove_handlers() {
  for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
    if (session.handled[i]) sigaction(ending_signals[i], &session.old_actions[i], nullptr);
    session.handled[i] = false;
  }
  if (session.handled[winch_slot]) sigaction(SIGWINCH, &session.old_actions[winch_slot], nullptr);
  session.handled[winch_slot] = false;
}

// The look-alikes need a UTF-8 character type; a host set to the plain C locale gets C.UTF-8
// for the characters only (numbers are never formatted by the locale here).
bool choose_utf8_ctype() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return true;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr &&
      std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
    return true;
  }
  std::setlocale(LC_CTYPE, "");
  return false;
}
bool utf8 = true;

wchar_t shown_char(std::uint8_t code) {
  const char32_t ch = pc_to_unicode(code);
  if (utf8 || ch < 0x80) return static_cast<wchar_t>(ch);
  return L'?';
}

// The keys curses reports by code, named for the key decoding; KEY_RESIZE and KEY_MOUSE are
// handled where they are read.
TerminalKey named_key(int code) {
  struct Named {
    int curses;
    TerminalKey key;
  };
  static const Named names[] = {
      {KEY_F(1), TerminalKey::f1},       {KEY_F(2), TerminalKey::f2},
      {KEY_F(3), TerminalKey::f3},       {KEY_F(4), TerminalKey::f4},
      {KEY_F(5), TerminalKey::f5},       {KEY_F(6), TerminalKey::f6},
      {KEY_F(7), TerminalKey::f7},       {KEY_F(8), TerminalKey::f8},
      {KEY_F(9), TerminalKey::f9},       {KEY_F(10), TerminalKey::f10},
      {KEY_HOME, TerminalKey::home},     {KEY_UP, TerminalKey::up},
      {KEY_PPAGE, TerminalKey::page_up}, {KEY_LEFT, TerminalKey::left},
      {KEY_RIGHT, TerminalKey::right},   {KEY_END, TerminalKey::end},
      {KEY_DOWN, TerminalKey::down},     {KEY_NPAGE, TerminalKey::page_down},
      {KEY_IC, TerminalKey::insert},     {KEY_DC, TerminalKey::del},
      {KEY_ENTER, TerminalKey::enter},   {KEY_BACKSPACE, TerminalKey::backspace},
  };
  for (const Named& n : names) {
    if (n.curses == code) return n.key;
  }
  return TerminalKey::other;
}

}  // namespace

TerminalBackend::TerminalBackend(const TextScreen& screen, Clock& clock)
    : screen_(screen), clock_(clock) {
  if (session.screen != nullptr) throw std::logic_error("only one terminal session at a time");
  session = SessionState{};
  session.in_fd = STDIN_FILENO;
  session.out_fd = STDOUT_FILENO;
  if (!::isatty(session.in_fd)) throw std::runtime_error("standard input is not a terminal");
  session.have_saved = ::tcgetattr(session.in_fd, &session.saved) == 0;
  if (::pipe2(session.wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot create the wake pipe");
  }
  utf8 = choose_utf8_ctype();

  // Our handlers go in first: curses leaves a signal alone when it already has a handler.
  install_handlers();
  session.screen = newterm(nullptr, stdout, stdin);
  if (session.screen == nullptr) {
    remove_handlers();
    ::close(session.wake_pipe[0]);
    ::close(session.wake_pipe[1]);
    throw std::runtime_error("cannot start the terminal (is TERM set?)");
  }
  session_active = 1;
  static bool process_hooks_installed = false;
  if (!process_hooks_installed) {
    std::atexit(at_exit_restore);
    terminate_before = std::set_terminate(on_terminate);
    process_hooks_installed = true;
  }

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(25);
  leaveok(stdscr, FALSE);
  const bool mouse = mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr) != 0;
  mouseinterval(0);

  use_colour = has_colors();
  if (use_colour) {
    start_color();
    pairs_from_one = COLOR_PAIRS > 64;
    for (int fg = 0; fg < 8; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        const short pair = colour_pair(fg, bg);
        if (pair != 0) init_pair(pair, curses_colour[fg], curses_colour[bg]);
      }
    }
  }

  // What endwin would send, for the signal handlers.
  if (mouse) {
    const char* xm = capability("XM");
    if (xm != nullptr && xm != reinterpret_cast<const char*>(-1)) {
      append_restore(tiparm(xm, 0));
    } else {
      append_restore("\033[?1000l");
    }
  }
  append_restore(capability("rmkx"));
  append_restore(capability("sgr0"));
  append_restore(capability("cnorm"));
  append_restore(capability("rmcup"));
  has_title = terminal_has_title();
  title_saved = false;
  title_pop_in_restore = false;

  draw(true);
}

TerminalBackend::~TerminalBackend() {
  end_session();
  remove_handlers();
  if (session.screen != nullptr) delscreen(session.screen);
  session.screen = nullptr;
  ended_for_exec = false;
  for (int& fd : session.wake_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void TerminalBackend::before_exec() {
  if (!session_active) return;
  end_session();
  ended_for_exec = true;
}

void TerminalBackend::set_title(std::string_view text) {
  resume_after_exec();
  if (!session_active || !has_title) return;
  std::string bytes;
  if (!title_saved) {
    bytes += title_push;
    title_saved = true;
    if (!title_pop_in_restore) {
      append_restore(title_pop);
      title_pop_in_restore = true;
    }
  }
  // A drawing name comes from outside: nothing of it may act as a control sequence.
  bytes += "\033]2;";
  for (const char c : text) {
    if (c >= 0x20 && c < 0x7f) bytes += c;
  }
  bytes += '\a';
  write_to_terminal(bytes);
}

void TerminalBackend::resume_after_exec() {
  if (!ended_for_exec || session.screen == nullptr) return;
  ended_for_exec = false;
  session_active = 1;
  refresh();  // curses takes the terminal back in its program modes
  draw(true);
}

bool TerminalBackend::too_small() const {
  return LINES < TextScreen::rows || COLS < TextScreen::cols;
}

void TerminalBackend::handle_resize() {
  if (!resize_pending) return;
  resize_pending = 0;
  char drain[64];
  while (::read(session.wake_pipe[0], drain, sizeof drain) > 0) {
  }
  winsize ws{};
  if (::ioctl(session.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
  draw(true);
}

void TerminalBackend::pump_input() {
  resume_after_exec();
  if (!session_active) return;
  handle_resize();
  for (;;) {
    wint_t ch = 0;
    const int rc = wget_wch(stdscr, &ch);
    if (rc == ERR) break;
    TerminalEvent event;
    if (rc == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        draw(true);
        continue;
      }
      if (ch == KEY_MOUSE) {
        MEVENT ev{};
        if (getmouse(&ev) != OK) continue;
        event.kind = TerminalEvent::Kind::mouse;
        event.mouse = {ev.y, ev.x, (ev.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) != 0};
      } else {
        event.kind = TerminalEvent::Kind::key;
        event.key = named_key(static_cast<int>(ch));
      }
    } else {
      event.kind = TerminalEvent::Kind::character;
      event.ch = static_cast<char32_t>(ch);
    }
    input_.take(event, !too_small());
  }
}

KeyText TerminalBackend::read_key() {
  present();
  pump_input();
  return input_.next_key();
}

std::optional<Touch> TerminalBackend::poll() {
  pump_input();
  return input_.next_touch();
}

void TerminalBackend::idle() {
  present();
  pump_input();
  if (input_.input_waiting() || !session_active) return;

  // Until the clock's next minute: the clock is redrawn once a minute.
  const DateTime now = clock_.now();
  const int second = std::clamp(now.second, 0, 59);
  using std::chrono::steady_clock;
  const auto deadline = steady_clock::now() + std::chrono::seconds(60 - second);
  bool input_usable = true;
  for (;;) {
    if (resize_pending) handle_resize();  // one that came before its byte reached the pipe
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
    if (left.count() <= 0) return;
    pollfd fds[2] = {{session.in_fd, POLLIN, 0}, {session.wake_pipe[0], POLLIN, 0}};
    // A terminal that has gone away reports hang-up at once, every time: then only the clock
    // and resizes end the wait, so the program does not spin.
    const int rc = ::poll(input_usable ? fds : fds + 1, input_usable ? 2 : 1,
                          static_cast<int>(std::min<long long>(left.count() + 1, 60000)));
    if (rc < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (rc == 0) continue;  // the deadline check above ends the wait
    if (input_usable) {
      // Hang-up first: a hung-up terminal also reports input, which is only its end of file.
      if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        input_usable = false;
      } else if ((fds[0].revents & POLLIN) != 0) {
        return;
      }
    }
    if (resize_pending || (fds[1].revents & POLLIN) != 0) {
      resize_pending = 1;
      handle_resize();
    }
  }
}

void TerminalBackend::present() {
  resume_after_exec();
  if (!session_active) return;
  if (shown_once_ && screen_.version() == shown_version_) return;
  draw(false);
}

void TerminalBackend::draw_notice() {
  erase();
  // The size needed comes early, so a narrow terminal still shows it.
  const std::string notice = "Please enlarge the terminal to 80 x 25 (it is " +
                             std::to_string(COLS) + " x " + std::to_string(LINES) + ")";
  mvaddnstr(0, 0, notice.c_str(), std::max(COLS, 1));
  if (cursor_state_ != 0) {
    curs_set(0);
    cursor_state_ = 0;
  }
  refresh();
  notice_shown_ = true;
}

void TerminalBackend::draw(bool force) {
  if (!session_active) return;
  shown_version_ = screen_.version();
  shown_once_ = true;
  if (too_small()) {
    draw_notice();
    return;
  }
  if (force || notice_shown_) {
    erase();
    notice_shown_ = false;
  }
  std::array<cchar_t, TextScreen::cols> line{};
  for (int r = 1; r <= TextScreen::rows; ++r) {
    for (int c = 1; c <= TextScreen::cols; ++c) {
      const Cell& cell = screen_.cell(r, c);
      attr_t attrs = A_NORMAL;
      short pair = 0;
      const int fg = cell.fg & 15;
      if (fg >= 8) attrs |= A_BOLD;
      if (cell.blink) attrs |= A_BLINK;
      if (use_colour) pair = colour_pair(fg & 7, cell.bg & 7);
      const wchar_t text[2] = {shown_char(cell.code), L'\0'};
      setcchar(&line[static_cast<std::size_t>(c - 1)], text, attrs, pair, nullptr);
    }
    mvwadd_wchnstr(stdscr, r - 1, 0, line.data(), TextScreen::cols);
  }
  const int visible = screen_.cursor_visible() ? 1 : 0;
  if (visible != cursor_state_) {
    curs_set(visible);
    cursor_state_ = visible;
  }
  move(std::clamp(screen_.cursor_row(), 1, TextScreen::rows) - 1,
       std::clamp(screen_.cursor_col(), 1, TextScreen::cols) - 1);
  if (force) clearok(curscr, TRUE);
  refresh();
}

}  // namespace quillet::platform
