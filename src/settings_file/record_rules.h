#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "settings_file/record_file.h"
#include "settings_file/records.h"
#include "settings_file/settings_file.h"

namespace settings_file {

// How long a read or a write waits for the lock before it reports the file busy.
inline constexpr std::chrono::milliseconds kLockPatience{5000};

// The patience in force: kLockPatience, unless a test has set its own with SetLockPatience.
[[nodiscard]] std::chrono::milliseconds LockPatience();
// For tests alone, which would otherwise wait the whole patience for each busy case.
void SetLockPatience(std::chrono::milliseconds patience);

// Takes the lock on file, opened for the path named, for a write, or shared for a read, waiting up
// to LockPatience(), then failing as busy, naming the file. It is held until file is closed.
enum class LockUse { Writing, Reading };
void LockFor(LockUse use, RecordFile& file, const std::filesystem::path& named);

// Reads the five records from file in ascending record order, and nothing else.
[[nodiscard]] SettingsValues ReadSettingsFrom(RecordFile& file);

// Reads one record's value; bytes past the end of the file read as 0, so a record partly past it
// keeps the byte it has as its low byte.
[[nodiscard]] std::int16_t ReadRecordFrom(RecordFile& file, int record);

}  // namespace settings_file
