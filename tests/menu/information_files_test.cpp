// The shipped information files: made from their readable source byte for byte, in the record
// layout the viewer reads, each small enough to load whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "make_info.h"

namespace {

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::filesystem::path source_dir =
    std::filesystem::path(QUILLET_SOURCE_DIR) / "tools/make_info/text";
const std::filesystem::path data_dir = std::filesystem::path(QUILLET_SOURCE_DIR) / "data";

TEST(InformationFiles, TheShippedFilesAreTheirSourceByteForByte) {
  ASSERT_EQ(make_info::file_names().size(), 13u);
  for (const std::string& name : make_info::file_names()) {
    SCOPED_TRACE(name);
    const std::string made = make_info::info_records(read(source_dir / (name + ".txt")));
    const std::string shipped = read(data_dir / (name + ".TXT"));
    EXPECT_TRUE(made == shipped) << "run build/bin/make_info tools/make_info/text data";
    ASSERT_EQ(shipped.size() % 67, 0u);
    const std::size_t records = shipped.size() / 67;
    EXPECT_GT(records, 0u);
    EXPECT_LE((records + 16) / 17, 95u) << "the viewer would say it is too large";
    for (std::size_t r = 0; r < records; ++r) {
      EXPECT_EQ(shipped.substr(r * 67 + 65, 2), "\r\n") << "record " << r + 1;
    }
  }
}

TEST(InformationFiles, SourceLinesBecomeRecordsAndPagesAreFilled) {
  EXPECT_EQ(make_info::info_records("AB\n"), "AB" + std::string(63, ' ') + "\r\n");
  // "@page" fills the page it ends; right at a page start it adds nothing.
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += "X\n";
  EXPECT_EQ(make_info::info_records("X\n@page\nY\n").size(), 18u * 67);
  EXPECT_EQ(make_info::info_records(seventeen + "@page\nY\n").size(), 18u * 67);
  EXPECT_THROW(make_info::info_records(std::string(66, 'x') + "\n"), std::invalid_argument);
  EXPECT_THROW(make_info::info_records("tab\there\n"), std::invalid_argument);
  EXPECT_THROW(make_info::info_records("caf\xC3\xA9\n"), std::invalid_argument);
  // Every page break is marked: an eighteenth line without one is refused.
  EXPECT_THROW(make_info::info_records(seventeen + "Y\n"), std::invalid_argument);
  std::string too_many;
  for (int i = 0; i < 96; ++i) too_many += "L\n@page\n";
  EXPECT_THROW(make_info::info_records(too_many), std::invalid_argument);
  too_many.erase(too_many.rfind("L\n"));
  EXPECT_EQ(make_info::info_records(too_many).size(), 95u * 17 * 67);
}

}  // namespace
