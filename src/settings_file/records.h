#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "settings_file/settings_file.h"

namespace settings_file {

// Record n of the file occupies the two bytes at (n - 1) * 2.
inline constexpr std::size_t kRecordLength = 2;
inline constexpr std::uint64_t RecordOffset(int record) {
  return static_cast<std::uint64_t>(record - 1) * kRecordLength;
}

// One of the five records the editor edits, with every name it goes by.
struct RecordDescription {
  int record;
  SettingsField field;
  // The command line's names for it.
  std::string_view longName;
  std::string_view shortName;
  // The text of the label beside its box.
  std::string_view label;
};

// The five records, in ascending record order, which is also the order of their boxes from top
// to bottom; the rows are in records.def, which the build reads too.
inline constexpr std::array<RecordDescription, 5> kRecords{{
#define SIE_RECORD(record, shortName, longName, label) \
  {record, &SettingsValues::shortName, longName, #shortName, label},
#include "settings_file/records.def"
#undef SIE_RECORD
}};

// Whether record is one of the five; has no side effects.
[[nodiscard]] constexpr bool IsEditorRecord(int record) {
  for (const RecordDescription& described : kRecords) {
    if (described.record == record) {
      return true;
    }
  }
  return false;
}

// The record whose long or short name is name, in any case of ASCII letters, or nullptr.
[[nodiscard]] const RecordDescription* RecordNamed(std::string_view name);

// The five values as records, in ascending record order.
[[nodiscard]] std::vector<RecordValue> RecordValuesOf(const SettingsValues& values);

}  // namespace settings_file
