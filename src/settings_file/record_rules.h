#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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
// failing as busy, naming path. It is held until file is closed.
enum class LockUse { Writing, Reading };
void LockFor(LockUse use, RecordFile& file, const std::filesystem::path& path);

// Reads the five records from file in ascending record order, and nothing else.
[[nodiscard]] SettingsValues ReadSettingsFrom(RecordFile& file);

// Reads one record's value; bytes past the end of the file read as 0, so a record partly past it
// keeps the byte it has as its low byte.
[[nodiscard]] std::int16_t ReadRecordFrom(RecordFile& file, int record);

// Looks at the file once the lock is held and says whether to write; the Save check.
using WriteCheck = std::function<bool(RecordFile& file)>;

// The one way anything is written, whole or not at all. It takes the lock for writing (LockFor),
// runs check if given (false: nothing is
// written, and it returns false), reads the records' present bytes, then, with the signals that
// would end the process held, grows a short file to its new length first (filling any gap with
// zeros) and writes the records in ascending order, the last value given for a record winning.
// If a write fails midway, the records it changed get their old bytes back and a changed length
// its old one before the failure is thrown; the report says so if that fails too. Then it
// flushes; if that fails, the old bytes and length are put back and flushed again, and the
// report says whether the file holds its old values again or may hold the new ones.
// The lock is held until file is closed. Throws std::invalid_argument, before anything is done,
// for a record other than the five.
bool WriteRecordsWhole(RecordFile& file, const std::filesystem::path& path,
                       std::span<const RecordValue> records, const WriteCheck& check = nullptr);

// How the calls that take a path reach a file: OpenRecordFile, or in a test one that fails on
// purpose at a chosen step.
using RecordFileOpener =
    std::function<std::unique_ptr<RecordFile>(const std::filesystem::path& path, OpenMode mode)>;

// ReadSettings and WriteSettings of settings_file.h, through open; a read shares the lock.
[[nodiscard]] SettingsValues ReadSettings(const std::filesystem::path& path,
                                          const RecordFileOpener& open);
void WriteSettings(const std::filesystem::path& path, const SettingsValues& values,
                   const RecordFileOpener& open);

}  // namespace settings_file
