// The rows every platform shares, the injected file, and the check of a report.
#include "fault_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "settings_file/file_error.h"

namespace faults {

namespace {

namespace fs = std::filesystem;
using settings_file::OpenMode;
using settings_file::RecordFile;

const std::array kInjectedSaveFaults{
    // The check reads the file before anything is written to it.
    InjectedFault{"FailingReadAtTheCheck", Step::Read, 57, "Input/output error", kOriginal},
    // Two records and a byte of the third reached the file before the failure, and are put back.
    InjectedFault{"ShortWrite", Step::ShortWrite, 61, "No space left on device", kOriginal},
    // The old bytes are written again and flushed, so the file holds its old values.
    InjectedFault{"FailingFlush", Step::Flush, 57,
                  "Input/output error; the file holds its old values again", kOriginal},
    // The old bytes are written again, but whether any of them reached the disk is not known.
    InjectedFault{"FailingEveryFlush", Step::EveryFlush, 57,
                  "Input/output error; the file may hold the new values", kOriginal},
    InjectedFault{"FailingClose", Step::Close, 57, "Input/output error", kSaved},
};

}  // namespace

std::span<const InjectedFault> InjectedSaveFaults() { return kInjectedSaveFaults; }

LoadFault FolderLoadFault() {
  return {"Folder",
          [](const FaultFiles& f) {
            const fs::path folder = f.folder / "folder.ini";
            fs::create_directory(folder);
            return folder;
          },
          75, "it is a folder, not a file"};
}

settings_file::RecordFileOpener Injector::Opener() {
  return [this](const fs::path& path, OpenMode mode) -> std::unique_ptr<RecordFile> {
    auto real = settings_file::OpenRecordFile(path, mode);
    if (!armed) {
      return real;
    }
    return std::make_unique<test_support::FailingRecordFile>(std::move(real), path, step);
  };
}

std::string PathLine(const std::filesystem::path& path, const std::string& reason) {
  const std::string quoted = "\"" + settings_file::PathText(path) + "\"";
  return reason.empty() ? quoted : quoted + ": " + reason;
}

void ExpectOneReport(std::span<const errors::RunTimeError> reports, int number,
                     const std::filesystem::path& path, const std::string& reason) {
  ASSERT_EQ(reports.size(), 1U);
  const errors::RunTimeError& report = reports[0];
  EXPECT_EQ(report.Number(), number) << report.what();
  EXPECT_EQ(report.Detail(), PathLine(path, reason));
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
