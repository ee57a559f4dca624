#include "support/memory_record_file.h"

#include <algorithm>
#include <new>

#include "errors/run_time_error.h"

namespace test_support {

using errors::ErrorCode;
using errors::RunTimeError;

std::size_t MemoryRecordFile::ReadAt(std::uint64_t offset, std::span<std::byte> buffer) {
  steps.push_back("read " + std::to_string(offset));
  std::size_t got = 0;
  for (; got < buffer.size() && offset + got < bytes.size(); ++got) {
    buffer[got] = std::byte{bytes[offset + got]};
  }
  return got;
}

void MemoryRecordFile::WriteAt(std::uint64_t offset, std::span<const std::byte> data) {
  ++writes;
  const bool failing = writes == failingWrite || (failingRestore && m_failed);
  const std::size_t kept = failing ? std::min(partialBytes, data.size()) : data.size();
  for (std::size_t i = 0; i < kept; ++i) {
    if (offset + i >= bytes.size()) {
      bytes.resize(offset + i + 1, 0);
    }
    bytes[offset + i] = std::to_integer<std::uint8_t>(data[i]);
  }
  if (failing) {
    Failed();
  }
  if (failing && outOfMemory) {
    throw std::bad_alloc();
  }
  if (failing) {
    throw RunTimeError(ErrorCode::DiskFull, "injected at write " + std::to_string(writes));
  }
  steps.push_back("write " + std::to_string(offset));
}

void MemoryRecordFile::Flush() {
  steps.emplace_back("flush");
  if (++flushes <= failingFlushes) {
    Failed();
    throw RunTimeError(ErrorCode::DeviceIoError, "injected at flush " + std::to_string(flushes));
  }
}

void MemoryRecordFile::SetLength(std::uint64_t length) {
  if ((failingGrowth && length > bytes.size()) || (failingRestore && m_failed)) {
    Failed();
    throw RunTimeError(ErrorCode::DeviceIoError, "injected: File too large");
  }
  bytes.resize(length, 0);
  steps.push_back("length " + std::to_string(length));
}

bool MemoryRecordFile::TryLock() {
  steps.emplace_back("lock");
  return Free();
}

bool MemoryRecordFile::TryReadLock() {
  steps.emplace_back("read lock");
  return Free();
}

std::vector<std::string> MemoryRecordFile::ChangesAfterTheFailure() const {
  std::vector<std::string> changes;
  const auto failure = std::find(steps.begin(), steps.end(), "failed");
  for (auto step = failure; step != steps.end(); ++step) {
    if (step->starts_with("write") || step->starts_with("length")) {
      changes.push_back(*step);
    }
  }
  return changes;
}

bool MemoryRecordFile::AnyWrite() const {
  return std::any_of(steps.begin(), steps.end(),
                     [](const std::string& step) { return step.starts_with("write"); });
}

bool MemoryRecordFile::Free() {
  if (busyTries > 0) {
    --busyTries;
    return false;
  }
  return true;
}

void MemoryRecordFile::Failed() {
  if (!m_failed) {
    steps.emplace_back("failed");
  }
  m_failed = true;
}

}  // namespace test_support
