#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "settings_file/record_file.h"
#include "support/temp_folder.h"

namespace test_support {

// A settings file's bytes in memory, standing in for the operating system: it logs each step
// taken on it ("lock", "read 2", "write 2", "length 14", "flush", and "failed" where the first
// failure came) and fails on purpose where a test asks it to.
class MemoryRecordFile final : public settings_file::RecordFile {
 public:
  explicit MemoryRecordFile(Bytes initial) : bytes(std::move(initial)) {}

  std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) override;
  void WriteAt(std::uint64_t offset, std::span<const std::byte> data) override;
  void Flush() override;
  void Close() override {}
  std::uint64_t Length() override { return bytes.size(); }
  void SetLength(std::uint64_t length) override;
  bool TryLock() override;
  bool TryReadLock() override;

  // The writes and length changes made after the first failure: what was put back.
  [[nodiscard]] std::vector<std::string> ChangesAfterTheFailure() const;
  // Whether any write was made at all.
  [[nodiscard]] bool AnyWrite() const;

  Bytes bytes;
  std::vector<std::string> steps;
  // The write, counted from 1, that fails after partialBytes of it reached the file.
  int failingWrite = 0;
  std::size_t partialBytes = 0;
  // Whether every write and length change after the first failure fails too, as the ones that
  // would put the old bytes back.
  bool failingRestore = false;
  bool failingGrowth = false;
  // How many flushes fail, counted from the first.
  int failingFlushes = 0;
  // Whether the failing write runs out of memory rather than reporting an error.
  bool outOfMemory = false;
  // How many tries to take the lock fail, as while another copy holds it.
  int busyTries = 0;
  int writes = 0;
  int flushes = 0;

 private:
  bool Free();
  void Failed();

  bool m_failed = false;
};

}  // namespace test_support
