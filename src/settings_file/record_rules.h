#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>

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

// Takes the lock on file for a write, or shared for a read, waiting up to LockPatience(), then
// failing as busy, naming the file opened for path (RecordFile::OpenedPath). It is held until file
// is closed.
enum class LockUse { Writing, Reading };
void LockFor(LockUse use, RecordFile& file, const std::filesystem::path& path);

// Reads the five records from file in ascending record order, and nothing else.
[[nodiscard]] SettingsValues ReadSettingsFrom(RecordFile& file);

// Reads one record's value; bytes past the end of the file read as 0, so a record partly past it
// keeps the byte it has as its low byte.
[[nodiscard]] std::int16_t ReadRecordFrom(RecordFile& file, int record);

// The one way records are written: whole or not at all, with the signals that would end the
// process held, and anything a failure changed put back before it is thrown, since a half-written
// settings file would start the game with values nobody chose. The report says what became of the
// file when even the put-back fails. Takes the lock for writing first; WriteLockedRecordsWhole is
// the same for a file whose lock is already held for writing.
void WriteRecordsWhole(RecordFile& file, const std::filesystem::path& path,
                       std::span<const RecordValue> records);
void WriteLockedRecordsWhole(RecordFile& file, const std::filesystem::path& path,
                             std::span<const RecordValue> records);

}  // namespace settings_file
