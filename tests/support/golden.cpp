// Golden files: comparing, rewriting and the line diff shown when a golden differs.
#include "tests/support/golden.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace quillet::golden {
namespace {

// Compares a text with its golden file, or rewrites the file when UPDATE_GOLDEN is 1, and explains
// a mismatch line by line. On a mismatch, matches_file hands both texts to line_diff, which cuts
// them into lines, has edit_steps turn the two lists into kept, removed and added steps, and
// prints the steps near changes as hunks. The lines are views into the caller's texts, so those
// texts must outlive the diff. A final line feed adds no empty line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Both indices are filled in for every kind. The one that the kind doesn't use holds the position
// reached in the other text, which the hunk headings rely on.
struct Step {
  char kind;             // ' ' kept, '-' only in the golden, '+' only now
  std::size_t old_line;  // 0-based line in the golden (for ' ' and '-')
  std::size_t new_line;  // 0-based line now (for ' ' and '+')
};

// The steps from one list of lines to the other: the common start and end kept, the middle by
// a longest common subsequence (or, when that would be too large to compute, all replaced).
std::vector<Step> edit_steps(const std::vector<std::string_view>& a,
                             const std::vector<std::string_view>& b) {
  std::size_t start = 0;
  while (start < a.size() && start < b.size() && a[start] == b[start]) ++start;
  std::size_t tail = 0;
  // The bounds leave out the common start, so no line counts in both ends. With golden "x" and now
  // "x", "x", start is 1 and tail stays 0, which leaves one added line.
  while (tail < a.size() - start && tail < b.size() - start &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
    ++tail;
  }
  const std::size_t n = a.size() - start - tail, m = b.size() - start - tail;

  std::vector<Step> steps;
  for (std::size_t i = 0; i < start; ++i) steps.push_back({' ', i, i});
  constexpr std::size_t most_cells = 4'000'000;
  // A middle of 2000 by 2000 lines is still compared; a larger product, or an empty side, goes to
  // the plain replacement below.
  if (n > 0 && m > 0 && n * m <= most_cells) {
    // common[i][j]: the longest common subsequence of a's middle from i and b's from j.
    std::vector<std::size_t> common((n + 1) * (m + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return common[i * (m + 1) + j]; };
    // Filled from the end backwards, because each cell reads the row below and the column to its
    // right. The extra row and column stay 0 and stand for an exhausted side.
    for (std::size_t i = n; i-- > 0;) {
      for (std::size_t j = m; j-- > 0;) {
        at(i, j) = a[start + i] == b[start + j] ? at(i + 1, j + 1) + 1
                                                : std::max(at(i + 1, j), at(i, j + 1));
      }
    }
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && j < m && a[start + i] == b[start + j]) {
        steps.push_back({' ', start + i++, start + j++});
      } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
        // Ties land here, so a replaced line shows its golden form before the new one: A against B
        // gives -A, then +B.
        steps.push_back({'-', start + i++, start + j});
      } else {
        steps.push_back({'+', start + i, start + j++});
      }
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) steps.push_back({'-', start + i, start});
    for (std::size_t j = 0; j < m; ++j) steps.push_back({'+', start + n, start + j});
  }
  for (std::size_t k = 0; k < tail; ++k) {
    steps.push_back({' ', start + n + k, start + m + k});
  }
  return steps;
}

// Binary mode keeps line ends as they are on disk, so the comparison sees the exact bytes.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

