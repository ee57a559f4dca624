// WriteSettings and ReadSettings on a file of any contents and length with any values. The input
// is ten bytes of values, low byte first, then the file's contents.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "scratch_file.h"
#include "settings_file/settings_file.h"

namespace {

using scratch_file::Bytes;
using scratch_file::Check;
using scratch_file::FilePath;
using scratch_file::ReadFile;
using scratch_file::WriteFile;

constexpr std::size_t kValueBytes = 10;
// Settings files are tens of bytes long; a few hundred cover every case of the rules.
constexpr std::size_t kMaxFileBytes = 512;
// Offsets of the five records, in the order of SettingsValues.
constexpr std::array<std::size_t, 5> kOffsets{2, 4, 8, 10, 12};

std::array<std::int16_t, 5> Fields(const settings_file::SettingsValues& v) {
  return {v.STI, v.SCL, v.SN, v.SMT, v.SLI};
}

// A record's value, the bytes past the end of the file reading as 0.
std::int16_t RecordIn(const Bytes& bytes, std::size_t offset) {
  const auto at = [&](std::size_t i) { return i < bytes.size() ? bytes[i] : std::uint8_t{0}; };
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at(offset) | (at(offset + 1) << 8U)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kValueBytes) {
    return 0;
  }
  const Bytes values(data, data + kValueBytes);
  const Bytes old(data + kValueBytes, data + std::min(size, kValueBytes + kMaxFileBytes));
  WriteFile(old);

  const auto before = Fields(settings_file::ReadSettings(FilePath()));
  for (std::size_t i = 0; i < kOffsets.size(); ++i) {
    Check(before[i] == RecordIn(old, kOffsets[i]), "a read gave a value the file does not hold");
  }
  Check(ReadFile() == old, "a read changed the file");

  settings_file::SettingsValues written;
  written.STI = RecordIn(values, 0);
  written.SCL = RecordIn(values, 2);
  written.SN = RecordIn(values, 4);
  written.SMT = RecordIn(values, 6);
  written.SLI = RecordIn(values, 8);
  settings_file::WriteSettings(FilePath(), written);

  const Bytes after = ReadFile();
  Check(after.size() == std::max<std::size_t>(old.size(), 14), "the length is not max(old, 14)");
  scratch_file::CheckOnlyRecordsChanged(old, after);
  const auto expected = Fields(written);
  for (std::size_t i = 0; i < kOffsets.size(); ++i) {
    Check(RecordIn(after, kOffsets[i]) == expected[i], "a record does not hold its value");
  }
  Check(Fields(settings_file::ReadSettings(FilePath())) == expected,
        "a read did not return what was written");
  return 0;
}
