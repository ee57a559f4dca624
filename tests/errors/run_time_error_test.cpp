#include "errors/run_time_error.h"

#include <gtest/gtest.h>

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
                      TableRow{ErrorCode::FileNotFound, 53, "File not found"},
                      TableRow{ErrorCode::PathNotFound, 76, "Path not found"},
                      TableRow{ErrorCode::PermissionDenied, 70, "Permission denied"},
                      TableRow{ErrorCode::DiskFull, 61, "Disk full"},
                      TableRow{ErrorCode::DeviceIoError, 57, "Device I/O error"}));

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

}  // namespace
