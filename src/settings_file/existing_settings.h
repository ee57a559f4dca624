#pragma once

#include <filesystem>
#include <span>

#include "settings_file/record_rules.h"
#include "settings_file/records.h"
#include "settings_file/settings_file.h"

// The calls for a file that must already be there, as settings-ini and Reload use them.
namespace settings_file {

// Reads the five values without any effect on the file, sharing the lock as ReadSettings does; a
// missing one is an error naming path.
[[nodiscard]] SettingsValues ReadExistingSettings(const std::filesystem::path& path,
                                                  const RecordFileOpener& open = OpenRecordFile);
// Writes records whole through WriteRecordsWhole; never creates the file, a missing one is an
// error naming path.
void WriteRecords(const std::filesystem::path& path, std::span<const RecordValue> records,
                  const RecordFileOpener& open = OpenRecordFile);

}  // namespace settings_file
