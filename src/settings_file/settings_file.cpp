#include "settings_file/settings_file.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings_file/record_file.h"

namespace settings_file {

namespace {

using Record = std::array<std::byte, kRecordLength>;

bool IsEditorRecord(int record) {
  return record == kRecordSTI || record == kRecordSCL || record == kRecordSN ||
         record == kRecordSMT || record == kRecordSLI;
}

void WriteRecord(RecordFile& file, int record, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  const Record bytes{std::byte{static_cast<unsigned char>(bits & 0xFFU)},
                     std::byte{static_cast<unsigned char>(bits >> 8U)}};
  file.WriteAt(RecordOffset(record), bytes);
}

}  // namespace

std::int16_t ReadRecordFrom(RecordFile& file, int record) {
  Record bytes{};
  if (file.ReadAt(RecordOffset(record), bytes) < bytes.size()) {
    return 0;
  }
  const auto low = std::to_integer<std::uint16_t>(bytes[0]);
  const auto high = std::to_integer<std::uint16_t>(bytes[1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8U)));
}

SettingsValues ReadSettingsFrom(RecordFile& file) {
  SettingsValues values;
  values.STI = ReadRecordFrom(file, kRecordSTI);
  values.SCL = ReadRecordFrom(file, kRecordSCL);
  values.SN = ReadRecordFrom(file, kRecordSN);
  values.SMT = ReadRecordFrom(file, kRecordSMT);
  values.SLI = ReadRecordFrom(file, kRecordSLI);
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

void WriteRecordsTo(RecordFile& file, std::span<const RecordValue> records) {
  // Later values for a record replace earlier ones; the sort keeps the survivors in record order.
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
  for (const RecordValue& record : last) {
    WriteRecord(file, record.record, record.value);
  }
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

SettingsValues ReadExistingSettings(const std::filesystem::path& path,
                                    const RecordFileOpener& open) {
  const auto file = open(path, OpenMode::ReadOnlyExisting);
  const SettingsValues values = ReadSettingsFrom(*file);
  file->Close();
  return values;
}

void WriteRecords(const std::filesystem::path& path, std::span<const RecordValue> records,
                  const RecordFileOpener& open) {
  const auto file = open(path, OpenMode::ReadWriteExisting);
  WriteRecordsTo(*file, records);
  file->Close();
}

SettingsValues ReadSettings(const std::filesystem::path& path) {
  return ReadSettings(path, OpenRecordFile);
}

void WriteSettings(const std::filesystem::path& path, const SettingsValues& values) {
  WriteSettings(path, values, OpenRecordFile);
}

}  // namespace settings_file
