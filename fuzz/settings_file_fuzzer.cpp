// WriteSettings and ReadSettings on a file of any contents and length with any values. The input
// is ten bytes of values, low byte first, then the file's contents.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "settings_file/settings_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kValueBytes = 10;
// Settings files are tens of bytes long; a few hundred cover every case of the rules.
constexpr std::size_t kMaxFileBytes = 512;
// Offsets of the five records, in the order of SettingsValues.
constexpr std::array<std::size_t, 5> kOffsets{2, 4, 8, 10, 12};

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
  }
}

const std::filesystem::path& FilePath() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path shm = "/dev/shm";
    const auto folder =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return folder / ("sie-fuzz-" + std::to_string(::getpid()) + ".ini");
  }();
  return path;
}

void WriteFile(const Bytes& bytes) {
  const int fd = ::open(FilePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Check(fd >= 0, "cannot make the file");
  Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
        "cannot fill the file");
  ::close(fd);
}

Bytes ReadFile() {
  const int fd = ::open(FilePath().c_str(), O_RDONLY);
  Check(fd >= 0, "cannot open the file");
  Bytes bytes;
  std::array<std::uint8_t, 4096> chunk{};
  ssize_t got = 0;
  while ((got = ::read(fd, chunk.data(), chunk.size())) > 0) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  ::close(fd);
  Check(got == 0, "cannot read the file");
  return bytes;
}

std::array<std::int16_t, 5> Fields(const settings_file::SettingsValues& v) {
  return {v.STI, v.SCL, v.SN, v.SMT, v.SLI};
}

// A record's value, the bytes past the end of the file reading as 0.
std::int16_t RecordIn(const Bytes& bytes, std::size_t offset) {
  const auto at = [&](std::size_t i) { return i < bytes.size() ? bytes[i] : std::uint8_t{0}; };
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at(offset) | (at(offset + 1) << 8U)));
}

bool IsRecordByte(std::size_t offset) {
  return (offset >= 2 && offset < 6) || (offset >= 8 && offset < 14);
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
  for (std::size_t offset = 0; offset < after.size(); ++offset) {
    if (!IsRecordByte(offset)) {
      const std::uint8_t kept = offset < old.size() ? old[offset] : 0;
      Check(after[offset] == kept, "a byte outside the records changed, or a gap is not zero");
    }
  }
  const auto expected = Fields(written);
  for (std::size_t i = 0; i < kOffsets.size(); ++i) {
    Check(RecordIn(after, kOffsets[i]) == expected[i], "a record does not hold its value");
  }
  Check(Fields(settings_file::ReadSettings(FilePath())) == expected,
        "a read did not return what was written");
  return 0;
}
