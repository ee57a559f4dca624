// Failures of the operating system in the middle of a transfer, injected under the window's
// commands through the file layer's seam, and one real short write.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <memory>

#include "errors/run_time_error.h"
#include "fault_scenario.h"
#include "settings_file/file_error.h"

namespace {

using errors::ErrorCode;
using faults::Scenario;
using settings_file::OpenMode;
using settings_file::RecordFile;
using test_support::Bytes;
using test_support::ReadBytes;
namespace fs = std::filesystem;

enum class Step { Read, ShortWrite, Flush, Close };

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
    if (m_failing == Step::ShortWrite && offset == settings_file::RecordOffset(5)) {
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

 private:
  void Fail(Step step, ErrorCode code, std::string_view reason) const {
    if (step == m_failing) {
      throw settings_file::FileError(code, m_path, reason);
    }
  }
  std::unique_ptr<RecordFile> m_real;
  fs::path m_path;
  Step m_failing;
};

struct InjectedFault {
  const char* name;
  Step step;
  int number;
  const char* reason;
  // The file after the failed Save: a write that failed midway has changed what it reached.
  Bytes after;
};

void PrintTo(const InjectedFault& fault, std::ostream* out) { *out << fault.name; }

// kOriginal with the first two records of kSaved and the low byte of the third.
Bytes HalfSaved() {
  Bytes half = faults::kOriginal;
  std::copy_n(faults::kSaved.begin() + 2, 4, half.begin() + 2);
  half[8] = faults::kSaved[8];
  return half;
}

const InjectedFault kSaveFaults[] = {
    {"ShortWrite", Step::ShortWrite, 61, "No space left on device", HalfSaved()},
    {"FailingFlush", Step::Flush, 57, "Input/output error", faults::kSaved},
    {"FailingClose", Step::Close, 57, "Input/output error", faults::kSaved},
};

// The seam, failing only for files opened after it is armed.
struct Injector {
  settings_file::RecordFileOpener Opener() {
    return [this](const fs::path& path, OpenMode mode) -> std::unique_ptr<RecordFile> {
      auto real = settings_file::OpenRecordFile(path, mode);
      if (!armed) {
        return real;
      }
      return std::make_unique<FaultyFile>(std::move(real), path, step);
    };
  }
  bool armed = false;
  Step step = Step::Read;
};

class InjectedSaveFaultTest : public ::testing::TestWithParam<InjectedFault> {};

TEST_P(InjectedSaveFaultTest, IsReportedNeverAsSuccessAndTheNextSaveMendsTheFile) {
  const InjectedFault& fault = GetParam();
  Injector injector{.armed = false, .step = fault.step};
  Scenario s(injector.Opener());
  s.Load(s.file);
  s.TypeAll();
  injector.armed = true;
  s.form.Save();
  s.ExpectOneReport(fault.number, s.file, fault.reason);
  s.ExpectNothingLost(s.file);
  EXPECT_EQ(ReadBytes(s.file), fault.after);

  injector.armed = false;
  s.form.Save();
  EXPECT_EQ(s.view.reports.size(), 1U);
  EXPECT_EQ(ReadBytes(s.file), faults::kSaved);
}

INSTANTIATE_TEST_SUITE_P(Faults, InjectedSaveFaultTest, ::testing::ValuesIn(kSaveFaults),
                         faults::RowName());

TEST(InjectedLoadFaultTest, AFailingReadKeepsTheWindowAsItWas) {
  Injector injector{.armed = false, .step = Step::Read};
  Scenario s(injector.Opener());
  s.Load(s.file);
  s.TypeAll();
  injector.armed = true;
  const fs::path other = s.folder / "other.ini";
  test_support::WriteBytes(other, Bytes(14, 0x55));
  s.Load(other);
  s.ExpectOneReport(57, other, "Input/output error");
  s.ExpectNothingLost(s.file);
  EXPECT_EQ(ReadBytes(other), Bytes(14, 0x55));
}

TEST(RealShortWriteTest, AFileSizeLimitInTheMiddleOfARecordIsReported) {
  // The system writes one byte of the third record, then refuses the second as too large.
  Scenario s;
  test_support::WriteBytes(s.file, Bytes(9, 0xA0));
  faults::ExpectAsNobody([&] {
    s.Load(s.file);
    s.TypeAll();
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{.rlim_cur = 9, .rlim_max = 9};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    s.form.Save();
    s.ExpectOneReport(57, s.file, "File too large");
    s.ExpectNothingLost(s.file);
  });
  EXPECT_EQ(ReadBytes(s.file), (Bytes{0xA0, 0xA0, 101, 0, 0x36, 0xFF, 0xA0, 0xA0, 8}));
}

}  // namespace
