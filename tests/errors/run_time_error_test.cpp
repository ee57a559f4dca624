#include "errors/run_time_error.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/row_name.h"

namespace {

using errors::ErrorCode;
using errors::RunTimeError;

struct TableRow {
  ErrorCode code;
  int number;
  const char* description;
};

class ErrorTableTest : public ::testing::TestWithParam<TableRow> {};

TEST_P(ErrorTableTest, GivesTheNumberAndDescriptionTheUserReads) {
  const RunTimeError error(GetParam().code, "\"/home/p/settings.ini\": Permission denied");
  EXPECT_EQ(error.Number(), GetParam().number);
  EXPECT_EQ(error.Description(), GetParam().description);
  EXPECT_EQ(errors::ReportText(error), "Run-time error '" + std::to_string(GetParam().number) +
                                           "':\n\n" + GetParam().description +
                                           "\n\n\"/home/p/settings.ini\": Permission denied");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ErrorTableTest,
    ::testing::Values(TableRow{ErrorCode::Overflow, 6, "Overflow"},
                      TableRow{ErrorCode::TypeMismatch, 13, "Type mismatch"},
                      TableRow{ErrorCode::FileNotFound, 53, "File not found"},
                      TableRow{ErrorCode::PathNotFound, 76, "Path not found"},
                      TableRow{ErrorCode::PermissionDenied, 70, "Permission denied"},
                      TableRow{ErrorCode::DiskFull, 61, "Disk full"},
                      TableRow{ErrorCode::DeviceIoError, 57, "Device I/O error"},
                      TableRow{ErrorCode::FileBusy, 55, "File already open"}));

TEST(RunTimeErrorTest, IsARuntimeErrorWhoseWhatSaysItAllOnOneLine) {
  const RunTimeError error(ErrorCode::DiskFull, "\"/dev/full\": No space left on device");
  const std::runtime_error& base = error;
  EXPECT_STREQ(base.what(),
               "Run-time error '61': Disk full. \"/dev/full\": No space left on device");
  EXPECT_EQ(errors::ReportText(RunTimeError(ErrorCode::Overflow, "")),
            "Run-time error '6':\n\nOverflow");
}

TEST(RunTimeErrorTest, ReportLineHoldsTheReportsNumberDescriptionAndDetailOnOneLine) {
  const RunTimeError error(ErrorCode::FileNotFound, "\"a.ini\": No such file or directory");
  EXPECT_EQ(errors::ReportLine(error),
            "Run-time error '53': File not found. \"a.ini\": No such file or directory");
  EXPECT_EQ(errors::ReportLine(RunTimeError(ErrorCode::Overflow, "")),
            "Run-time error '6': Overflow");
}

// A text and how a report shows it.
struct PrintableRow {
  const char* name;
  std::string text;
  std::string shown;
};

void PrintTo(const PrintableRow& row, std::ostream* out) { *out << row.name; }

class PrintableTest : public ::testing::TestWithParam<PrintableRow> {};

TEST_P(PrintableTest, ShowsControlCharactersAndBytesThatAreNotUtf8Escaped) {
  EXPECT_EQ(errors::Printable(GetParam().text), GetParam().shown);
  EXPECT_EQ(errors::Printable(GetParam().shown), GetParam().shown) << "escaped twice";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableTest,
    ::testing::Values(
        PrintableRow{"PlainAsciiStays", "/home/p/settings.ini", "/home/p/settings.ini"},
        PrintableRow{"WindowsPathKeepsItsBackslashes", "C:\\Games\\x1b.ini", "C:\\Games\\x1b.ini"},
        PrintableRow{"LineFeedReturnAndTab", "a\nb\rc\td", "a\\nb\\rc\\td"},
        PrintableRow{"EscapeSequence", "a\x1b[2J.ini", "a\\x1b[2J.ini"},
        PrintableRow{"NulAndDelete", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        PrintableRow{"SecondSetOfControls",
                     "a\xc2\x9b"
                     "b\xc2\x85",
                     "a\\u009bb\\u0085"},
        PrintableRow{"Utf8Stays", "Спанер ñ 戦車 😀", "Спанер ñ 戦車 😀"},
        PrintableRow{"NoBreakSpaceStays",
                     "a\xc2\xa0"
                     "b",
                     "a\xc2\xa0"
                     "b"},
        PrintableRow{"ByteThatIsNotUtf8", "a\xff.ini", "a\\xFF.ini"},
        PrintableRow{"LoneContinuationByte",
                     "a\x80"
                     "b",
                     "a\\x80b"},
        PrintableRow{"TruncatedSequence", "a\xe6\x88", "a\\xE6\\x88"},
        PrintableRow{"OverlongSlash",
                     "a\xc0\xaf"
                     "b",
                     "a\\xC0\\xAFb"},
        PrintableRow{"EncodedSurrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        PrintableRow{"BeyondUnicode", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}),
    test_support::RowName());

}  // namespace
