// The page loop of a plot: loads, colour passes, pens, the plot control keys, page starts.
#include <array>

#include "common/drawing_file.h"
#include "common/numbers.h"
#include "plotter/engine/loader.h"
#include "plotter/engine/plot_engine.h"
#include "plotter/places.h"

namespace quillet::plotter {

namespace {

constexpr char esc = '\x1b';

bool is_row_reloading_format(std::int16_t code) {
  return code == format_six || code == format_eight;
}

}  // namespace

PlotEngine::PlotEngine(PlotState& state, platform::Drives& drives, PlotConsole& console,
                       const GlyphTable& glyphs)
    : state_(state), drives_(drives), console_(console), glyphs_(glyphs) {}

PlotEngine::~PlotEngine() = default;

void ChosenPlotSetup::select_drawing(PlotState& state) {
  state.drawing_drive = choices_.drawing_drive;
  state.drawing_name = choices_.drawing_name;
}

void ChosenPlotSetup::select_start_page(PlotState& state) {
  state.starting_page_text = page_row_text(choices_.start_page);
}

void ChosenPlotSetup::select_format_and_paper(PlotEngine& engine) {
  PlotState& state = engine.state();
  if (choices_.paper != 0) {
    state.format_number = choices_.paper == 'B' ? 9 : 8;
    engine.send_paper_size();
  }
  state.format_number = static_cast<std::int16_t>(choices_.format_number);
}

PlotOutcome PlotEngine::run_plot(PlotSetup& setup) {
  open_plot(setup);
  return select_and_plot(setup);
}

void PlotEngine::open_plot(PlotSetup& setup) {
  close_channel();
  empty_drawing_strings();
  initialise_plotter(setup.open_channel());
}

PlotOutcome PlotEngine::select_and_plot(PlotSetup& setup) {
  reset_for_new_drawing();
  setup.select_drawing(state_);
  setup.select_start_page(state_);
  send_paper_size();
  setup.select_format_and_paper(*this);
  return plot_drawing();
}

void PlotEngine::initialise_plotter(std::unique_ptr<platform::PlotterChannel> channel) {
  close_channel();
  channel_ = std::move(channel);
  out_ = plotter::initialise_plotter(state_.plotter_model, *channel_);
}

void PlotEngine::close_channel() {
  out_.reset();
  if (!channel_) return;
  // Dropped before it is closed: a failure of the close leaves no channel behind.
  const std::unique_ptr<platform::PlotterChannel> channel = std::move(channel_);
  channel->close();
}

void PlotEngine::reset_for_new_drawing() {
  state_.load_needed = true;
  state_.something_plotted = false;
  state_.page_missing = false;
  state_.automatic_pen_selection = false;
  state_.slow_speed = false;
}

void PlotEngine::send_paper_size() {
  if (state_.format_number == 8) {
    state_.layout.paper_size = 0;
    state_.format_number = 0;
  } else if (state_.format_number == 9) {
    state_.layout.paper_size = 1;
    state_.format_number = 0;
  }
  if (state_.plotter_model >= 2 && out_) out_->paper(state_.layout.paper_size);
}

void PlotEngine::empty_drawing_strings() { plotter::empty_drawing_strings(strings_); }
void PlotEngine::empty_stores() { plotter::empty_stores(strings_, text_); }

void PlotEngine::load_page_row() {
  plotter::load_page_row(state_, drives_, console_, strings_, text_);
}

PlotOutcome PlotEngine::plot_drawing() {
  state_.starting_page = integer_value(numeric_value(state_.starting_page_text));
  state_.page = state_.starting_page;
  state_.layout.format_code = format_code_of(state_.format_number);
  state_.format_number = state_.layout.format_code;
  state_.last_page = static_cast<std::int16_t>(state_.starting_page +
                                               format_page_extent(state_.layout.format_code));
  state_.page_row = 1;
  state_.page_row_text = "01";
  state_.page_column = 1;
  state_.colour_pass = no_pen_yet;
  state_.layout.extent_selector = 0;
  state_.layout.second_row_flag = 0;
  state_.text_record_length = 0;
  state_.palette = 0;
  // The marker only names a screen lettered for the row now loaded: a plot that starts in a
  // later page column would otherwise skip that screen's text when the last plot, of this
  // drawing or another, lettered the same column last.
  state_.text_block_marker = 0;
  // F2 abandons a colour: the next pen is in, and the pass starts again from here.
  return lands_at(Place::continue_page_loop, [&] { return continue_page_loop(); });
}

PlotOutcome PlotEngine::continue_page_loop() {
  for (;;) {
    last_key_.clear();
    state_.page_row = static_cast<std::int16_t>((state_.page + 3) / 4);
    state_.page_row_text = page_row_text(state_.page_row);
    state_.page_column = static_cast<std::int16_t>(state_.page - 4 * state_.page_row + 4);
    const std::int16_t code = state_.layout.format_code;
    if (state_.page_column == 1) {
      state_.text_block_marker = 0;
      if (is_row_reloading_format(code)) state_.load_needed = true;
    }
    if (state_.load_needed) {
      load_page_row();
      if (!state_.page_missing &&
          (state_.colour_pass == no_pen_yet ||
           (state_.colour_pass == single_colour_pass && state_.layout.second_row_flag == 0))) {
        console_.show_plot_keys();
        take_next_pen();
        console_.blank_message_line();
      }
    }
    if (!state_.page_missing) {
      state_.skip_page = false;
      start_page();
      if (!state_.skip_page) {
        plot_page_text_lines();
        plot_page_strings();
      }
    }
    PlotOutcome outcome;
    if (state_.page_missing && !state_.something_plotted) {
      outcome.message = blank_filled_name(state_.drawing_name) +
                        " - DRAWING IS NOT ON THE DISKETTE IN YOUR DATA DRIVE";
    }
    if (state_.page_missing) {
      if (is_row_reloading_format(code) && state_.page - state_.starting_page == 4) {
        // The second row of a six- or eight-screen plot is missing: the plot ends after the
        // first row.
        state_.page_missing = false;
        state_.layout.second_row_flag = 0;
        state_.page = state_.last_page;
      } else {
        console_.blank_work_area();
        outcome.end = PlotEnd::page_row_missing;
        return outcome;
      }
    }
    state_.page = static_cast<std::int16_t>(state_.page + 1);
    if (state_.page <= state_.last_page) continue;
    if (state_.colour_pass > 2) {
      out_->finish();
      console_.blank_work_area();
      return PlotOutcome{PlotEnd::finished, ""};
    }
    take_next_pen();
  }
}

void PlotEngine::take_next_pen() {
  state_.layout.second_row_flag = 0;
  std::int16_t& pass = state_.colour_pass;
  if (pass >= 0 && pass <= 3 && is_row_reloading_format(state_.layout.format_code)) {
    state_.load_needed = true;  // the next pass starts by loading the first row again
  }
  if (pass != single_colour_pass) pass = static_cast<std::int16_t>(pass + 1);
  // Back to the starting page for the colour passes only: a drawing whose row files differ in
  // resolution would otherwise send a six- or eight-screen plot back for ever.
  if (state_.layout.drawing_kind == medium_colour_drawing && pass >= 0 && pass <= 3) {
    state_.page = state_.starting_page;
  }
  show_pen_prompt();
  out_->pen_up();
  for (;;) {
    console_.update_clock();
    poll_plot_keys();
    if (state_.automatic_pen_selection || !last_key_.empty()) break;
    console_.wait_for_input();
  }
  state_.pen_number = static_cast<std::int16_t>(pass == single_colour_pass ? 1 : pass + 1);
  out_->select_pen(state_.pen_number);
  console_.clear_pen_explanation();
}

void PlotEngine::show_pen_prompt() {
  // The message line is blanked for every pen, also when automatic selection shows no prompt.
  console_.blank_message_line();
  console_.show_pen_prompt(pen_prompt(state_.colour_pass, state_.plotter_model, state_.palette,
                                      state_.automatic_pen_selection));
}

void PlotEngine::poll_plot_keys() {
  if (console_.take_speed_command()) out_->speed(state_.slow_speed);
  platform::KeyText key = console_.read_key();
  if (const std::optional<platform::Touch> touch = console_.read_touch()) {
    switch (touch->row) {
      case 8:
        key = platform::key::f1;
        break;
      case 10:
        key = platform::key::f2;
        break;
      case 12:
        key = platform::key::f3;
        break;
      case 14:
        key = platform::key::esc;
        break;
      case 22:
      case 23:
      case 24:
        key = " ";
        break;
      default:
        break;
    }
  }
  last_key_ = key;
  if (key.size() == 1) {
    if (key[0] != esc) return;
    // Esc: the plot is cancelled with the pen put away.
    out_->pen_up();
    console_.blank_work_area();
    out_->finish();
    continue_at(Place::start_plot);
  }
  if (key.size() != 2) {
    last_key_.clear();
    return;
  }
  last_key_.clear();
  switch (static_cast<unsigned char>(key[1])) {
    case 59:
      state_.automatic_pen_selection = !state_.automatic_pen_selection;
      console_.show_automatic_pen_selection(state_.automatic_pen_selection);
      break;
    case 60:
      if (state_.colour_pass > 2) {
        // The last pen: the plot is abandoned without the finishing commands.
        console_.blank_work_area();
        continue_at(Place::start_plot);
      }
      take_next_pen();
      continue_at(Place::continue_page_loop);
    case 61:
      state_.slow_speed = !state_.slow_speed;
      out_->speed(state_.slow_speed);
      console_.show_plot_speed(state_.slow_speed);
      break;
    default:
      break;
  }
}

void PlotEngine::start_page() {
  out_->page_setup();
  const int position = (state_.page + 1 - state_.starting_page) % 4;
  state_.layout.position_in_row = static_cast<std::int16_t>(position < 0 ? position + 4 : position);
  // The extents, the scaling and the page's place on the sheet (which may leave it out).
  frame_ = frame_page(state_.layout, out_->dialect());
  out_->scaling(frame_);
  if (state_.layout.position_in_row == 1) console_.show_plotting_in_progress();
  state_.skip_page = frame_.skip_page;
  if (!frame_.skip_page) out_->window(frame_);
  out_->speed(state_.slow_speed);
  console_.page_started(state_.page, state_.colour_pass);
}

}  // namespace quillet::plotter
