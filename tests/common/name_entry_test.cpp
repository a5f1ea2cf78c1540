// Tests of the name entry: typed keys and their messages, normalising, the directory offer,
// listing and request, and the data-disk prompts.
#include "common/name_entry.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "common/failure_rules.h"
#include "common/framework.h"
#include "common/program.h"
#include "common/prompts.h"
#include "platform/failure.h"
#include "platform/fake/fake_host.h"
#include "prompt_outcome.h"
#include "tests/common/test_traits.h"

namespace quillet {
namespace {

using platform::KeyText;
namespace key = platform::key;

// The blank at the end belongs to the text. message_line() returns it as well, because its cell
// blinks like the others.
constexpr const char* invalid_character = "INVALID CHARACTER ENTERED ";
constexpr const char* no_extension = "DO NOT INCLUDE A FILE EXTENSION WHEN ENTERING A DRAWING NAME";
constexpr const char* too_long = "DRAWING NAME CANNOT EXCEED 8 CHARACTERS";
constexpr const char* bad_range = "INVALID FROM/TO RANGE ENTERED - TRY AGAIN";

// The place where a cancelled screen goes on. outcome() recognises it and reports "cancelled".
enum class TestPlace { cancelled };
[[maybe_unused]] constexpr bool is_place_enum(TestPlace) { return true; }

// Each test queues its keys and touches in the fake input first and then runs the entry or prompt,
// which reads them in order. Frameworks are made anew for most cases, but the screen, the fake
// files and setup last for the whole test, so a drive changed by one case is still changed in the
// next.
class NameEntryTest : public ::testing::Test {
 protected:
  platform::FakeHost fake;
  platform::TextScreen& screen = fake.screen;
  NameSetup setup;
  // Counts how often the Esc cancel of a framework from make() has run, over all frameworks of one
  // test.
  int cancels = 0;

  NameEntryTest() {
    // The two drives and the two remembered names differ, so a test can tell which one the entry
    // used or changed.
    setup.drawing_drive = "A:";
    setup.template_drive = "B:";
    setup.remembered_drawing = "OLDNAME ";
    setup.remembered_template = "OLDTEMPL";
  }

  // The cancel handler holds this, so the framework must not outlive the fixture. It counts the
  // cancel and then leaves for TestPlace::cancelled.
  Framework make(ProgramKind kind) {
    Framework fw{fake.host(), traits_of(kind)};
    fw.set_esc_cancel([this] {
      ++cancels;
      continue_at(TestPlace::cancelled);
    });
    return fw;
  }