// Just the exact value "1" turns rewriting on; unset, "0" or "true" still compare.
bool updating() {
  const char* update = std::getenv("UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

std::filesystem::path in_source_tree(std::string_view relative) {
  return std::filesystem::path(QUILLET_SOURCE_DIR) / relative;
}

std::string line_diff(std::string_view golden, std::string_view now, std::size_t max_lines) {
  if (golden == now) return "";
  const std::vector<std::string_view> a = split_lines(golden), b = split_lines(now);
  const std::vector<Step> steps = edit_steps(a, b);
  constexpr std::size_t context = 2;

  std::string out;
  std::size_t shown = 0, left_out = 0;
  // Past the limit, lines are counted and not added, so the closing note can give the exact number
  // left out, context lines included.
  auto emit = [&](char kind, std::string_view line) {
    if (shown >= max_lines) {
      ++left_out;
      return;
    }
    out += kind;
    out += line;
    out += '\n';
    ++shown;
  };
  std::size_t k = 0;
  while (k < steps.size()) {
    if (steps[k].kind == ' ') {
      ++k;
      continue;
    }
    // A hunk: the change from k, with the changes that follow within twice the context.
    const std::size_t first = k >= context ? k - context : 0;
    std::size_t last = k;  // one past the hunk's last change
    // Up to four kept lines between two changes stay in one hunk, since their contexts would
    // touch. If last is 11 and steps 11 to 15 are kept, j = 15 gives 4 and ends the hunk.
    for (std::size_t j = k; j < steps.size(); ++j) {
      if (steps[j].kind != ' ') {
        last = j + 1;
      } else if (j - last >= 2 * context) {
        break;
      }
    }
    const std::size_t end = std::min(steps.size(), last + context);
    // Headings don't count towards max_lines, and none is printed once the limit is reached.
    if (shown < max_lines) {
      out += "@@ golden line " + std::to_string(steps[first].old_line + 1) + ", now line " +
             std::to_string(steps[first].new_line + 1) + " @@\n";
    }
    for (std::size_t j = first; j < end; ++j) {
      const Step& s = steps[j];
      emit(s.kind, s.kind == '+' ? b[s.new_line] : a[s.old_line]);
    }
    // Steps from last to end are kept ones already printed as context, so the search resumes after
    // them.
    k = end;
  }
  if (left_out > 0) out += "... and " + std::to_string(left_out) + " more lines of the diff\n";
  // Reached for "a" against "a\n": both split into the single line "a", so no step is a change.
  if (out.empty()) out = "(the lines are the same; the texts differ in their last line end)\n";
  return out;
}

::testing::AssertionResult matches_file(const std::filesystem::path& path, std::string_view text) {
  const bool exists = std::filesystem::exists(path);
  const std::string golden = exists ? read_file(path) : std::string();
  if (updating()) {
    // A missing file reads as "", so existence is tested separately; otherwise an empty text would
    // never be written. An unchanged golden is left untouched.
    if (!exists || golden != text) {
      std::filesystem::create_directories(path.parent_path());
      std::ofstream f(path, std::ios::binary | std::ios::trunc);
      f.write(text.data(), static_cast<std::streamsize>(text.size()));
      if (!f) return ::testing::AssertionFailure() << "could not write " << path;
    }
    return ::testing::AssertionSuccess();
  }
  if (!exists) {
    return ::testing::AssertionFailure()
           << path.string() << " is missing (run with UPDATE_GOLDEN=1 or make golden to write it)";
  }
  if (golden == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << path.string() << " differs (- golden, + now; UPDATE_GOLDEN=1 or make golden rewrites"
         << " it):\n"
         << line_diff(golden, text);
}

// The description must be a single line, because plot_stream cuts at the first line feed. "Start"
// with "IN;\rSP0;\r" becomes "Start\nIN;\nSP0;\n".
std::string plot_text(std::string_view description, std::string_view stream) {
  std::string text(description);
  text += '\n';
  for (const char c : stream) text += c == '\r' ? '\n' : c;
  return text;
}

// A description with nothing after its line feed gives an empty stream, not nullopt.
std::optional<std::string> plot_stream(std::string_view text) {
  const std::size_t first_end = text.find('\n');
  if (first_end == std::string_view::npos) return std::nullopt;
  std::string stream(text.substr(first_end + 1));
  std::replace(stream.begin(), stream.end(), '\n', '\r');
  return stream;
}

}  // namespace quillet::golden
