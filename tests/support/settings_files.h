#pragma once

#include <filesystem>
#include <memory>
#include <span>

#include "settings_file/record_file.h"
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

// An opener that hands out file itself, which stays the test's to look at once it is closed.
inline settings_file::RecordFileOpener Lending(settings_file::RecordFile& file) {
  class Lent final : public settings_file::RecordFile {
   public:
    explicit Lent(settings_file::RecordFile& file) : m_file(file) {}
    std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) override {
      return m_file.ReadAt(offset, buffer);
    }
    void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) override {
      m_file.WriteAt(offset, bytes);
    }
    void Flush() override { m_file.Flush(); }
    void Close() override { m_file.Close(); }
    std::uint64_t Length() override { return m_file.Length(); }
    void SetLength(std::uint64_t length) override { m_file.SetLength(length); }
    bool TryLock() override { return m_file.TryLock(); }
    bool TryReadLock() override { return m_file.TryReadLock(); }
    [[nodiscard]] std::filesystem::path OpenedPath(
        const std::filesystem::path& named) const override {
      return m_file.OpenedPath(named);
    }

   private:
    settings_file::RecordFile& m_file;
  };
  return [&file](const std::filesystem::path&, settings_file::OpenMode) {
    return std::make_unique<Lent>(file);
  };
}

}  // namespace test_support
