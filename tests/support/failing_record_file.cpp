#include "support/failing_record_file.h"

#include <utility>

#include "settings_file/file_error.h"
#include "support/memory_record_file.h"

namespace test_support {

using errors::ErrorCode;

FailingRecordFile::FailingRecordFile(Step failing)
    : FailingRecordFile(std::make_unique<MemoryRecordFile>(Bytes(20, 0x11)), "settings.ini",
                        failing) {}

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
