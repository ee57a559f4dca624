// The Windows rows of the Save and Load tables; CTest runs Wine without privilege, so the
// read-only attribute holds.
#include <windows.h>

#include <array>

#include "fault_cases.h"
#include "support/system_reasons.h"

namespace faults {

namespace {

namespace fs = std::filesystem;

fs::path TheFile(const FaultFiles& f) { return f.file; }

const std::array kSaveFaults{
    SaveFault{"ReadOnlyFile", TheFile,
              [](FaultFiles& f, const fs::path&) {
                Must(::SetFileAttributesW(f.file.c_str(), FILE_ATTRIBUTE_READONLY) != 0,
                     "cannot make the file read-only");
              },
              70,
              "it is read-only for this user; to make it writable, clear \"Read-only\" in the "
              "file's Properties",
              true},
    SaveFault{"FolderRemoved", TheFile,
              [](FaultFiles& f, const fs::path&) { fs::remove_all(f.folder); }, 76,
              test_support::kNoSuchFolder, false, "&Create"},
    SaveFault{"FileReplacedByAFolder", TheFile,
              [](FaultFiles& f, const fs::path&) {
                fs::remove(f.file);
                fs::create_directory(f.file);
              },
              75, "it is a folder, not a file", false},
    SaveFault{"LockedByAnotherProgram", TheFile,
              [](FaultFiles& f, const fs::path&) {
                // The other program shares the file with nobody while the editor saves.
                const HANDLE handle =
                    ::CreateFileW(f.file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                Must(handle != INVALID_HANDLE_VALUE, "the other program cannot open the file");
                f.held = std::shared_ptr<void>(handle, ::CloseHandle);
              },
              70, "locked by another program", true},
};

const std::array kLoadFaults{
    FolderLoadFault(),
    LoadFault{"Device", [](const FaultFiles&) { return fs::path("NUL"); }, 57,
              "Not a regular file"},
    // A disk's volume, which GetFileType calls FILE_TYPE_DISK as it does a file.
    LoadFault{"Volume", [](const FaultFiles&) { return fs::path(R"(\\.\C:)"); }, 57,
              "Not a regular file"},
};

}  // namespace

std::span<const SaveFault> SaveFaults() { return kSaveFaults; }
std::span<const LoadFault> LoadFaults() { return kLoadFaults; }

}  // namespace faults
