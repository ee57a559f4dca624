// The rows every platform shares, the injected file, and the check of a report.
#include "fault_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "settings_file/file_error.h"

namespace faults {

namespace {

namespace fs = std::filesystem;
using errors::ErrorCode;
using settings_file::OpenMode;
using settings_file::RecordFile;

const std::array kInjectedSaveFaults{
    // The check reads the file before anything is written to it.
    InjectedFault{"FailingReadAtTheCheck", Step::Read, 57, "Input/output error", kOriginal},
    // Two records and a byte of the third reached the file before the failure, and are put back.
    InjectedFault{"ShortWrite", Step::ShortWrite, 61, "No space left on device", kOriginal},
    InjectedFault{"FailingFlush", Step::Flush, 57, "Input/output error", kSaved},
    InjectedFault{"FailingClose", Step::Close, 57, "Input/output error", kSaved},
};

// The real file, failing once at one step as the OS would.
class FaultyFile final : public RecordFile {
 public:
  FaultyFile(std::unique_ptr<RecordFile> real, fs::path path, Step failing)
      : m_real(std::move(real)), m_path(std::move(path)), m_failing(failing) {}

  std::size_t ReadAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    Fail(Step::Read, ErrorCode::DeviceIoError, "Input/output error");
    return m_real->ReadAt(offset, buffer);
  }
  void WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) override {
    // At the third record: its first byte reaches the disk, then the disk is full.
    if (m_failing == Step::ShortWrite && !m_failed && offset == settings_file::RecordOffset(5)) {
      m_real->WriteAt(offset, bytes.first(1));
      Fail(Step::ShortWrite, ErrorCode::DiskFull, "No space left on device");
    }
    m_real->WriteAt(offset, bytes);
  }
  void Flush() override {
    Fail(Step::Flush, ErrorCode::DeviceIoError, "Input/output error");
    m_real->Flush();
  }
  void Close() override {
    m_real->Close();
    Fail(Step::Close, ErrorCode::DeviceIoError, "Input/output error");
  }
  std::uint64_t Length() override { return m_real->Length(); }
  void SetLength(std::uint64_t length) override { m_real->SetLength(length); }
  bool TryLock() override { return m_real->TryLock(); }

 private:
  void Fail(Step step, ErrorCode code, std::string_view reason) {
    if (step == m_failing && !m_failed) {
      m_failed = true;
      throw settings_file::FileError(code, m_path, reason);
    }
  }
  std::unique_ptr<RecordFile> m_real;
  fs::path m_path;
  Step m_failing;
  bool m_failed = false;
};

}  // namespace

std::span<const InjectedFault> InjectedSaveFaults() { return kInjectedSaveFaults; }

settings_file::RecordFileOpener Injector::Opener() {
  return [this](const fs::path& path, OpenMode mode) -> std::unique_ptr<RecordFile> {
    auto real = settings_file::OpenRecordFile(path, mode);
    if (!armed) {
      return real;
    }
    return std::make_unique<FaultyFile>(std::move(real), path, step);
  };
}

void ExpectOneReport(std::span<const errors::RunTimeError> reports, int number,
                     const std::filesystem::path& path, const std::string& reason) {
  ASSERT_EQ(reports.size(), 1U);
  const errors::RunTimeError& report = reports[0];
  EXPECT_EQ(report.Number(), number) << report.what();
  const std::string quoted = "\"" + settings_file::PathText(path) + "\"";
  EXPECT_NE(report.Detail().find(quoted), std::string::npos) << report.Detail();
  EXPECT_NE(report.Detail().find(reason), std::string::npos) << report.Detail();
}

void ExpectTheFileKept(const SaveFault& fault, const std::filesystem::path& file) {
  if (fault.fileStays) {
#ifndef _WIN32
    // A case may have taken the read permission away, which binds the tests' own user too.
    fs::permissions(file, fs::perms::owner_read, fs::perm_options::add);
#endif
    EXPECT_EQ(test_support::ReadBytes(file), kOriginal);
  } else {
    EXPECT_FALSE(fs::is_regular_file(file)) << "a failed Save created the file";
  }
}

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.name; }
void PrintTo(const LoadFault& fault, std::ostream* out) { *out << fault.name; }
void PrintTo(const InjectedFault& fault, std::ostream* out) { *out << fault.name; }

}  // namespace faults
