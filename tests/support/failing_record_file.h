#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "errors/run_time_error.h"
#include "settings_file/record_file.h"
#include "settings_file/records.h"

namespace test_support {

// A record file that fails once, at one step, as the operating system would, and otherwise passes
// every call on to the file beneath it: a real one, or bytes in memory. It notes the offsets it
// read and wrote, and whether it was flushed.
class FailingRecordFile final : public settings_file::RecordFile {
 public:
  // ShortWrite: the first byte of record 5 reaches the file, then the disk is full. EveryFlush:
  // each flush fails, not only the first.
  enum class Step { None, Read, Write, ShortWrite, Flush, EveryFlush, Close };

  // Over 20 bytes of 0x11 in memory, named settings.ini.
  explicit FailingRecordFile(Step failing);
  FailingRecordFile(std::unique_ptr<settings_file::RecordFile> beneath, std::filesystem::path path,
                    Step failing);

  std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) override;
  void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) override;
  void Flush() override;
  void Close() override;
  std::uint64_t Length() override { return m_beneath->Length(); }
  void SetLength(std::uint64_t length) override { m_beneath->SetLength(length); }
  bool TryLock() override { return m_beneath->TryLock(); }
  bool TryReadLock() override { return m_beneath->TryReadLock(); }

  std::vector<std::uint64_t> reads;
  std::vector<std::uint64_t> writes;
  bool flushed = false;

 private:
  void Fail(Step step, errors::ErrorCode code, std::string_view reason);

  std::unique_ptr<settings_file::RecordFile> m_beneath;
  std::filesystem::path m_path;
  Step m_failing;
  bool m_failed = false;
};

}  // namespace test_support
