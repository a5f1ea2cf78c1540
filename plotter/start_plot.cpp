// The plotting flow: start_plot and select_next_drawing.
#include "plotter/start_plot.h"

#include "common/drawing_file.h"
#include "common/failure_rules.h"
#include "common/frame.h"
#include "common/numbers.h"
#include "plotter/failure_table.h"
#include "plotter/screens/plot_selection.h"
#include "plotter/screens/plotter_select_menu.h"

namespace quillet::plotter {

namespace {

// The program's channel with every line counted for the progress.
class CountedChannel final : public platform::PlotterChannel {
 public:
  CountedChannel(std::unique_ptr<platform::PlotterChannel> line, PlotControlScreen& screen)
      : line_(std::move(line)), screen_(screen) {}
  void write(std::string_view bytes) override {
    // The bytes are counted after the write, so a write that throws adds nothing to the progress.
    line_->write(bytes);
    screen_.bytes_sent(bytes.size());
  }
  void close() override { line_->close(); }

 private:
  std::unique_ptr<platform::PlotterChannel> line_;
  PlotControlScreen& screen_;
};

// Counts the bytes of the dry run.
class CountingChannel final : public platform::PlotterChannel {
 public:
  void write(std::string_view bytes) override { count += static_cast<std::int64_t>(bytes.size()); }
  void close() override {}
  std::int64_t count = 0;
};

// The dry run's console: every pen loaded at once, the bytes counted before each colour pass.
class DryRunConsole final : public PensLoadedConsole {
 public:
  // Holds a reference to the caller's pointer, not a copy, because the console is built before the
  // channel exists; it sees the pointer as soon as start_progress sets it.
  explicit DryRunConsole(const CountingChannel*& channel) : channel_(channel) {}
  void page_started(int, int colour_pass) override {
    // Only the first page of a colour pass is recorded. If pass 1 begins with 5000 bytes counted,
    // its start stays 5000 however many pages of that pass follow. Passes outside 0 to 4 are
    // ignored, as they have no place in the array.
    if (colour_pass < 0 || colour_pass > 4 || seen_[colour_pass]) return;
    seen_[colour_pass] = true;
    pass_starts[colour_pass] = channel_ != nullptr ? channel_->count : 0;
  }
  std::int64_t pass_starts[5] = {};

