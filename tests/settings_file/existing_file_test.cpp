// The calls for a file that must already be there: reading it, and writing a chosen subset of
// the records.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "errors/run_time_error.h"
#include "settings_file/record_rules.h"
#include "settings_file/settings_file.h"
#include "support/settings_files.h"
#include "support/system_reasons.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using errors::ErrorCode;
using errors::RunTimeError;
using settings_file::RecordValue;
using test_support::Bytes;
using test_support::ReadBytes;
using test_support::WriteBytes;

class WriteRecordsTest : public ::testing::Test, protected test_support::SettingsFolder {};

TEST_F(WriteRecordsTest, WritesOnlyTheRecordsNamedTheLastValueWinning) {
  WriteBytes(file, Bytes(20, 0xAA));
  const std::array records{RecordValue{7, 5}, RecordValue{3, -1}, RecordValue{7, 258}};
  test_support::SetRecords(file, records);
  Bytes expected(20, 0xAA);
  expected[4] = 0xFF;
  expected[5] = 0xFF;
  expected[12] = 0x02;
  expected[13] = 0x01;
  EXPECT_EQ(ReadBytes(file), expected);
}

TEST_F(WriteRecordsTest, ARecordPastTheEndOfAShortFileFillsTheGapWithZeros) {
  WriteBytes(file, {0x11, 0x22, 0x33});
  const std::array records{RecordValue{5, 0x0102}};
  test_support::SetRecords(file, records);
  EXPECT_EQ(ReadBytes(file), (Bytes{0x11, 0x22, 0x33, 0, 0, 0, 0, 0, 0x02, 0x01}));
}

TEST_F(WriteRecordsTest, ARecordOutsideTheFiveIsRefusedBeforeAnythingIsWritten) {
  WriteBytes(file, Bytes(20, 0xAA));
  for (const int record : {0, 1, 4, 8, -3}) {
    const std::array records{RecordValue{2, 1}, RecordValue{record, 1}};
    EXPECT_THROW(test_support::SetRecords(file, records), std::invalid_argument) << record;
  }
  EXPECT_EQ(ReadBytes(file), Bytes(20, 0xAA));
}

TEST_F(WriteRecordsTest, AMissingFileIsNotFoundAndNotCreated) {
  const std::array records{RecordValue{2, 1}};
  EXPECT_THROW(test_support::SetRecords(file, records), RunTimeError);
  EXPECT_THROW((void)settings_file::ReadSettings(file, settings_file::OpenMode::ReadExisting),
               RunTimeError);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(WriteRecordsTest, ReadingAnExistingFileLeavesItsBytesAndLength) {
  const Bytes shortFile{0, 0, 0xFB, 0xFF, 0x78};
  WriteBytes(file, shortFile);
  const settings_file::SettingsValues values =
      settings_file::ReadSettings(file, settings_file::OpenMode::ReadExisting);
  EXPECT_EQ(values.STI, -5);
  EXPECT_EQ(values.SCL, 0x78);  // record 3 keeps the one byte it has, as its low byte
  EXPECT_EQ(ReadBytes(file), shortFile);
}

}  // namespace
