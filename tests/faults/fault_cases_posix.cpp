#include "fault_cases.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "settings_file/file_error.h"

namespace faults {

namespace {

namespace fs = std::filesystem;
using errors::ErrorCode;
using settings_file::OpenMode;
using settings_file::RecordFile;

fs::path TheFile(const FaultFiles& f) { return f.file; }

const std::array kSaveFaults{
    SaveFault{"FullDisk",
              [](const FaultFiles& f) {
                const fs::path link = f.folder / "link.ini";
                fs::create_symlink(f.file, link);
                return link;
              },
              [](const FaultFiles&, const fs::path& loaded) {
                fs::remove(loaded);
                fs::create_symlink("/dev/full", loaded);
              },
              61, "No space left on device", true},
    SaveFault{"ReadOnlyFile", TheFile,
              [](const FaultFiles& f, const fs::path&) {
                fs::permissions(
                    f.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
              },
              70, "Permission denied", true},
    SaveFault{"ReadOnlyFolderAfterTheFileWasRemoved", TheFile,
              [](const FaultFiles& f, const fs::path&) {
                fs::remove(f.file);
                fs::permissions(f.folder, fs::perms::owner_read | fs::perms::owner_exec);
              },
              70, "Permission denied", false},
    SaveFault{"FolderRemoved", TheFile,
              [](const FaultFiles& f, const fs::path&) { fs::remove_all(f.folder); }, 76,
              "No such file or directory", false},
    SaveFault{"FileReplacedByAFolder", TheFile,
              [](const FaultFiles& f, const fs::path&) {
                fs::remove(f.file);
                fs::create_directory(f.file);
              },
              57, "Is a directory", false},
    SaveFault{"FileReplacedByAFifo", TheFile,
              [](const FaultFiles& f, const fs::path&) {
                fs::remove(f.file);
                Must(::mkfifo(f.file.c_str(), 0666) == 0, "cannot make a FIFO");
              },
              57, "Illegal seek", false},
};

const std::array kLoadFaults{
    LoadFault{"Fifo",
              [](const FaultFiles& f) {
                const fs::path fifo = f.folder / "fifo.ini";
                Must(::mkfifo(fifo.c_str(), 0666) == 0, "cannot make a FIFO");
                return fifo;
              },
              57, "Not a regular file"},
    LoadFault{"Device", [](const FaultFiles&) { return fs::path("/dev/zero"); }, 57,
              "Not a regular file"},
    LoadFault{"FileWithoutReadPermission",
              [](const FaultFiles& f) {
                const fs::path locked = f.folder / "locked.ini";
                test_support::WriteBytes(locked, kOriginal);
                fs::permissions(locked, fs::perms::owner_write);
                return locked;
              },
              70, "Permission denied"},
    LoadFault{"DanglingLink",
              [](const FaultFiles& f) {
                const fs::path link = f.folder / "link.ini";
                fs::create_symlink(f.folder / "gone.ini", link);
                return link;
              },
              53, "No such file or directory"},
};

// kOriginal with the first two records of kSaved and the low byte of the third.
test_support::Bytes HalfSaved() {
  test_support::Bytes half = kOriginal;
  std::copy_n(kSaved.begin() + 2, 4, half.begin() + 2);
  half[8] = kSaved[8];
  return half;
}

const std::array kInjectedSaveFaults{
    InjectedFault{"ShortWrite", Step::ShortWrite, 61, "No space left on device", HalfSaved()},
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

}  // namespace

std::span<const SaveFault> SaveFaults() { return kSaveFaults; }
std::span<const LoadFault> LoadFaults() { return kLoadFaults; }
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

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.name; }
void PrintTo(const LoadFault& fault, std::ostream* out) { *out << fault.name; }
void PrintTo(const InjectedFault& fault, std::ostream* out) { *out << fault.name; }

}  // namespace faults
