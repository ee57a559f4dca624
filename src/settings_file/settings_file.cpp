#include "settings_file/settings_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "settings_file/file_error.h"
#include "settings_file/held_signals.h"
#include "settings_file/holds_text.h"
#include "settings_file/record_file.h"
#include "settings_file/record_rules.h"
#include "settings_file/records.h"

namespace settings_file {

namespace {

using Record = std::array<std::byte, kRecordLength>;

Record BytesOf(std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  return {std::byte{static_cast<unsigned char>(bits & 0xFFU)},
          std::byte{static_cast<unsigned char>(bits >> 8U)}};
}

// The records to write: later values for a record replace earlier ones, in record order.
std::vector<RecordValue> LastValuesInOrder(std::span<const RecordValue> records) {
  std::vector<RecordValue> last;
  for (const RecordValue& value : records) {
    if (!IsEditorRecord(value.record)) {
      throw std::invalid_argument("record " + std::to_string(value.record) +
                                  " is not one the editor writes");
    }
    const auto kept = std::find_if(last.begin(), last.end(), [&](const RecordValue& earlier) {
      return earlier.record == value.record;
    });
    if (kept == last.end()) {
      last.push_back(value);
    } else {
      *kept = value;
    }
  }
  std::sort(last.begin(), last.end(),
            [](const RecordValue& a, const RecordValue& b) { return a.record < b.record; });
  return last;
}

std::atomic<std::chrono::milliseconds::rep> g_lockPatience{kLockPatience.count()};

// A record's bytes as they were, as far as the file held them.
struct OldRecord {
  std::uint64_t offset;
  Record bytes;
  std::size_t length;
};

// Whether the file still holds a record's old bytes; false when it cannot tell.
bool StillHolds(RecordFile& file, const OldRecord& old) {
  Record now{};
  try {
    return file.ReadAt(old.offset, now) >= old.length &&
           std::equal(old.bytes.begin(), old.bytes.begin() + old.length, now.begin());
  } catch (const errors::RunTimeError&) {
    return false;
  }
}

// Whether the file's length is length; false when it cannot tell.
bool LengthIs(RecordFile& file, std::uint64_t length) {
  try {
    return file.Length() == length;
  } catch (const errors::RunTimeError&) {
    return false;
  }
}

// Puts back what a failed write changed: the old bytes of each record touched that no longer holds
// them, and the old length if the file has another. Nothing else is written, as on a full disk a
// sparse or copy-on-write file needs new room even for bytes written over themselves.
void PutBackWhatChanged(RecordFile& file, std::span<const OldRecord> touched,
                        std::uint64_t oldLength) {
  for (const OldRecord& record : touched) {
    if (record.length > 0 && !StillHolds(file, record)) {
      file.WriteAt(record.offset, std::span(record.bytes).first(record.length));
    }
  }
  if (!LengthIs(file, oldLength)) {
    file.SetLength(oldLength);
  }
}

// PutBackWhatChanged, then a flush if asked, never throwing, for a failure that is reported as it
// is; returns whether the old bytes went back.
bool PutBackQuietly(RecordFile& file, std::span<const OldRecord> touched, std::uint64_t oldLength,
                    bool flushed) noexcept {
  try {
    PutBackWhatChanged(file, touched, oldLength);
    if (flushed) {
      file.Flush();
    }
    return true;
  } catch (...) {
    return false;
  }
}

// What error says of why, beyond the file opened for the path named; its whole detail when it is
// about another file or none.
std::string WhyOf(const errors::RunTimeError& error, const std::filesystem::path& opened,
                  const std::filesystem::path& named) {
  const std::optional<errors::FileFault>& file = error.File();
  if (file.has_value() && file->opened == opened && file->named == named) {
    return error.Reason();
  }
  return error.Detail();
}

}  // namespace

std::shared_ptr<const HeldSignals> HoldSignals() {
  static std::mutex guard;
  static std::weak_ptr<const HeldSignals> inForce;
  const std::lock_guard locked(guard);
  std::shared_ptr<const HeldSignals> hold = inForce.lock();
  if (!hold) {
    hold = std::make_shared<const HeldSignals>();
    inForce = hold;
  }
  return hold;
}

std::chrono::milliseconds LockPatience() { return std::chrono::milliseconds(g_lockPatience); }

void SetLockPatience(std::chrono::milliseconds patience) { g_lockPatience = patience.count(); }

void LockFor(LockUse use, RecordFile& file, const std::filesystem::path& named) {
  using Clock = std::chrono::steady_clock;
  const auto giveUp = Clock::now() + LockPatience();
  while (use == LockUse::Writing ? !file.TryLock() : !file.TryReadLock()) {
    if (Clock::now() >= giveUp) {
      throw FileError(errors::ErrorCode::FileBusy, file.OpenedPath(named), named,
                      "another program (or another copy of this one) is holding a lock on the "
                      "file");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::ostream& operator<<(std::ostream& out, const SettingsValues& values) {
  const char* separator = "{";
  for (const RecordDescription& described : kRecords) {
    out << separator << values.*described.field;
    separator = ", ";
  }
  return out << "}";
}

const RecordDescription* RecordNamed(std::string_view name) {
  const auto* found = std::find_if(kRecords.begin(), kRecords.end(), [&](const auto& described) {
    return errors::SameIgnoringAsciiCase(name, described.longName) ||
           errors::SameIgnoringAsciiCase(name, described.shortName);
  });
  return found == kRecords.end() ? nullptr : found;
}

std::int16_t ReadRecordFrom(RecordFile& file, int record) {
  Record bytes{};
  (void)file.ReadAt(RecordOffset(record), bytes);
  const auto low = std::to_integer<std::uint16_t>(bytes[0]);
  const auto high = std::to_integer<std::uint16_t>(bytes[1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8U)));
}

SettingsValues ReadSettingsFrom(RecordFile& file) {
  SettingsValues values;
  for (const RecordDescription& described : kRecords) {
    values.*described.field = ReadRecordFrom(file, described.record);
  }
  return values;
}

std::vector<RecordValue> RecordValuesOf(const SettingsValues& values) {
  std::vector<RecordValue> records;
  records.reserve(kRecords.size());
  for (const RecordDescription& described : kRecords) {
    records.push_back({described.record, values.*described.field});
  }
  return records;
}

namespace {

// SettingsFile::Write on file, opened for path and locked for writing.
void WriteWhole(RecordFile& file, const std::filesystem::path& path,
                std::span<const RecordValue> records) {
  const std::vector<RecordValue> last = LastValuesInOrder(records);
  const std::uint64_t oldLength = file.Length();
  std::uint64_t newLength = oldLength;
  std::vector<OldRecord> old;
  for (const RecordValue& record : last) {
    OldRecord& kept = old.emplace_back(OldRecord{RecordOffset(record.record), {}, 0});
    kept.length = file.ReadAt(kept.offset, kept.bytes);
    newLength = std::max(newLength, kept.offset + kRecordLength);
  }
  // One hold from the first byte changed until the bytes are on the disk, or put back there.
  const auto held = HoldSignals();
  std::size_t attempted = 0;
  try {
    if (newLength > oldLength) {
      file.SetLength(newLength);
    }
    for (const RecordValue& record : last) {
      ++attempted;
      file.WriteAt(RecordOffset(record.record), BytesOf(record.value));
    }
  } catch (const errors::RunTimeError& failure) {
    try {
      PutBackWhatChanged(file, std::span(old).first(attempted), oldLength);
    } catch (const errors::RunTimeError& restoreFailure) {
      std::string afterwards = "the old values could not be put back either";
      const std::filesystem::path opened = file.OpenedPath(path);
      if (const std::string why = WhyOf(restoreFailure, opened, path);
          why != WhyOf(failure, opened, path)) {
        afterwards += ": " + why;
      }
      throw failure.WithWhatBecameOfTheFile(afterwards);
    }
    throw;
  } catch (...) {
    // Any other failure, memory running out say, still puts the old bytes back if it can.
    (void)PutBackQuietly(file, std::span(old).first(attempted), oldLength, false);
    throw;
  }
  try {
    file.Flush();
  } catch (const errors::RunTimeError& failure) {
    // The disk may now hold any of the new bytes or none; only the old ones written again and
    // flushed make it certain which.
    throw failure.WithWhatBecameOfTheFile(PutBackQuietly(file, old, oldLength, true)
                                              ? "the file holds its old values again"
                                              : "the file may hold the new values");
  }
}

}  // namespace

SettingsFile::SettingsFile(const std::filesystem::path& path, OpenMode mode,
                           const RecordFileOpener& open)
    : m_path(path.native()),
      m_file(open(path, mode)),
      m_lockedForWriting(RulesOf(mode).locksForWriting) {
  LockFor(m_lockedForWriting ? LockUse::Writing : LockUse::Reading, *m_file, path);
}

SettingsValues SettingsFile::Read() { return ReadSettingsFrom(*m_file); }

void SettingsFile::Write(std::span<const RecordValue> records) {
  if (!m_lockedForWriting) {
    throw std::logic_error("a settings file opened for reading is written");
  }
  WriteWhole(*m_file, m_path, records);
}

void SettingsFile::Write(const SettingsValues& values) { Write(RecordValuesOf(values)); }

bool SettingsFile::HoldsText() {
  // One byte more than is looked at tells whether the file goes on past them.
  std::array<std::byte, kTextProbeLength + 1> start{};
  const std::size_t length = m_file->ReadAt(0, start);
  return settings_file::HoldsText(std::span(start).first(std::min(length, kTextProbeLength)),
                                  length > kTextProbeLength);
}

void SettingsFile::Close() { m_file->Close(); }

std::filesystem::path SettingsFile::OpenedPath() const { return m_file->OpenedPath(m_path); }

SettingsValues ReadSettings(const std::filesystem::path& path, OpenMode mode,
                            const RecordFileOpener& open) {
  SettingsFile file(path, mode, open);
  const SettingsValues values = file.Read();
  file.Close();
  return values;
}

void WriteSettings(const std::filesystem::path& path, const SettingsValues& values,
                   const RecordFileOpener& open) {
  SettingsFile file(path, OpenMode::WriteOrCreate, open);
  file.Write(values);
  file.Close();
}

}  // namespace settings_file
