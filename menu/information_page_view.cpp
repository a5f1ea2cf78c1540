// The page view of the information viewer: the file of the chosen topic loaded into the page
// store, 17 lines a page, and paged with the keys and the pen.
#include <optional>
#include <string>

#include "common/frame.h"
#include "menu/screens.h"
#include "platform/disk.h"

namespace quillet::menu {

namespace {

constexpr std::size_t record_length = 67;  // 65 characters of text and the line end
constexpr int most_pages = 95;             // a file that reaches more stops loading at 96

constexpr std::string_view invalid_option = "***ERROR - INVALID OPTION SELECTED, TRY AGAIN";

void blank_page_rows(MenuProgram& p) { blank_option_rows(p.fw, 5, 21, 1); }

void show_now(MenuProgram& p, std::string_view message) {
  p.fw.set_message(message);
  show_message(p.fw);
}

void draw_page_view(MenuProgram& p) {
  auto& screen = p.fw.screen();
  force_clock_redraw(p.fw);
  screen.locate(1, 36);
  screen.print("QUILLET");
  screen.locate(2, 32);
  screen.print("INFORMATION MENU");
  const int title_col = 40 - static_cast<int>(p.info.title.size()) / 2;
  screen.locate(3, title_col);
  screen.print(p.info.title);
  screen.locate(20, 1);
  screen.print(std::string(80, ' '));
  screen.locate(22, 1);
  screen.print(std::string(80, '_'));
  screen.locate(23, 3);
  screen.print(p.held_choice == 2 ? "PgUp, PgDn, R(eturn) TO DRAWING INFORMATION MENU"
                                  : "PgUp, PgDn, R(eturn) TO INFORMATION MENU");
  screen.locate(24, 3);
  screen.print("MESSAGE = ");
  show_now(p, "LOADING INFORMATION FILES");
}

// Reads the file into the page store, 17 records a page; stops after 96 pages.
void load(MenuProgram& p) {
  InformationState& info = p.info;
  info.empty_store();
  info.too_large = false;
  platform::RecordFile file = p.fw.host().drives.open(info.file_name, record_length);
  bool more = true;
  while (more) {
    for (int line = 0; line < InformationState::lines_per_page; ++line) {
      const std::optional<std::string> record = file.read_next();
      if (!record) {
        more = false;
        break;
      }
      if (line == 0) ++info.page_count;
      info.pages[static_cast<std::size_t>(info.page_count)] +=
          record->substr(0, InformationState::line_width);
    }
    if (info.page_count > most_pages) {
      info.too_large = true;
      break;
    }
  }
  file.close();
  blank_message_line(p.fw);
  if (info.page_count == 0) {
    info.missing_file = true;
    p.fw.set_message(info.file_name + " - Information file is not in the Default Drive");
  }
}

void show_page(MenuProgram& p) {
  auto& screen = p.fw.screen();
  blank_page_rows(p);
  const std::string& text = p.info.pages[static_cast<std::size_t>(p.info.current_page)];
  for (int i = 0; i < InformationState::lines_per_page; ++i) {
    const auto from = static_cast<std::size_t>(i * InformationState::line_width);
    if (from >= text.size()) break;
    screen.locate(5 + i, 8);
    screen.print(std::string_view(text).substr(from, InformationState::line_width));
  }
}

// The paging key of a key or a touch on rows 22-24: "B" left, "F" in the middle, "R" right.
platform::KeyText read_paging_key(MenuProgram& p) {
  auto& host = p.fw.host();
  for (;;) {
    platform::KeyText key = host.keyboard.read_key();
    update_clock(p.fw);
    const std::optional<platform::Touch> touch = host.pen.poll();
    if (touch && touch->row >= 22 && touch->row <= 24) {
      if (touch->col >= 1 && touch->col <= 5) return "B";
      if (touch->col >= 7 && touch->col <= 12) return "F";
      if (touch->col >= 14 && touch->col <= 29) return "R";
    }
    if (!key.empty()) return key;
    if (!touch) host.wait.idle();
  }
}

bool is_paging_key(const platform::KeyText& key) {
  return key == "F" || key == "f" || key == "B" || key == "b" || key == "R" || key == "r";
}

}  // namespace

bool information_page_view(MenuProgram& p) {
  auto& screen = p.fw.screen();
  InformationState& info = p.info;
  draw_page_view(p);
  load(p);
  if (info.missing_file) return false;
  show_page(p);
  blank_run(screen, 24, 13, 50);
  // Said only now: the load's own blanking of the message line would hide it at once.
  if (info.too_large) show_now(p, "FILE IS TO LARGE TO LOAD");
  for (;;) {
    platform::KeyText key = read_paging_key(p);
    if (key == platform::key::page_down) key = "F";
    if (key == platform::key::page_up) key = "B";
    blank_run(screen, 24, 13, 50);
    if (!is_paging_key(key)) key = info.paging_key;
    if (key.empty()) {
      show_now(p, invalid_option);
      continue;
    }
    info.paging_key = key;
    if (key == "F" || key == "f") {
      if (info.current_page + 1 <= info.page_count) {
        ++info.current_page;
        show_page(p);
      } else {
        show_now(p, "END OF AVAILABLE INFORMATION");
      }
    } else if (key == "B" || key == "b") {
      --info.current_page;
      if (info.current_page > 0) {
        show_page(p);
      } else {
        info.current_page = 1;
        show_now(p, "BEGINNING OF AVAILABLE INFORMATION");
      }
    } else {
      info.empty_store();
      info.paging_key.clear();
      info.answer.clear();
      info.title.clear();
      blank_page_rows(p);
      return true;
    }
  }
}

}  // namespace quillet::menu