  // Types the keys and Enter at row 22, column 62 with the cursor shown.
  NameEntry type(Framework& fw, const std::vector<KeyText>& keys,
                 EntryMode mode = EntryMode::name) {
    for (const KeyText& k : keys) fake.input.key(k);
    fake.input.key(key::enter);
    return run(fw, mode);
  }
  NameEntry run(Framework& fw, EntryMode mode = EntryMode::name) {
    // Wipes what an earlier run left on the message line, so that message_line() sees only
    // messages of this entry.
    screen.locate(24, 1);
    screen.print(std::string(80, ' '));
    // The entry echoes from the cursor, so the first typed character appears in column 62.
    screen.locate(22, 62);
    screen.show_cursor(true);
    NameEntry result = enter_name(fw, setup, mode);
    // Catches an entry that ended too early and left keys behind. The check is not reached when
    // the entry is cancelled or runs out of input, so tests of those outcomes do without it.
    EXPECT_TRUE(fake.input.exhausted()) << fake.input.pending() << " events left";
    return result;
  }
  // The blinking text from row 24, column 13: a refused key's message, trailing blank included.
  std::string message_line() const {
    std::string text;
    // The message ends at the first cell that does not blink, or at column 79, the last of the
    // message area. A steady message would read as empty here.
    for (int col = 13; col <= 79 && screen.cell(24, col).blink; ++col) {
      text += static_cast<char>(screen.cell(24, col).code);
    }
    return text;
  }
  void fill_screen(char c) { testing::fill_screen(screen, c); }
  // Runs `body`: "returned", "cancelled" or "waiting" (the script ran out first).
  std::string outcome(const std::function<void()>& body) {
    return testing::outcome_of(body, TestPlace::cancelled);
  }
};

// Each character becomes a key of its own, control characters such as "\b" included.
std::vector<KeyText> chars(std::string_view text) {
  std::vector<KeyText> out;
  for (char c : text) out.emplace_back(1, c);
  return out;
}

// Joins key lists, so that special keys can stand between typed characters in the tables. The left
// list is taken by value and extended.
std::vector<KeyText> operator+(std::vector<KeyText> a, const std::vector<KeyText>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A colon makes a drive prefix only as the second character. The prefix lets two more characters
// in, is taken off the name and becomes the drawing drive: "B:HOUSE1" gives drive "B:" and "HOUSE1
// " with length 6. The length counts typed characters of the name, so a drive alone returns the
// remembered name with length 0, and Enter alone an empty entry. The drive changes only when the
// entry ends: in "delete the prefix" it is still "A:".
TEST_F(NameEntryTest, TypedNamesAreCheckedAndNormalised) {
  const struct {
    const char* what;
    std::vector<KeyText> keys;
    const char* entry;
    int length;
    const char* drive;    // the drawing drive afterwards
    const char* message;  // left on the message line by the last key
  } cases[] = {
      {"plain name", chars("HOUSE"), "HOUSE   ", 5, "A:", ""},
      {"drive prefix", chars("B:HOUSE1"), "HOUSE1  ", 6, "B:", ""},
      {"prefix keeps its case", chars("b:house"), "house   ", 5, "b:", ""},
      {"prefix lets ten in", chars("B:ABCDEFGH"), "ABCDEFGH", 8, "B:", ""},
      {"eleventh character", chars("B:ABCDEFGHI"), "ABCDEFGH", 8, "B:", too_long},
      {"ninth character", chars("ABCDEFGHI"), "ABCDEFGH", 8, "A:", too_long},
      {"eight exactly", chars("ABCDEFGH"), "ABCDEFGH", 8, "A:", ""},
      {"extension point", chars("ABC."), "ABC     ", 3, "A:", no_extension},
      {"point refused, rest typed", chars("ABC.P01"), "ABCP01  ", 6, "A:", ""},
      {"point at the limit", chars("ABCDEFGH."), "ABCDEFGH", 8, "A:", no_extension},
      {"colon later", chars("AB:"), "AB      ", 2, "A:", invalid_character},
      {"colon first", chars(":A"), "A       ", 1, "A:", ""},
      {"drive alone", chars("B:"), "OLDNAME ", 0, "B:", ""},
      {"Enter alone", {}, "", 0, "A:", ""},
      {"backspace", chars("HOUSX\bE"), "HOUSE   ", 5, "A:", ""},
      {"left arrow", chars("HOUSX") + std::vector<KeyText>{key::left} + chars("E"), "HOUSE   ", 5,
       "A:", ""},
      {"delete on empty", chars("\b\bA"), "A       ", 1, "A:", ""},
      {"delete at the limit", chars("ABCDEFGH\bZ"), "ABCDEFGZ", 8, "A:", ""},
      {"delete the prefix", chars("B:\b\bX"), "X       ", 1, "A:", ""},
      {"right arrow", chars("AB") + std::vector<KeyText>{key::right}, "AB      ", 2,
       "A:", invalid_character},
      {"F1", chars("AB") + std::vector<KeyText>{key::f1}, "AB      ", 2, "A:", invalid_character},
      {"Esc", chars("AB\x1b"), "AB      ", 2, "A:", invalid_character},
      {"message gone with the next key", chars("A*B"), "AB      ", 2, "A:", ""},
  };
  for (const auto& c : cases) {
    Framework fw = make(ProgramKind::plotter);
    // An earlier case with a prefix has changed the drive, so it is set back before each case.
    setup.drawing_drive = "A:";
    const NameEntry result = type(fw, c.keys);
    EXPECT_EQ(result.entry, c.entry) << c.what;
    EXPECT_EQ(result.length, c.length) << c.what;
    EXPECT_EQ(setup.drawing_drive, c.drive) << c.what;
    // While a drawing name is entered, a prefix must leave the template drive alone.
    EXPECT_EQ(setup.template_drive, "B:") << c.what;
    EXPECT_EQ(message_line(), c.message) << c.what;
    EXPECT_FALSE(screen.cursor_visible()) << c.what;
  }
}

// The Q comes first so that each character is tried inside a name. The colon is in neither list,
// because behind a single character it makes a drive prefix.
TEST_F(NameEntryTest, CharacterSetOfNames) {
  const std::string refused = " *?+,./;=[]\"\x7f\x80\xdb\x01";
  const std::string accepted = "!#$%&'()-0123456789<>@AZ\\^_`az{|}~";
  for (char c : refused) {
    Framework fw = make(ProgramKind::plotter);
    const NameEntry result = type(fw, chars(std::string("Q") + c));
    // The code is printed as a number because many of these characters cannot be shown; the step
    // through unsigned char keeps codes above 127 from turning negative.
    EXPECT_EQ(result.entry, "Q       ") << "code " << int(static_cast<unsigned char>(c));
    EXPECT_EQ(message_line(), c == '.' ? no_extension : invalid_character)
        << "code " << int(static_cast<unsigned char>(c));
  }
  for (char c : accepted) {
    Framework fw = make(ProgramKind::plotter);
    const NameEntry result = type(fw, chars(std::string("Q") + c));
    EXPECT_EQ(result.entry, std::string("Q") + c + "      ") << "character " << c;
    EXPECT_EQ(message_line(), "") << "character " << c;
  }
}

// Every byte value as a key, in both modes, and key texts no keyboard sends: each is accepted,
// deleting or refused with its message, and nothing else happens to the entry.
TEST_F(NameEntryTest, EveryKeyByteAndOddKeyTexts) {
  // The codes a drawing name may hold.
  const std::pair<int, int> name_codes[] = {{33, 33}, {35, 41}, {45, 45}, {48, 57}, {60, 60},
                                            {62, 62}, {64, 90}, {92, 92}, {94, 126}};
  auto in_names = [&](int code) {
    for (const auto& [first, last] : name_codes) {
      if (code >= first && code <= last) return true;
    }
    return false;
  };
  for (int code = 0; code < 256; ++code) {
    if (code == 13) continue;  // Enter ends the entry
    const KeyText k(1, static_cast<char>(code));
    {
      Framework fw = make(ProgramKind::plotter);
      // Two letters come first, so that a colon is no prefix and a backspace has something to
      // delete: code 8 leaves "Q".
      const NameEntry result = type(fw, {"Q", "Z", k});
      std::string expected = code == 8 ? "Q" : in_names(code) ? "QZ" + k : "QZ";
      expected.resize(8, ' ');
      EXPECT_EQ(result.entry, expected) << "name, code " << code;
      const char* message = code == 8 || in_names(code) ? ""
                            : code == '.'               ? no_extension
                                                        : invalid_character;
      EXPECT_EQ(message_line(), message) << "name, code " << code;
    }
    {
      Framework fw = make(ProgramKind::plotter);
      // With one digit already typed there is room for exactly one more, so each digit is accepted
      // and backspace empties the entry.
      const NameEntry result = type(fw, {"4", k}, EntryMode::page);
      const bool digit = code >= '0' && code <= '9';
      EXPECT_EQ(result.entry, code == 8 ? "" : digit ? "4" + k : "4") << "page, code " << code;
      EXPECT_EQ(message_line(), code == 8 || digit ? "" : bad_range) << "page, code " << code;
    }
  }
  using namespace std::string_literals;
  // The s suffix keeps the NUL bytes, which a plain literal would end at. None of these texts may
  // count as a character, a deletion or a function key.
  const KeyText odd[] = {
      "\0"s, "\0\0"s, "ab"s, "K\0"s, "\0K\0"s, "\x1b["s, std::string(300, 'A'), "\0\xff"s};
  for (const EntryMode mode : {EntryMode::name, EntryMode::page}) {
    for (const KeyText& k : odd) {
      Framework fw = make(ProgramKind::menu);
      // "1" is valid in both modes, so the entry has to be just that, blank-filled only for a
      // name. The message is not checked, because the menu program blanks it when the entry ends.
      fake.input.key("1").key(k).key(key::enter);
      const NameEntry result = run(fw, mode);
      EXPECT_EQ(result.entry, mode == EntryMode::name ? "1       " : "1") << k.size() << " bytes";
      EXPECT_EQ(result.length, 1);
    }
  }
}

// HOUSEX loses X to the left arrow and E to the backspace, and the star is refused, which leaves
// HOUS in columns 62 to 65.
TEST_F(NameEntryTest, TypedKeysEchoAndDeleteOnTheScreen) {
  Framework fw = make(ProgramKind::plotter);
  fill_screen('.');
  fake.input.type("HOUSEX").key(key::left).key("\b").key("*");
  fake.input.key(key::enter);
  const NameEntry result = run(fw);
  EXPECT_EQ(result.entry, "HOUS    ");
  // The two blanks in columns 66 and 67 are the deleted characters. The dots on both sides show
  // that no other cell was written to.
  EXPECT_EQ(screen.text_at(22, 60, 10), "..HOUS  ..");
  EXPECT_TRUE(screen.cell(24, 13).blink);
  EXPECT_EQ(message_line(), invalid_character);
  // The refused key left the cursor where the next character goes.
  EXPECT_EQ(screen.cursor_row(), 22);
  EXPECT_EQ(screen.cursor_col(), 66);
}

// A page entry is not blank-filled, so its length is the size of the text. The entry checks only
// for digits and their number: "0" gets through, and judging the value is left to the caller. F2
// is refused with the message for invalid characters, not with the one for the range.
TEST_F(NameEntryTest, PageModeTakesTwoDigits) {
  const struct {
    const char* what;
    std::vector<KeyText> keys;
    const char* entry;
    const char* message;
  } cases[] = {
      {"third digit", chars("123"), "12", bad_range},
      {"letter", chars("A"), "", bad_range},
      {"single digit", chars("3"), "3", ""},
      {"leading zero", chars("07"), "07", ""},
      {"zero", chars("0"), "0", ""},
      {"backspace", chars("12\b4"), "14", ""},
      {"left arrow", chars("9") + std::vector<KeyText>{key::left} + chars("5"), "5", ""},
      {"F2 is no directory", chars("1") + std::vector<KeyText>{key::f2}, "1", invalid_character},
      {"blank", chars(" "), "", bad_range},
      {"Enter alone", {}, "", ""},
  };
  for (const auto& c : cases) {
    Framework fw = make(ProgramKind::plotter);
    const NameEntry result = type(fw, c.keys, EntryMode::page);
    EXPECT_EQ(result.entry, c.entry) << c.what;
    EXPECT_EQ(result.length, static_cast<int>(std::string(c.entry).size())) << c.what;
    EXPECT_EQ(message_line(), c.message) << c.what;
  }
}

// In the menu program the kind of entry selects which drive a prefix changes and which remembered
// name a drive alone brings back.
TEST_F(NameEntryTest, MenuTemplateEntryUsesTheTemplateDriveAndName) {
  Framework fw = make(ProgramKind::menu);
  setup.kind = EntryKind::template_name;
  NameEntry result = type(fw, chars("C:TPL"));
  EXPECT_EQ(result.entry, "TPL     ");
  EXPECT_EQ(setup.template_drive, "C:");
  EXPECT_EQ(setup.drawing_drive, "A:");

  result = type(fw, chars("D:"));
  EXPECT_EQ(result.entry, "OLDTEMPL");
  EXPECT_EQ(result.length, 0);
  EXPECT_EQ(setup.template_drive, "D:");

  // While a conversion is set up, a drive alone gives an empty name.
  setup.conversion_setup = true;
  // Neither remembered name is used now, in contrast to "D:" above, which returned "OLDTEMPL". The
  // drive is still taken over.
  result = type(fw, chars("B:"));
  EXPECT_EQ(result.entry, "");
  EXPECT_EQ(result.length, 0);
  setup.kind = EntryKind::drawing;
  result = type(fw, chars("B:"));
  EXPECT_EQ(result.entry, "");
  EXPECT_EQ(setup.drawing_drive, "B:");
}

// The same refused key ends both entries, but only the plotter leaves its message standing.
TEST_F(NameEntryTest, MenuEntryBlanksTheMessageLineWhenItEnds) {
  for (ProgramKind kind : {ProgramKind::menu, ProgramKind::plotter}) {
    Framework fw = make(kind);
    type(fw, chars("A*"));
    EXPECT_EQ(message_line(), kind == ProgramKind::menu ? "" : invalid_character);
  }
}

// In the plotter a touch in row 22 finishes the entry up to column 9, while from column 10 it
// replaces what was typed with "R". The area from column 31 in rows 11 to 14 finishes too. The
// menu program knows only the first of these areas.
TEST_F(NameEntryTest, TouchesEndTheEntry) {
  const struct {
    ProgramKind kind;
    int row, col;
    const char* entry;  // after typing HOU, or "-" when the touch is ignored
    int length;
  } cases[] = {
      {ProgramKind::plotter, 22, 9, "HOU     ", 3},  {ProgramKind::plotter, 22, 1, "HOU     ", 3},
      {ProgramKind::plotter, 22, 10, "R       ", 1}, {ProgramKind::plotter, 22, 80, "R       ", 1},
      {ProgramKind::plotter, 11, 31, "HOU     ", 3}, {ProgramKind::plotter, 14, 80, "HOU     ", 3},
      {ProgramKind::plotter, 14, 30, "-", 0},        {ProgramKind::plotter, 15, 40, "-", 0},
      {ProgramKind::plotter, 21, 5, "-", 0},         {ProgramKind::menu, 22, 9, "HOU     ", 3},
      {ProgramKind::menu, 22, 10, "-", 0},           {ProgramKind::menu, 12, 40, "-", 0},
  };
  for (const auto& c : cases) {
    Framework fw = make(c.kind);
    fake.input.type("HOU").touch(c.row, c.col);
    const bool ignored = std::string(c.entry) == "-";
    // An ignored touch leaves the entry open, so Enter has to end it. In the other cases no Enter
    // is queued, and the touch alone must do it.
    if (ignored) fake.input.key(key::enter);
    const NameEntry result = run(fw);
    EXPECT_EQ(result.entry, ignored ? "HOU     " : c.entry) << c.row << "," << c.col;
    EXPECT_EQ(result.length, ignored ? 3 : c.length) << c.row << "," << c.col;
  }
}

// Touches off the 80 x 25 cells are ignored by the entry and by every prompt that waits.
TEST_F(NameEntryTest, TouchesOffTheScreenAreIgnored) {
  // The positions lie just outside each edge, and the extreme integers would show up arithmetic on
  // the coordinates that overflows.
  const platform::Touch off[] = {{0, 0}, {22, 0}, {22, 81}, {26, 10}, {-5, 8}, {INT_MIN, INT_MAX}};
  for (ProgramKind kind : {ProgramKind::menu, ProgramKind::plotter}) {
    for (const platform::Touch& t : off) {
      Framework fw = make(kind);
      fake.input.type("AB").touch(t.row, t.col).key(key::enter);
      EXPECT_EQ(run(fw).entry, "AB      ") << t.row << "," << t.col;
      const std::function<void()> prompts[] = {
          [&] { confirm_or_cancel(fw); }, [&] { wait_for_program_disk(fw); },
          [&] { wait_for_data_diskette(fw); }, [&] { check_data_disk(fw, setup); }};
      for (const auto& prompt : prompts) {
        // Each prompt gets a touch of its own. "waiting" means that it took the touch, did not
        // accept it and then found no more input.
        fake.input.touch(t.row, t.col);
        EXPECT_EQ(outcome(prompt), "waiting") << t.row << "," << t.col;
      }
    }
  }
}

TEST_F(NameEntryTest, TouchFinishCountsTheLastCharacter) {
  // The entry length is the entry's when the touch ends it: a single typed R goes back.
  Framework fw = make(ProgramKind::plotter);
  fake.input.type("r").touch(22, 5);
  // The lower-case r tells the typed name from the "R" that a touch further right in the same row
  // would return. Both have length 1.
  const NameEntry result = run(fw);
  EXPECT_EQ(result.entry, "r       ");
  EXPECT_EQ(result.length, 1);

  // A name typed behind a drive prefix is kept too, whichever program's finish area ends it.
  const struct {
    ProgramKind kind;
    const char* typed;
    int row, col;
    const char* entry;
    int length;
  } cases[] = {
      {ProgramKind::plotter, "B:X", 22, 9, "X       ", 1},
      {ProgramKind::plotter, "B:ABCDEFGH", 12, 40, "ABCDEFGH", 8},
      {ProgramKind::menu, "B:X", 22, 1, "X       ", 1},
  };
  for (const auto& c : cases) {
    Framework other = make(c.kind);
    // Set back for each case, so that the "B:" expected below comes from the prefix just typed.
    setup.drawing_drive = "A:";
    fake.input.type(c.typed).touch(c.row, c.col);
    const NameEntry got = run(other);
    EXPECT_EQ(got.entry, c.entry) << c.typed;
    // The length counts the name without its prefix: "B:X" gives 1, not 3.
    EXPECT_EQ(got.length, c.length) << c.typed;
    EXPECT_EQ(setup.drawing_drive, "B:") << c.typed;
  }
}

// The touch area for the directory lies in row 8, from column 1 to 19 in the plotter and from
// column 6 to 19 in the menu program.
TEST_F(NameEntryTest, TouchDrivesTheDirectoryLikeF2) {
  fake.write_file("B/HOUSE.P01", "");
  setup.drawing_drive = "B:";
  const struct {
    ProgramKind kind;
    int col;
    bool lists;
  } cases[] = {
      {ProgramKind::plotter, 1, true},   {ProgramKind::plotter, 19, true},
      {ProgramKind::plotter, 20, false}, {ProgramKind::menu, 6, true},
      {ProgramKind::menu, 19, true},     {ProgramKind::menu, 5, false},
  };
  for (const auto& c : cases) {
    Framework fw = make(c.kind);
    offer_directory(fw, setup);
    // offer_directory has already listed the files, since the template drive is not A. Painting
    // over them means that a name in row 6 can only come from the touch.
    fill_screen('.');
    fake.input.touch(8, c.col).key(key::enter);
    run(fw);
    EXPECT_EQ(screen.text_at(6, 1, 9), c.lists ? "HOUSE.P01" : ".........") << c.col;
  }
  // Page mode has no directory.
  Framework fw = make(ProgramKind::plotter);
  fill_screen('.');
  // The touch is ignored in this mode, so Enter is needed to end the entry.
  fake.input.touch(8, 5).key(key::enter);
  run(fw, EntryMode::page);
  EXPECT_EQ(screen.text_at(6, 1, 9), ".........");
}

// The template drive decides: on A, in either case of the letter, only the F2 prompt appears,
// because the listing may first need another diskette in the drive. On another drive the files are
// listed at once.
TEST_F(NameEntryTest, OfferDirectoryPromptsOrLists) {
  fake.write_file("A/HOUSE.P01", "");
  const std::string prompt = "\xDB PRESS F2 - FUNCTION KEY TWO FOR A DIRECTORY OF YOUR DATA DRIVE";
  for (ProgramKind kind : {ProgramKind::menu, ProgramKind::plotter}) {
    Framework fw = make(kind);
    fill_screen('.');
    setup.template_drive = "a:";
    // Pretends that a listing was made earlier, to see which program resets the mark when it only
    // offers the directory.
    fw.set_directory_listed(true);
    offer_directory(fw, setup);
    EXPECT_EQ(screen.text_at(8, 9, static_cast<int>(prompt.size())), prompt);
    EXPECT_EQ(screen.text_at(6, 1, 9), ".........");
    // Only the plotter forgets an earlier listing.
    EXPECT_EQ(fw.directory_listed(), kind == ProgramKind::menu);

    fill_screen('.');
    setup.template_drive = "B:";
    fw.set_directory_listed(false);
    offer_directory(fw, setup);
    EXPECT_EQ(screen.text_at(6, 1, 16), "HOUSE.P01       ");
    // The prompt would stand in row 8, inside the listing rows 6 to 19, so the listing has to
    // blank it.
    EXPECT_EQ(screen.text_at(8, 9, 10), std::string(10, ' '));
    EXPECT_TRUE(fw.directory_listed());
  }
}

// With both drives on A the data diskette has to be put in before it can be listed, so F2 leads to
// a prompt first. The programs differ in whether they ask again at the next F2.
TEST_F(NameEntryTest, F2WithBothDrivesA) {
  fake.write_file("A/HOUSE.P01", "");
  setup.template_drive = "A:";
  const std::string plotter_prompt =
      "\xDB INSERT YOUR DATA DISKETTE INTO DRIVE A THEN PRESS ANY KEY   ";

  // Plotter: the first F2 after the prompt asks for the data diskette, the second lists at once
  // (the Enter after it ends the entry).
  {
    Framework fw = make(ProgramKind::plotter);
    offer_directory(fw, setup);
    fake.input.key(key::f2);
    fake.input.wait_seconds(5);  // the prompt stands while the user swaps diskettes
    // "y" only answers the prompt and does not get into the name. The second F2 takes no answer,
    // so "HO" is typed into the entry.
    fake.input.key("y").key(key::f2).type("HO").key(key::enter);
    screen.locate(22, 62);
    screen.show_cursor(true);
    const NameEntry result = enter_name(fw, setup);
    EXPECT_EQ(result.entry, "HO      ");
    EXPECT_EQ(screen.text_at(6, 1, 9), "HOUSE.P01");
    EXPECT_EQ(screen.text_at(8, 9, 10), std::string(10, ' '));
    EXPECT_EQ(screen.text_at(22, 62, 3), "HO ");
    EXPECT_EQ(message_line(), "");
  }
  // The menu program asks at every F2: the key after the second F2 goes to the prompt.
  {
    Framework fw = make(ProgramKind::menu);
    offer_directory(fw, setup);
    fake.input.key(key::f2);
    fake.input.key("y").key(key::f2).key("z").key(key::enter);
    const NameEntry result = run(fw);
    // An empty entry proves that the "z" went to the prompt; without a second prompt it would have
    // been typed as a name.
    EXPECT_EQ(result.entry, "");
    EXPECT_EQ(screen.text_at(6, 1, 9), "HOUSE.P01");
  }
  {
    Framework fw = make(ProgramKind::menu);
    offer_directory(fw, setup);
    // Enter is any key to the second prompt, which uses it up. The entry then has nothing left to
    // end it and waits.
    fake.input.key(key::f2).key("y").key(key::f2).key(key::enter);
    EXPECT_EQ(outcome([&] { run(fw); }), "waiting");
  }
  // The plotter's prompt text, shown while the diskette is asked for.
  {
    Framework fw = make(ProgramKind::plotter);
    offer_directory(fw, setup);
    fake.input.key(key::f2);
    // No answer is queued, so the script ends inside the prompt and its text stays on the screen
    // to be compared.
    EXPECT_EQ(outcome([&] { run(fw); }), "waiting");
    EXPECT_EQ(screen.text_at(24, 13, static_cast<int>(plotter_prompt.size())), plotter_prompt);
  }
}

TEST_F(NameEntryTest, EscAtTheDataDiskettePrompt) {
  setup.template_drive = "A:";
  // Plotter: Esc abandons the screen.
  {
    Framework fw = make(ProgramKind::plotter);
    offer_directory(fw, setup);
    // The first key opens the prompt and Esc answers it. The plotter's entry does not return, so
    // nothing more is queued.
    fake.input.key(key::f2).key(key::esc);
    EXPECT_EQ(outcome([&] { run(fw); }), "cancelled");
    EXPECT_EQ(cancels, 1);
  }
  // Menu: Esc only continues to the listing, and the entry goes on.
  {
    fake.write_file("A/BARN.P01", "");
    Framework fw = make(ProgramKind::menu);
    offer_directory(fw, setup);
    fake.input.key(key::f2).key(key::esc).type("X").key(key::enter);
    const NameEntry result = run(fw);
    EXPECT_EQ(result.entry, "X       ");
    EXPECT_EQ(screen.text_at(6, 1, 8), "BARN.P01");
    // Still the one cancel of the plotter part: in the menu program Esc counts as an answer and
    // does not run the cancel handler.
    EXPECT_EQ(cancels, 1);
  }
}

// Touches count from row 11 to row 25 and from column 6 to column 24, corners included. The false
// cases lie just outside these limits or far above them, and both programs agree.
TEST_F(NameEntryTest, DataDiskettePromptTouches) {
  const struct {
    int row, col;
    bool returns;
  } cases[] = {
      {11, 6, true},  {25, 24, true},  {15, 15, true}, {10, 10, false},
      {11, 5, false}, {11, 25, false}, {3, 10, false},
  };
  for (ProgramKind kind : {ProgramKind::menu, ProgramKind::plotter}) {
    for (const auto& c : cases) {
      Framework fw = make(kind);
      fake.input.touch(c.row, c.col);
      EXPECT_EQ(outcome([&] { wait_for_data_diskette(fw); }), c.returns ? "returned" : "waiting")
          << c.row << "," << c.col;
    }
    Framework fw = make(kind);
    // The last touch was not accepted, so the prompt is still on the screen from that call.
    EXPECT_EQ(screen.text_at(24, 13, 59),
              "\xDB INSERT YOUR DATA DISKETTE INTO DRIVE A THEN PRESS ANY KEY");
  }
}

// Drawings are looked for on the drawing drive and templates on the template drive. HOUSE.P02 and
// HOUSE.T01 are left out, since a drawing is listed by its .P01 file only, and so is ZED.P01,
// which is on the wrong drive. Names stand in cells of 16 columns, and each pattern starts a new
// row.
TEST_F(NameEntryTest, ListingFollowsThePlan) {
  for (const char* name : {"A/HOUSE.P01", "A/BARN.P01", "A/HOUSE.P02", "A/HOUSE.T01", "B/T1.DGM",
                           "B/T2.CLR", "B/ZED.P01"}) {
    fake.write_file(name, "");
  }
  const struct {
    const char* what;
    ListingPlan plan;
    std::vector<std::string> rows;  // rows 6 on, cut to their names
  } cases[] = {
      {"drawings", listing::drawings, {"BARN.P01        HOUSE.P01"}},
      {"drawings and templates",
       listing::drawings_and_templates,
       {"BARN.P01        HOUSE.P01", "T1.DGM", "T2.CLR"}},
      {"templates", listing::templates, {"T1.DGM", "T2.CLR"}},
  };
  for (const auto& c : cases) {
    Framework fw = make(ProgramKind::menu);
    fill_screen('.');
    setup.listing = c.plan;
    list_directory(fw, setup);
    // Rows without names have to be blank, not merely left alone, so the dots must be gone from
    // all of rows 6 to 19 and remain in rows 5 and 20.
    for (int row = 6; row <= 19; ++row) {
      const std::size_t i = static_cast<std::size_t>(row - 6);
      const std::string expected = i < c.rows.size() ? c.rows[i] : "";
      EXPECT_EQ(screen.row_text(row), expected + std::string(80 - expected.size(), ' '))
          << c.what << ", row " << row;
    }
    EXPECT_EQ(screen.row_text(5), std::string(80, '.'));
    EXPECT_EQ(screen.row_text(20), std::string(80, '.'));
  }
}

TEST_F(NameEntryTest, ListingEndsQuietlyOnEmptyOrFailingPatterns) {
  fake.write_file("A/HOUSE.P01", "");
  fake.write_file("B/T2.CLR", "");
  setup.listing = listing::drawings_and_templates;

  // The listing rows of a program's rules: a failing drawing listing goes on with the
  // templates, a failing template listing ends the listing.
  struct Counted {
    // Passed to the rules as their context, so that the test can tell a failure that reached a
    // rule from a pattern that just found nothing.
    int failures = 0;
  } counted;
  const auto count = [](Counted& c, const platform::HostFailure&) { ++c.failures; };
  // Each rule belongs to one step of the listing and names the place to go on at. A failure among
  // the drawings ends only that group; one among the templates ends the whole listing.
  // MessageStyle::none keeps both silent.
  const FailureRule<TestPlace, Counted> rules[] = {
      {KindSet::any(),
       &steps::list_drawing_files,
       {},
       MessageStyle::none,
       count,
       FrameworkPlace::drawing_listing_ended},
      {KindSet::any(),
       &steps::list_template_files,
       {},
       MessageStyle::none,
       count,
       FrameworkPlace::directory_listing_ended},
  };
  Framework fw = make(ProgramKind::menu);
  RuleHandler<TestPlace, Counted> handler(rules, fw, counted);
  // Has to be a named object: the handler stays installed until the end of the scope. It is
  // declared after the handler and so is destroyed before it.
  const platform::ScopedFailureHandler installed(&handler);

  // No ".DGM": the template group ends before "*.CLR".
  list_directory(fw, setup);
  EXPECT_EQ(screen.text_at(6, 1, 16), "HOUSE.P01       ");
  // T2.CLR exists, but the .DGM pattern before it found nothing and ended the group. This does not
  // count as a failure, as the total of three at the end shows.
  EXPECT_EQ(screen.row_text(7), std::string(80, ' '));

  // A drive that is not ready ends its group; the next group still lists.
  fake.write_file("B/T1.DGM", "");
  setup.drawing_drive = "C:";
  list_directory(fw, setup);
  // The failed group takes up no row, so the templates start in row 6.
  EXPECT_EQ(screen.text_at(6, 1, 16), "T1.DGM          ");
  EXPECT_EQ(screen.text_at(7, 1, 6), "T2.CLR");

  // A read failure of the drive does the same.
  setup.drawing_drive = "A:";
  fake.faults.fail(platform::Operation::list, 1, platform::FailureKind::media_error);
  // The drawings are listed first, so they meet the fault, and the templates behind them are still
  // read.
  list_directory(fw, setup);
  EXPECT_EQ(screen.text_at(6, 1, 6), "T1.DGM");

  // A drive name that is no drive at all.
  setup.drawing_drive = "1:";
  list_directory(fw, setup);
  EXPECT_EQ(screen.text_at(6, 1, 6), "T1.DGM");

  // The not-ready drive, the read failure and the drive that is no drive reached the rules;
  // none left a message.
  EXPECT_EQ(counted.failures, 3);
  EXPECT_EQ(fw.pending_message(), "");
  EXPECT_TRUE(fw.directory_listed());
}

// Rows 6 to 19 hold 14 x 5 = 70 cells for 81 names. The last cell is needed for the count, so 69
// names are shown, the long one and F00 to F67, and 81 - 69 = 12 remain.
TEST_F(NameEntryTest, LongListingStopsAtRow19) {
  for (int i = 0; i < 80; ++i) {
    // The leading zero makes the names equally long, so that their alphabetical order is also the
    // order of the numbers.
    fake.write_file("A/F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".P01", "");
  }
  fake.write_file("A/AVERYLONGHOSTNAME.P01", "");
  Framework fw = make(ProgramKind::plotter);
  fill_screen('.');
  list_directory(fw, setup);
  // A name too long for its cell is cut to 15 characters, which leaves a blank before the next
  // name.
  EXPECT_EQ(screen.text_at(6, 1, 32), "AVERYLONGHOSTNA F00.P01         ");
  EXPECT_EQ(screen.text_at(19, 49, 32), "F67.P01         +12 MORE        ");
  EXPECT_EQ(screen.row_text(20), std::string(80, '.'));
}

// The prompt names the drive that the entry is about: the template drive for a template name in
// the menu program, otherwise the drawing drive. The letter appears as it was set, so "c:" shows
// as c.
TEST_F(NameEntryTest, CheckDataDiskNamesTheDriveAndWaits) {
  const struct {
    ProgramKind kind;
    EntryKind entry;
    char letter;
  } drives[] = {
      {ProgramKind::plotter, EntryKind::drawing, 'B'},
      {ProgramKind::menu, EntryKind::drawing, 'B'},
      {ProgramKind::menu, EntryKind::template_name, 'c'},
  };
  setup.drawing_drive = "B:";
  setup.template_drive = "c:";
  for (const auto& d : drives) {
    Framework fw = make(d.kind);
    setup.kind = d.entry;
    fill_screen('.');
    fake.input.key("y");
    check_data_disk(fw, setup);
    const std::string text =
        std::string("\xDB BE SURE YOUR DATA DISK IS IN DRIVE ") + d.letter + " THEN PRESS ANY KEY";
    // The label columns 1 to 12 are not touched, while the message area behind them is filled to
    // its full 67 columns, so no older message shows through.
    EXPECT_EQ(screen.text_at(24, 1, 12), "............");
    EXPECT_EQ(screen.text_at(24, 13, 67), text + std::string(67 - text.size(), ' '));
  }
  // The last case left the kind at template_name; the checks below run with a drawing entry again.
  setup.kind = EntryKind::drawing;

  // The area covers rows 22 to 24 and columns 2 to 14. The false cases lie one row or one column
  // outside it.
  const struct {
    int row, col;
    bool returns;
  } touches[] = {
      {22, 2, true},  {24, 14, true}, {23, 8, true},   {21, 8, false},
      {25, 8, false}, {24, 1, false}, {22, 15, false},
  };
  for (const auto& t : touches) {
    Framework fw = make(ProgramKind::menu);
    fake.input.touch(t.row, t.col);
    EXPECT_EQ(outcome([&] { check_data_disk(fw, setup); }), t.returns ? "returned" : "waiting")
        << t.row << "," << t.col;
  }
  for (ProgramKind kind : {ProgramKind::menu, ProgramKind::plotter}) {
    Framework fw = make(kind);
    fake.input.key(key::esc);
    // Esc cancels in both programs here, unlike at the prompt for the data diskette, where the
    // menu program takes it as an ordinary key.
    EXPECT_EQ(outcome([&] { check_data_disk(fw, setup); }), "cancelled");
  }
}

}  // namespace
}  // namespace quillet
