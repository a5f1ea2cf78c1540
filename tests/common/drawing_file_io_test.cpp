// Tests of reading and writing drawing, template and text files through the disk layer.
#include "common/drawing_file_io.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillet {
namespace {

namespace fs = std::filesystem;

const std::string sep(1, string_separator);

// A drive B in a fresh directory of its own.
class DrawingFileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    root_ = fs::temp_directory_path() /
            ("quillet_drawing_io_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    fs::remove_all(root_);
    fs::create_directories(root_ / "B");
    drives_ =
        std::make_unique<platform::Drives>(root_, std::map<char, fs::path>{{'B', root_ / "B"}});
  }
  void TearDown() override { fs::remove_all(root_); }

  void put_file(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / "B" / name, std::ios::binary) << bytes;
  }
  std::string file_bytes(const std::string& name) {
    std::ifstream in(root_ / "B" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path root_;
  std::unique_ptr<platform::Drives> drives_;
};

TEST_F(DrawingFileIo, WrittenDrawingReadsBack) {
  const std::string header = blank_filled("CM14091100", 255);
  const std::vector<std::string> strings = {
      "0001A1100050000C1S004A0U10", "0001A1100050000C2S004A0R20" + std::string(200, 'R'),
      "0002A2010020000C3S004A0Z05030000000000001", "0003A3200100000C1S004A0X65"};
  write_drawing_file(*drives_, "B:HOUSE   .P01", header, strings);

  // On the host: capitals, blank fill removed; header + two packed records of 255 bytes.
  const std::string bytes = file_bytes("HOUSE.P01");
  ASSERT_EQ(bytes.size(), 3u * 255u);
  EXPECT_EQ(bytes.substr(0, 255), header);
  EXPECT_EQ(bytes.substr(255, 255), blank_filled(strings[0] + sep + strings[1], 255));

  const DrawingFile file = read_drawing_file(*drives_, "B:house.p01");
  EXPECT_EQ(file.records, 3u);
  EXPECT_TRUE(file.has_header());
  EXPECT_EQ(file.header, header);
  EXPECT_EQ(file.strings, strings);
}

TEST_F(DrawingFileIo, MissingFileReadsEmptyAndLeavesNoFile) {
  const DrawingFile file = read_drawing_file(*drives_, "B:NOTHERE.P01");
  EXPECT_EQ(file.records, 0u);
  EXPECT_FALSE(file.has_header());
  EXPECT_TRUE(file.strings.empty());
  EXPECT_TRUE(read_text_file(*drives_, "B:NOTHERE.T01", 82).empty());
  EXPECT_TRUE(fs::is_empty(root_ / "B"));
}

TEST_F(DrawingFileIo, Version13HeaderIsNormalisedAndOldFilesUseTheShortMinimum) {
  std::string old_header = blank_filled("CM139110", 255);
  put_file(
      "HOUSE13.P01",
      old_header + blank_filled("0001A1060150000C1S004A0U60" + sep + "0002A1090150000C2", 255));
  DrawingFile file = read_drawing_file(*drives_, "B:HOUSE13 .P01");
  EXPECT_EQ(file.header.substr(0, 9), "CM1409110");
  EXPECT_EQ(palette_digit(file.header), '1');
  EXPECT_EQ(file.strings,
            (std::vector<std::string>{"0001A1060150000C1S004A0U60", "0002A1090150000C2"}));

  // Without a header every record is data, 12 characters suffice and record 1 is not altered.
  put_file(
      "OLDPLAN.P01",
      blank_filled("001A1100040C1S004A0R28" + sep + "002A1240100Z" + sep + "003A1240100P", 255) +
          blank_filled("004A11001", 255));
  file = read_drawing_file(*drives_, "B:OLDPLAN .P01");
  EXPECT_FALSE(file.has_header());
  EXPECT_EQ(file.records, 2u);
  EXPECT_EQ(file.strings, (std::vector<std::string>{"001A1100040C1S004A0R28", "002A1240100Z",
                                                    "003A1240100P"}));  // "004A11001" too short
}

TEST_F(DrawingFileIo, DamagedFileIsReadSafely) {
  // A cut last record (blank-filled by the disk layer), separators and NUL bytes anywhere, and
  // a short piece that ends the scan of its record.
  const std::string good = "0001A1100050000C1S004A0U10";
  std::string bytes = blank_filled("CH140000", 255);
  bytes += blank_filled(good + sep + "0001" + sep + good + "X", 255);
  bytes += std::string(255, '\xff');
  bytes += std::string(255, '\0');
  bytes += good + sep + good.substr(0, 20);  // 47 bytes of a record
  put_file("DAMAGED.P01", bytes);
  const DrawingFile file = read_drawing_file(*drives_, "B:DAMAGED .P01");
  EXPECT_EQ(file.records, 5u);
  EXPECT_EQ(file.header, blank_filled("CH140000", 255));
  EXPECT_EQ(file.strings,
            (std::vector<std::string>{good, std::string(255, '\0'), good, good.substr(0, 20)}));
}

TEST_F(DrawingFileIo, TextFileKeepsOnlyValidLines) {
  const std::vector<TextLine> lines = {{1, "FIRST"}, {25, "SCREEN 2"}, {96, "LAST"}};
  write_text_file(*drives_, "B:HOUSE   .T01", 82, lines);
  EXPECT_EQ(file_bytes("HOUSE.T01").size(), 3u * 82u);
  std::vector<TextLine> read = read_text_file(*drives_, "B:HOUSE   .T01", 82);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1].index, 25);
  EXPECT_EQ(read[1].text, blank_filled("SCREEN 2", 80));

  // Index out of range, blank and NUL lines are skipped; a 62-byte file read as such.
  put_file("OLD.T01", blank_filled("00ZERO", 62) + blank_filled("03", 62) + "04" +
                          std::string(60, '\0') + blank_filled("97OVER", 62) +
                          blank_filled("05KEPT", 62) + "06CUT");
  read = read_text_file(*drives_, "B:OLD     .T01", 62);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].index, 5);
  EXPECT_EQ(read[0].text, blank_filled("KEPT", 60));
  EXPECT_EQ(read[1].index, 6);
  EXPECT_EQ(read[1].text, blank_filled("CUT", 60));
}

}  // namespace
}  // namespace quillet
