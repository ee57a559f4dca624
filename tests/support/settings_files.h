#pragma once

#include <filesystem>
#include <span>

#include "settings_file/settings_file.h"

namespace test_support {

// Writes records to a file that must already be there, as settings-ini set does.
inline void SetRecords(
    const std::filesystem::path& path, std::span<const settings_file::RecordValue> records,
    const settings_file::RecordFileOpener& open = settings_file::OpenRecordFile) {
  settings_file::SettingsFile file(path, settings_file::OpenMode::WriteExisting, open);
  file.Write(records);
  file.Close();
}

}  // namespace test_support
