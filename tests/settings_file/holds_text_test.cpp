// What holds text, and so is no settings file of the game's, and what does not.
#include "settings_file/holds_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "settings_file/settings_file.h"
#include "support/row_name.h"
#include "support/sample_files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::Bytes;

// The range copy keeps zeros inside the string, and a char such as \xE9 becomes the byte 0xE9
// whether or not char is signed.
Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

// A std::byte takes no implicit conversion from an integer, so each one is brace-initialised in
// turn.
std::vector<std::byte> AsBytes(const Bytes& bytes) {
  std::vector<std::byte> out;
  for (const std::uint8_t byte : bytes) {
    out.push_back(std::byte{byte});
  }
  return out;
}

struct TextCase {
  const char* name;
  Bytes bytes;
  bool holdsText;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase. Without it a failing row would be shown as raw memory.
void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }

class HoldsTextTest : public ::testing::TestWithParam<TextCase> {};

// The call passes the bytes alone, and a character cut at their end then makes them no text, as
// the row CutCharacterAtTheEndOfTheFile expects.
TEST_P(HoldsTextTest, TellsTextFromTheGamesRecords) {
  EXPECT_EQ(settings_file::HoldsText(AsBytes(GetParam().bytes)), GetParam().holdsText);
}

// The rows expected to be text are valid UTF-8, hold at least one \r or \n, and have no control
// characters but tab, \r and \n. So "x\n" passes where "abc" fails, and in the Latin-1 row 0xE9
// would open a three-byte character but 'v' cannot continue it. The row with a zero byte gives its
// length, since a string made from the bare literal would stop at that zero.
INSTANTIATE_TEST_SUITE_P(
    Files, HoldsTextTest,
    ::testing::Values(
        // The game's own files: small values leave zeros in their high bytes.
        TextCase{"GameFileAtBothEndsOfTheRange", test_support::kEdgeValues, false},
        TextCase{"GameFileAsSaved", test_support::save_question::kOverwritten, false},
        TextCase{"GameFileMadeBySave", test_support::save_question::kCreated, false},
        TextCase{"Empty", {}, false}, TextCase{"ShortBinary", {1, 2, 3}, false},
        TextCase{"ShortWithoutALineBreak", Text("abc"), false},
        // Fourteen bytes without a zero, as large values give: still not text.
        TextCase{
            "FourteenBytesOfLargeValues",
            {0x11, 0x11, 0xFB, 0xFF, 0x01, 0x01, 0x22, 0x22, 0x78, 0x01, 0xFF, 0x7F, 0x01, 0x80},
            false},
        TextCase{
            "FourteenBytesWithControlCharacters",
            {0x0A, 0x01, 0x14, 0x01, 0x0D, 0x0A, 0x41, 0x41, 0x05, 0x01, 0x06, 0x01, 0x07, 0x01},
            false},
        TextCase{"FourteenBytesOfLatin1Text", Text("L\xE9vel=3\r\nabc\xFC\n"), false},
        TextCase{
            "FourteenBytesWithADelete",
            {0x7F, 0x41, 0x0A, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41},
            false},
        TextCase{"TextWithAZeroByte", Text(std::string("a=1\n\0b=2\n", 10)), false},
        TextCase{"Utf16Text", {0xFF, 0xFE, '[', 0, 'A', 0, ']', 0, '\r', 0, '\n', 0}, false},
        TextCase{"ByteOrderMarkAlone", {0xEF, 0xBB, 0xBF}, false},
        TextCase{"C1ControlCharacter", Text("a\n\xC2\x85"), false},
        TextCase{"CutCharacterAtTheEndOfTheFile", Text("a=1\n\xE6\x88"), false},
        // Text files of other games and programs.
        TextCase{"IniWithCrLf", Text("[General]\r\nLevel=3\r\nSound=1\r\n"), true},
        TextCase{"IniWithLf", Text("[General]\nLevel=3\nSound=1\n"), true},
        TextCase{"Utf8WithByteOrderMark",
                 Text("\xEF\xBB\xBF[G\xC3\xA9n\xC3\xA9ral]\r\nNiveau=3\r\n"), true},
        TextCase{"Utf8WithoutByteOrderMark",
                 Text("# R\xC3\xA4nge \xE6\x88\xA6\xE8\xBB\x8A\nlevel = 3\n"), true},
        TextCase{"TabsAndNoFinalLineBreak", Text("a\t=\t1\nb = 2"), true},
        TextCase{"OldMacLineBreaks", Text("[General]\rLevel=3\r"), true},
        TextCase{"ShortLine", Text("x\n"), true}),
    test_support::RowName());

TEST(HoldsTextTest, ACharacterCutWhereTheLookEndsCounts) {
  // 0xE6 opens a three-byte character and 0x88 continues it, so only the third byte is absent. The
  // flag alone decides between the next two results.
  const std::vector<std::byte> start = AsBytes(Text("a=1\n\xE6\x88"));
  EXPECT_TRUE(settings_file::HoldsText(start, true));
  EXPECT_FALSE(settings_file::HoldsText(start, false));
  // 0x41 cannot continue a character, so no later byte could complete this one, and the flag does
  // not help.
  EXPECT_FALSE(settings_file::HoldsText(AsBytes(Text("a=1\n\xE6\x41")), true));
  // 0x80 can only continue a character, and here none was opened.
  EXPECT_FALSE(settings_file::HoldsText(AsBytes(Text("a=1\n\x80")), true));
}

class SettingsFileTextTest : public ::testing::Test, protected test_support::SettingsFolder {
 protected:
  // Writes the bytes first because the file is opened as an existing one, and closes it before
  // reading it back. The check inside is an EXPECT, as an ASSERT cannot be used in a function that
  // returns a value.
  [[nodiscard]] bool HoldsText(const Bytes& bytes) {
    test_support::WriteBytes(file, bytes);
    settings_file::SettingsFile opened(file, settings_file::OpenMode::WriteExisting);
    const bool text = opened.HoldsText();
    opened.Close();
    EXPECT_EQ(test_support::ReadBytes(file), bytes) << "looking changed the file";
    return text;
  }
};

TEST_F(SettingsFileTextTest, LooksAtTheFilesFirstPage) {
  EXPECT_TRUE(HoldsText(Text("[General]\r\nLevel=3\r\n")));
  EXPECT_FALSE(HoldsText(test_support::kEdgeValues));
  // A long text file whose first page ends inside a character: text.
  std::string text(settings_file::kTextProbeLength - 2, 'a');
  // The line break is needed: a page of nothing but 'a' would not count as text.
  text.front() = '\n';
  // The text is two bytes short of the page, so 0xE6 and 0x88 fall inside it and 0xA6 just
  // outside. The tail of 'b' shows that the file goes on.
  EXPECT_TRUE(HoldsText(Text(text + "\xE6\x88\xA6" + std::string(100, 'b'))));
  // Past the first page nothing is looked at.
  EXPECT_TRUE(HoldsText(Text(text + "bb" + std::string(100, '\0'))));
  // A zero within it.
  text[100] = '\0';
  // "bb" fills the page exactly, so the zero at index 100 is the only thing that turns the answer
  // to false.
  EXPECT_FALSE(HoldsText(Text(text + "bb")));
}

}  // namespace
