#include "settings_file/settings_file.h"

#include <array>

#include "settings_file/record_file.h"

namespace settings_file {

namespace {

using Record = std::array<std::byte, kRecordLength>;

// A record lying wholly or partly past the end of the file reads as 0.
std::int16_t ReadRecord(RecordFile& file, int record) {
  Record bytes{};
  if (file.ReadAt(RecordOffset(record), bytes) < bytes.size()) {
    return 0;
  }
  const auto low = std::to_integer<std::uint16_t>(bytes[0]);
  const auto high = std::to_integer<std::uint16_t>(bytes[1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8U)));
}

void WriteRecord(RecordFile& file, int record, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  const Record bytes{std::byte{static_cast<unsigned char>(bits & 0xFFU)},
                     std::byte{static_cast<unsigned char>(bits >> 8U)}};
  file.WriteAt(RecordOffset(record), bytes);
}

}  // namespace

SettingsValues ReadSettingsFrom(RecordFile& file) {
  SettingsValues values;
  values.STI = ReadRecord(file, kRecordSTI);
  values.SCL = ReadRecord(file, kRecordSCL);
  values.SN = ReadRecord(file, kRecordSN);
  values.SMT = ReadRecord(file, kRecordSMT);
  values.SLI = ReadRecord(file, kRecordSLI);
  return values;
}

void WriteSettingsTo(RecordFile& file, const SettingsValues& values) {
  WriteRecord(file, kRecordSTI, values.STI);
  WriteRecord(file, kRecordSCL, values.SCL);
  WriteRecord(file, kRecordSN, values.SN);
  WriteRecord(file, kRecordSMT, values.SMT);
  WriteRecord(file, kRecordSLI, values.SLI);
  file.Flush();
}

SettingsValues ReadSettings(const std::filesystem::path& path, const RecordFileOpener& open) {
  const auto file = open(path, OpenMode::ReadWriteOrReadOnly);
  const SettingsValues values = ReadSettingsFrom(*file);
  file->Close();
  return values;
}

void WriteSettings(const std::filesystem::path& path, const SettingsValues& values,
                   const RecordFileOpener& open) {
  const auto file = open(path, OpenMode::ReadWrite);
  WriteSettingsTo(*file, values);
  file->Close();
}

SettingsValues ReadSettings(const std::filesystem::path& path) {
  return ReadSettings(path, OpenRecordFile);
}

void WriteSettings(const std::filesystem::path& path, const SettingsValues& values) {
  WriteSettings(path, values, OpenRecordFile);
}

}  // namespace settings_file
