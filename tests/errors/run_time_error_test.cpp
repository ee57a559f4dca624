#include "errors/run_time_error.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "settings_file/file_error.h"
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
                      TableRow{ErrorCode::NotAFile, 75, "Path/File access error"},
                      TableRow{ErrorCode::NotTheSettingsFile, 54, "Not the game's settings file"},
                      TableRow{ErrorCode::DiskFull, 61, "Disk full"},
                      TableRow{ErrorCode::DeviceIoError, 57, "Device I/O error"},
                      TableRow{ErrorCode::FileBusy, 55, "File already open"},
                      TableRow{ErrorCode::OutOfMemory, 7, "Out of memory"}));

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

TEST_P(PrintableTest, ShowsControlAndInvisibleCharactersAndBytesThatAreNotUtf8Escaped) {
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
        PrintableRow{"LineAndParagraphSeparators", "a\u2028b\u2029c", "a\\u2028b\\u2029c"},
        PrintableRow{"BidirectionalMarks", "a\u200eb\u200fc\u061c", "a\\u200eb\\u200fc\\u061c"},
        PrintableRow{"BidirectionalEmbeddingsAndOverrides", "\u202a\u202b\u202c\u202d\u202e",
                     "\\u202a\\u202b\\u202c\\u202d\\u202e"},
        PrintableRow{"BidirectionalIsolates", "\u2066\u2067\u2068\u2069",
                     "\\u2066\\u2067\\u2068\\u2069"},
        PrintableRow{"ZeroWidthSpaceAndJoiners", "a\u200bb\u200cc\u200d",
                     "a\\u200bb\\u200cc\\u200d"},
        PrintableRow{"WordJoinerAndInvisibleOperators", "\u2060\u2061\u2062\u2063\u2064",
                     "\\u2060\\u2061\\u2062\\u2063\\u2064"},
        PrintableRow{"ByteOrderMarkAndSoftHyphen", "\ufeffa\u00adb", "\\ufeffa\\u00adb"},
        PrintableRow{"TagCharacterPastTheFirstPlane", "a\U000e0041", "a\\U000e0041"},
        // Not format characters, yet they show nothing: Unicode's default ignorable ones.
        PrintableRow{"HangulFillers", "a\u115fb\u3164c\uffa0", "a\\u115fb\\u3164c\\uffa0"},
        PrintableRow{"CombiningGraphemeJoiner", "a\u034fb", "a\\u034fb"},
        PrintableRow{"KhmerInherentVowels", "a\u17b4\u17b5b", "a\\u17b4\\u17b5b"},
        PrintableRow{"VariationSelectors", "a\ufe0fb\U000e0100", "a\\ufe0fb\\U000e0100"},
        PrintableRow{"MongolianFreeVariationSelectors", "\u180b\u180f", "\\u180b\\u180f"},
        PrintableRow{"UnassignedButIgnorable", "\u2065\ufff0\U000e0fff",
                     "\\u2065\\ufff0\\U000e0fff"},
        PrintableRow{"LettersBesideTheFillersStay", "\u115e\u1161\u3165\u17b6\ufe10",
                     "\u115e\u1161\u3165\u17b6\ufe10"},
        PrintableRow{"VisiblePunctuationBesideThemStays", "a\u2010\u2027\u2030\u205f\ufefe",
                     "a\u2010\u2027\u2030\u205f\ufefe"},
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

// A text a user gave and how a report quotes it.
struct ExcerptRow {
  const char* name;
  std::string text;
  std::string quoted;
};

void PrintTo(const ExcerptRow& row, std::ostream* out) { *out << row.name; }

class ExcerptTest : public ::testing::TestWithParam<ExcerptRow> {};

TEST_P(ExcerptTest, QuotesFortyCharactersAtMostAndSaysTheLengthOfALongerText) {
  EXPECT_EQ(errors::QuotedExcerpt(GetParam().text), GetParam().quoted);
}

const std::string k40(40, '9');

INSTANTIATE_TEST_SUITE_P(
    Texts, ExcerptTest,
    ::testing::Values(ExcerptRow{"Empty", "", "\"\""}, ExcerptRow{"Short", "40000", "\"40000\""},
                      ExcerptRow{"FortyWhole", k40, "\"" + k40 + "\""},
                      ExcerptRow{"FortyOneCut", k40 + "1", "\"" + k40 + "...\" (41 characters)"},
                      ExcerptRow{"HundredThousandCut", std::string(100000, '7'),
                                 "\"" + std::string(40, '7') + "...\" (100000 characters)"},
                      // Characters, not bytes: 41 of two bytes each are cut after the fortieth.
                      ExcerptRow{"CutBetweenCharactersNeverInOne",
                                 [] {
                                   std::string text;
                                   for (int i = 0; i < 41; ++i) {
                                     text += "\u00e9";
                                   }
                                   return text;
                                 }(),
                                 [] {
                                   std::string text = "\"";
                                   for (int i = 0; i < 40; ++i) {
                                     text += "\u00e9";
                                   }
                                   return text + "...\" (41 characters)";
                                 }()},
                      ExcerptRow{"EscapedAfterTheCut", "\n" + k40,
                                 "\"\\n" + std::string(39, '9') + "...\" (41 characters)"},
                      ExcerptRow{"AStrayByteIsOneCharacter", "\xff" + k40,
                                 "\"\\xFF" + std::string(39, '9') + "...\" (41 characters)"}),
    test_support::RowName());

TEST(ExcerptTest, TakesTheQuoteCharacterGiven) {
  EXPECT_EQ(errors::QuotedExcerpt("lives", '\''), "'lives'");
}

// A file's report: the system's reason, and the report the user reads.
struct FileReportRow {
  const char* name;
  ErrorCode code;
  const char* reason;
  std::string box;
};

void PrintTo(const FileReportRow& row, std::ostream* out) { *out << row.name; }

class FileReportTest : public ::testing::TestWithParam<FileReportRow> {};

TEST_P(FileReportTest, SaysTheDescriptionOnceAndTheSystemsWordsOnlyWhereTheyAddToIt) {
  const FileReportRow& row = GetParam();
  const RunTimeError error = settings_file::FileError(row.code, "/home/p/settings.ini", row.reason);
  EXPECT_EQ(errors::ReportText(error), row.box);
  std::string line = row.box;
  line.replace(line.find(":\n\n"), 3, ": ");
  if (const std::size_t second = line.find("\n\n"); second != std::string::npos) {
    line.replace(second, 2, ". ");
  }
  EXPECT_EQ(errors::ReportLine(error), line);
}

TEST_P(FileReportTest, KeepsTheFileAndTheSystemsReasonApartFromTheReportsWords) {
  const FileReportRow& row = GetParam();
  const RunTimeError error = settings_file::FileError(row.code, "/home/p/settings.ini", row.reason);
  ASSERT_TRUE(error.File().has_value());
  EXPECT_EQ(error.File()->opened, "/home/p/settings.ini");
  EXPECT_EQ(error.File()->named, "/home/p/settings.ini");
  EXPECT_EQ(error.File()->reason, row.reason);
  const std::string box = row.box;
  const std::string afterThePath = box.substr(box.find("settings.ini\"") + 13);
  EXPECT_EQ(error.Reason(),
            afterThePath.empty() ? std::string(error.Description()) : afterThePath.substr(2));
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, FileReportTest,
    ::testing::Values(
        FileReportRow{"ReasonTheSameAsTheDescription", ErrorCode::PermissionDenied,
                      "Permission denied",
                      "Run-time error '70':\n\nPermission denied\n\n\"/home/p/settings.ini\""},
        FileReportRow{"SameInAnotherCaseWithAFullStop", ErrorCode::DiskFull, "disk full.",
                      "Run-time error '61':\n\nDisk full\n\n\"/home/p/settings.ini\""},
        FileReportRow{"NoReason", ErrorCode::DeviceIoError, "",
                      "Run-time error '57':\n\nDevice I/O error\n\n\"/home/p/settings.ini\""},
        FileReportRow{"OtherWordsForTheSame", ErrorCode::FileNotFound, "No such file or directory",
                      "Run-time error '53':\n\nFile not found\n\n\"/home/p/settings.ini\": No "
                      "such file or directory"},
        FileReportRow{"WindowsWords", ErrorCode::PermissionDenied, "Access is denied",
                      "Run-time error '70':\n\nPermission denied\n\n\"/home/p/settings.ini\": "
                      "Access is denied"},
        FileReportRow{"MoreThanTheDescription", ErrorCode::DeviceIoError, "Not a regular file",
                      "Run-time error '57':\n\nDevice I/O error\n\n\"/home/p/settings.ini\": Not "
                      "a regular file"},
        FileReportRow{"TheDescriptionWithMore", ErrorCode::PermissionDenied,
                      "Permission denied by the file's owner",
                      "Run-time error '70':\n\nPermission denied\n\n\"/home/p/settings.ini\": "
                      "Permission denied by the file's owner"}),
    test_support::RowName());

TEST(FileErrorTest, WhatBecameOfTheFileComesAfterTheReportAndLeavesItsFieldsAsTheyWere) {
  const RunTimeError error =
      settings_file::FileError(ErrorCode::DiskFull, "C:/VirtualStore/settings.ini",
                               "C:/Game/settings.ini", "There is not enough space on the disk.")
          .WithWhatBecameOfTheFile("the file may hold the new values");
  EXPECT_EQ(error.Code(), ErrorCode::DiskFull);
  EXPECT_EQ(error.Detail(),
            "\"C:/VirtualStore/settings.ini\" (Windows' copy of \"C:/Game/settings.ini\"): There "
            "is not enough space on the disk.; the file may hold the new values");
  EXPECT_EQ(error.what(), errors::ReportLine(ErrorCode::DiskFull, error.Detail()));
  EXPECT_EQ(error.Reason(), "There is not enough space on the disk.");
  ASSERT_TRUE(error.File().has_value());
  EXPECT_EQ(error.File()->opened, "C:/VirtualStore/settings.ini");
  EXPECT_EQ(error.File()->named, "C:/Game/settings.ini");
}

TEST(FileErrorTest, AFailureOnNoFileGivesItsWholeDetailAsItsReason) {
  const RunTimeError error(ErrorCode::TypeMismatch, "The number \"x\", which is not a number.");
  EXPECT_FALSE(error.File().has_value());
  EXPECT_EQ(error.Reason(), error.Detail());
  EXPECT_EQ(error.WithWhatBecameOfTheFile("afterwards").Detail(), error.Detail() + "; afterwards");
}

TEST(SameIgnoringAsciiCaseTest, FoldsOnlyTheAsciiLettersAndNeedsTheSameLength) {
  EXPECT_TRUE(errors::SameIgnoringAsciiCase("Disk FULL", "disk full"));
  EXPECT_TRUE(errors::SameIgnoringAsciiCase("", ""));
  EXPECT_FALSE(errors::SameIgnoringAsciiCase("disk full", "disk full."));
  EXPECT_FALSE(errors::SameIgnoringAsciiCase("\xc3\x84", "\xc3\xa4")) << "Ä and ä stay apart";
  EXPECT_FALSE(errors::SameIgnoringAsciiCase("@", "`")) << "the bytes next to the letters";
}

}  // namespace