 private:
  const CountingChannel*& channel_;
  bool seen_[5] = {};
};

}  // namespace

std::unique_ptr<platform::PlotterChannel> ScreenPlotSetup::open_channel() {
  const DuringStep during(steps::open_plotter_channel);
  // Only the first character of the port text is used, and an empty text means port 1.
  const char digit = program_.port.empty() ? '1' : program_.port[0];
  std::unique_ptr<platform::PlotterChannel> line = program_.fw.host().ports.open(digit);
  // Set on the real line before it is wrapped, because the wrapper passes on only writes and
  // closes.
  line->set_line_wait(&wait_);
  return std::make_unique<CountedChannel>(std::move(line), screen_);
}

// Works out the page range and, by a dry run, the byte counts that the title's progress is
// measured against. It needs the starting page and the format number already chosen, and works on
// the real plot state without changing it.
void ScreenPlotSetup::start_progress() {
  const PlotState& plot = program_.plot;
  const std::int16_t start = integer_value(numeric_value(plot.starting_page_text));
  const std::int16_t code = format_code_of(plot.format_number);
  // The extent is what is added to the first page: with start 3 and an extent of 1 the last page
  // is 4.
  const int last = start + format_page_extent(code);
  std::int64_t total = 0;
  std::int64_t pass_starts[5] = {};
  // Without a title there is nowhere to show progress, so the dry run is skipped and the total
  // stays 0, which means unknown.
  if (program_.fw.host().title != nullptr) {
    // The same plot with every pen loaded at once, into a counting channel. It shows nothing
    // and asks for nothing; any failure in it only leaves the total unknown.
    PlotState dry = plot;
    const CountingChannel* counter = nullptr;
    DryRunConsole console(counter);
    // This engine works on the copied state, so whatever the dry run changes in it does not reach
    // the real plot.
    PlotEngine engine(dry, program_.fw.host().drives, console, program_.glyphs);
    const platform::ScopedFailureHandler none(nullptr);
    try {
      auto channel = std::make_unique<CountingChannel>();
      // Taken before the channel is moved into the engine, which owns it from then on; the count
      // is read through this reference while the engine still exists.
      CountingChannel& counted = *channel;
      engine.initialise_plotter(std::move(channel));
      // The bytes of the initialisation are dropped, so the total and the pass starts cover the
      // plotting alone.
      counted.count = 0;
      counter = &counted;
      // Any other end leaves the total at 0, since a partial count would give wrong percentages.
      if (engine.plot_drawing().end == PlotEnd::finished) total = counted.count;
      std::copy(std::begin(console.pass_starts), std::end(console.pass_starts),
                std::begin(pass_starts));
    } catch (const platform::HostFailure&) {
      total = 0;
    } catch (const ContinueAt<Place>&) {
      total = 0;
    }
    counter = nullptr;
  }
  screen_.plot_started(plot.drawing_name, start, last, total, pass_starts);
}

void ScreenPlotSetup::select_drawing(PlotState&) {
  // The qualified name is needed: a plain select_drawing would find this member function instead
  // of the screen function.
  plotter::select_drawing(program_, show_pending_message_);
}

void ScreenPlotSetup::select_start_page(PlotState&) { plotter::select_start_page(program_); }

void ScreenPlotSetup::select_format_and_paper(PlotEngine& engine) {
  // R leaves here without returning, so the title and the dry run below happen only once a format
  // is chosen.
  if (!plotter::select_format_and_paper(program_, engine)) continue_at(Place::start_plot);
  // The title of the format code; the engine turns the number into the code itself.
  auto& screen = program_.fw.screen();
  screen.locate(2, 27);
  screen.print(format_title(format_code_of(program_.plot.format_number)));
  start_progress();
}

// The parts keep references to one another and to the program, so a flow has to stay where it was
// built; plot_flow() keeps it on the heap for that.
PlotFlow::PlotFlow(PlotterProgram& program)
    : screen(program.fw, program.plot),
      line_wait(program, screen),
      engine(program.plot, program.fw.host().drives, screen, program.glyphs),
      setup(program, screen, line_wait) {}

// Built on first use and kept, so later plots share one engine and one screen. Callers that only
// tidy up ask has_plot_flow() first.
PlotFlow& PlotterProgram::plot_flow() {
  if (!flow_) flow_ = std::make_unique<PlotFlow>(*this);
  return *flow_;
}

Place start_plot(PlotterProgram& program) {
  Framework& fw = program.fw;
  if (program.plot.plotter_model == 0) {
    // Left pending, not shown here: the select menu shows it when it opens.
    fw.set_message("DRAWING CANNOT BE PLOTTED UNTIL PLOTTER HAS BEEN SELECTED.");
    plotter_select_menu(program);
    // The menu can be left without a choice, and then there is no plotter to plot on.
    if (program.plot.plotter_model == 0) return Place::support_menu;
  }
  PlotFlow& flow = program.plot_flow();
  // What the last plot left behind is cleared before open_plot: its progress, its channel, and its
  // held keys, which would otherwise act on the new plot.
  flow.screen.plot_ended();
  flow.engine.close_channel();
  flow.screen.forget_held_keys();
  flow.engine.empty_drawing_strings();
  fw.set_steady_message("PLEASE BE SURE YOUR PLOTTER IS ON AND PAPER PROPERLY ALIGNED");
  show_message(fw);
  flow.engine.open_plot(flow.setup);
  return Place::select_next_drawing;
}

// Each call handles one drawing, and the returned place brings the next. A finished plot goes back
// through start_plot, which closes the channel and sets up afresh; any other end asks for a
// drawing again with the channel left as it is.
Place select_next_drawing(PlotterProgram& program) {
  PlotFlow& flow = program.plot_flow();
  flow.setup.set_show_pending_message(program.plot.page_missing && program.plot.load_needed);
  const PlotOutcome outcome = flow.engine.select_and_plot(flow.setup);
  if (outcome.end == PlotEnd::finished) return Place::start_plot;
  flow.screen.plot_ended();
  // An empty message leaves the framework's message as it was.
  if (!outcome.message.empty()) program.fw.set_steady_message(outcome.message);
  return Place::select_next_drawing;
}

// Does the clearing up after PlotLineWait::abandoned, which only sets the flag before it jumps to
// the support menu. The flag is cleared first, so each abandoned plot is tidied once and further
// calls do nothing.
void tidy_abandoned_plot(PlotterProgram& program) {
  if (!program.plot_abandoned) return;
  program.plot_abandoned = false;
  if (!program.has_plot_flow()) return;
  PlotFlow& flow = program.plot_flow();
  flow.screen.plot_ended();
  flow.engine.empty_stores();
  flow.engine.close_channel();
  flow.screen.forget_held_keys();
}

}  // namespace quillet::plotter
