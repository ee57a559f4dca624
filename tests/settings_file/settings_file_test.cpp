#include "settings_file/settings_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>

#include "settings_file/records.h"
#include "support/row_name.h"
#include "support/temp_folder.h"

namespace {

using settings_file::ReadSettings;
using settings_file::SettingsValues;
using settings_file::WriteSettings;
using test_support::Bytes;
using test_support::ReadBytes;
using test_support::WriteBytes;

class SettingsFileTest : public ::testing::Test, protected test_support::SettingsFolder {};

TEST_F(SettingsFileTest, WriteChangesOnlyTheFiveRecordsOfATwentyByteFile) {
  WriteBytes(file, Bytes(20, 0xAA));
  WriteSettings(file, {1, 2, 3, 4, 5});
  const Bytes expected{0xAA, 0xAA, 0x01, 0x00, 0x02, 0x00, 0xAA, 0xAA, 0x03, 0x00,
                       0x04, 0x00, 0x05, 0x00, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(ReadBytes(file), expected);
}

TEST_F(SettingsFileTest, ReadsTheFiveRecordsAndIgnoresRecordsOneFourAndEightOn) {
  // Records 1 and 4 and everything past record 7 hold noise that must not matter.
  WriteBytes(file, {0x12, 0x34, 0xFB, 0xFF, 0x00, 0x00, 0x56, 0x78, 0x78, 0x00, 0xFF, 0x7F, 0x00,
                    0x80, 0x9A, 0xBC});
  const SettingsValues values = ReadSettings(file);
  EXPECT_EQ(values, (SettingsValues{-5, 0, 120, 32767, -32768}));
}

struct Encoding {
  std::int16_t value;
  std::uint8_t low;
  std::uint8_t high;
};

void PrintTo(const Encoding& row, std::ostream* out) { *out << row.value; }

class RecordEncodingTest : public SettingsFileTest,
                           public ::testing::WithParamInterface<Encoding> {};

TEST_P(RecordEncodingTest, StoresTwosComplementLowByteFirstAndReadsItBack) {
  const Encoding e = GetParam();
  WriteBytes(file, Bytes(14, 0));
  WriteSettings(file, {e.value, 0, 0, 0, e.value});
  const Bytes bytes = ReadBytes(file);
  EXPECT_EQ(bytes[2], e.low);
  EXPECT_EQ(bytes[3], e.high);
  EXPECT_EQ(bytes[12], e.low);
  EXPECT_EQ(bytes[13], e.high);
  EXPECT_EQ(ReadSettings(file).SLI, e.value);
}

INSTANTIATE_TEST_SUITE_P(Values, RecordEncodingTest,
                         ::testing::Values(Encoding{-1, 0xFF, 0xFF}, Encoding{32767, 0xFF, 0x7F},
                                           Encoding{-32768, 0x00, 0x80}, Encoding{258, 0x02, 0x01},
                                           Encoding{0, 0x00, 0x00}, Encoding{-5, 0xFB, 0xFF}));

TEST_F(SettingsFileTest, MissingFileIsCreatedEmptyByARead) {
  EXPECT_EQ(ReadSettings(file), SettingsValues{});
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0U);
}

struct ShortFile {
  const char* name;
  Bytes contents;
  SettingsValues read;
};

void PrintTo(const ShortFile& row, std::ostream* out) { *out << row.name; }

class ShortFileTest : public SettingsFileTest, public ::testing::WithParamInterface<ShortFile> {};

TEST_P(ShortFileTest, BytesPastTheEndReadAsZeroAndTheLengthStays) {
  WriteBytes(file, GetParam().contents);
  EXPECT_EQ(ReadSettings(file), GetParam().read);
  EXPECT_EQ(ReadBytes(file), GetParam().contents);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ShortFileTest,
    ::testing::Values(
        ShortFile{"Empty", {}, {}}, ShortFile{"OneByte", {0x07}, {}},
        // Record 2 has only its low byte; the missing high byte reads as 0, as a write's zero
        // fill would make it.
        ShortFile{"HalfOfRecordTwo", {0x01, 0x02, 0x03}, {3, 0, 0, 0, 0}},
        ShortFile{"HalfOfANegativeRecord", {0x00, 0x00, 0xFF}, {255, 0, 0, 0, 0}},
        ShortFile{"RecordsTwoAndThree", {0, 0, 0x07, 0, 0x08, 0}, {7, 8, 0, 0, 0}},
        ShortFile{"ThirteenBytes", {0, 0, 1, 0, 2, 0, 0, 0, 3, 0, 4, 0, 5}, {1, 2, 3, 4, 5}}),
    test_support::RowName());

TEST_F(SettingsFileTest, WritePastTheEndOfAShortFileFillsTheGapWithZeros) {
  WriteBytes(file, {0xAA});
  WriteSettings(file, {1, 2, 3, 4, 5});
  const Bytes expected{0xAA, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00,
                       0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00};
  EXPECT_EQ(ReadBytes(file), expected);
}

TEST_F(SettingsFileTest, WriteToAMissingFileCreatesItWithTheFiveRecords) {
  WriteSettings(file, {-1, -1, -1, -1, -1});
  const Bytes expected{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(ReadBytes(file), expected);
}

TEST_F(SettingsFileTest, WriteThenReadGivesTheValuesBackAndTwoWritesGiveTheSameBytes) {
  WriteBytes(file, Bytes(32, 0x5C));
  const SettingsValues values{100, 7, 12, -300, 32767};
  WriteSettings(file, values);
  const Bytes once = ReadBytes(file);
  WriteSettings(file, values);
  EXPECT_EQ(ReadBytes(file), once);
  EXPECT_EQ(ReadSettings(file), values);
}

TEST_F(SettingsFileTest, NonAsciiPathsWork) {
  const std::filesystem::path odd = folder.Path() / std::filesystem::path(u8"Спанер ñ 戦車") /
                                    std::filesystem::path(u8"settings é.ini");
  std::filesystem::create_directory(odd.parent_path());
  WriteBytes(odd, Bytes(14, 0));
  WriteSettings(odd, {1, 2, 3, 4, 5});
  EXPECT_EQ(ReadSettings(odd), (SettingsValues{1, 2, 3, 4, 5}));
}

TEST_F(SettingsFileTest, AOneGibibyteSparseFileKeepsItsLengthAndTail) {
  constexpr std::uintmax_t kSize = 1ULL << 30U;
  std::ofstream create(file, std::ios::binary);
  create.close();
  std::filesystem::resize_file(file, kSize);
  WriteSettings(file, {9, 8, 7, 6, 5});
  EXPECT_EQ(ReadSettings(file), (SettingsValues{9, 8, 7, 6, 5}));
  EXPECT_EQ(std::filesystem::file_size(file), kSize);
#ifndef _WIN32
  struct stat status = {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  // Still sparse: only the written block takes space, so nothing but the records was written.
  EXPECT_LT(status.st_blocks * 512, 1024 * 1024);
#endif
}

struct NameCase {
  const char* name;
  int record;  // 0: no record goes by it
};

class RecordNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(RecordNameTest, FindsARecordByEitherNameInAnyCaseAndNothingElse) {
  const settings_file::RecordDescription* found = settings_file::RecordNamed(GetParam().name);
  EXPECT_EQ(found == nullptr ? 0 : found->record, GetParam().record);
}

INSTANTIATE_TEST_SUITE_P(Names, RecordNameTest,
                         ::testing::Values(NameCase{"main-timer-interval", 2}, NameCase{"sti", 2},
                                           NameCase{"Current-LEVEL", 3}, NameCase{"SN", 5},
                                           NameCase{"tanks-to-destroy", 6}, NameCase{"sLi", 7},
                                           NameCase{"", 0}, NameCase{"max-tanks ", 0},
                                           NameCase{"STIX", 0}, NameCase{"Label1", 0}));

TEST(RecordTableTest, HoldsTheFiveRecordsInAscendingOrderEachFieldOnce) {
  SettingsValues marked;
  int previous = 0;
  std::int16_t mark = 1;
  for (const settings_file::RecordDescription& described : settings_file::kRecords) {
    EXPECT_LT(previous, described.record);
    EXPECT_TRUE(settings_file::IsEditorRecord(described.record));
    EXPECT_EQ(marked.*described.field, 0) << described.longName << " shares a field";
    marked.*described.field = mark++;
    previous = described.record;
  }
  EXPECT_EQ(marked, (SettingsValues{1, 2, 3, 4, 5})) << "the boxes' order, top to bottom";
  for (const int record : {0, 1, 4, 8}) {
    EXPECT_FALSE(settings_file::IsEditorRecord(record)) << record;
  }
}

TEST(SettingsValuesTest, ComparesEveryFieldAndPrintsThemInBoxOrder) {
  const SettingsValues values{1, -2, 3, 4, 5};
  EXPECT_EQ(values, (SettingsValues{1, -2, 3, 4, 5}));
  for (const settings_file::RecordDescription& described : settings_file::kRecords) {
    SettingsValues other = values;
    other.*described.field = 9;
    EXPECT_NE(other, values) << described.longName;
  }
  EXPECT_EQ(::testing::PrintToString(values), "{1, -2, 3, 4, 5}");
}

}  // namespace
