#include "support/failing_record_file.h"

#include <algorithm>
#include <utility>

#include "settings_file/file_error.h"

namespace test_support {

namespace {

using errors::ErrorCode;

// Bytes in memory as a record file.
class MemoryRecordFile final : public settings_file::RecordFile {
 public:
  explicit MemoryRecordFile(std::vector<std::byte> bytes) : m_bytes(std::move(bytes)) {}

  std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    const std::size_t start = std::min(static_cast<std::size_t>(offset), m_bytes.size());
    const std::size_t count = std::min(buffer.size(), m_bytes.size() - start);
    std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
    return count;
  }
  void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) override {
    const auto start = static_cast<std::size_t>(offset);
    m_bytes.resize(std::max(m_bytes.size(), start + bytes.size()));
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(start));
  }
  void Flush() override {}
  void Close() override {}
  std::uint64_t Length() override { return m_bytes.size(); }
  void SetLength(std::uint64_t length) override {
    m_bytes.resize(static_cast<std::size_t>(length));
  }
  bool TryLock() override { return true; }
  bool TryReadLock() override { return true; }

 private:
  std::vector<std::byte> m_bytes;
};

}  // namespace

FailingRecordFile::FailingRecordFile(Step failing)
    : FailingRecordFile(std::make_unique<MemoryRecordFile>(std::vector(20, std::byte{0x11})),
                        "settings.ini", failing) {}

FailingRecordFile::FailingRecordFile(std::unique_ptr<settings_file::RecordFile> beneath,
                                     std::filesystem::path path, Step failing)
    : m_beneath(std::move(beneath)), m_path(std::move(path)), m_failing(failing) {}

std::size_t FailingRecordFile::ReadAt(std::uint64_t offset, std::span<std::byte> buffer) {
  Fail(Step::Read, ErrorCode::DeviceIoError, "Input/output error");
  reads.push_back(offset);
  return m_beneath->ReadAt(offset, buffer);
}

void FailingRecordFile::WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) {
  Fail(Step::Write, ErrorCode::DeviceIoError, "Input/output error");
  if (m_failing == Step::ShortWrite && !m_failed && offset == settings_file::RecordOffset(5)) {
    m_beneath->WriteAt(offset, bytes.first(1));
    Fail(Step::ShortWrite, ErrorCode::DiskFull, "No space left on device");
  }
  writes.push_back(offset);
  m_beneath->WriteAt(offset, bytes);
}

void FailingRecordFile::Flush() {
  Fail(Step::Flush, ErrorCode::DeviceIoError, "Input/output error");
  Fail(Step::EveryFlush, ErrorCode::DeviceIoError, "Input/output error");
  flushed = true;
  m_beneath->Flush();
}

void FailingRecordFile::Close() {
  m_beneath->Close();
  Fail(Step::Close, ErrorCode::DeviceIoError, "Input/output error");
}

void FailingRecordFile::Fail(Step step, ErrorCode code, std::string_view reason) {
  if (step == m_failing && (!m_failed || step == Step::EveryFlush)) {
    m_failed = true;
    throw settings_file::FileError(code, m_path, reason);
  }
}

}  // namespace test_support
