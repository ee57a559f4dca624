// The POSIX rows of the Save and Load tables.
#include <sys/stat.h>

#include <array>

#include "fault_cases.h"

namespace faults {

namespace {

namespace fs = std::filesystem;

fs::path TheFile(const FaultFiles& f) { return f.file; }

// A reason of "" stands where the system's says only the description again (Permission denied).
const std::array kSaveFaults{
    SaveFault{"FileReplacedByADevice",
              [](const FaultFiles& f) {
                const fs::path link = f.folder / "link.ini";
                fs::create_symlink(f.file, link);
                return link;
              },
              [](const FaultFiles&, const fs::path& loaded) {
                fs::remove(loaded);
                fs::create_symlink("/dev/full", loaded);
              },
              // The check refuses the device before anything could be written to it.
              57, "Not a regular file", true},
    SaveFault{"ReadOnlyFile", TheFile,
              [](const FaultFiles& f, const fs::path&) {
                fs::permissions(
                    f.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
              },
              70, "it is read-only for this user; its owner can make it writable with chmod u+w",
              true},
    SaveFault{"UnreadableFile", TheFile,
              [](const FaultFiles& f, const fs::path&) {
                fs::permissions(f.file, fs::perms::owner_write);
              },
              70, "", true},
    SaveFault{"ReadOnlyFolderAfterTheFileWasRemoved", TheFile,
              [](const FaultFiles& f, const fs::path&) {
                fs::remove(f.file);
                fs::permissions(f.folder, fs::perms::owner_read | fs::perms::owner_exec);
              },
              70, "", false, "&Create"},
    SaveFault{"FolderRemoved", TheFile,
              [](const FaultFiles& f, const fs::path&) { fs::remove_all(f.folder); }, 76,
              "No such file or directory", false, "&Create"},
    SaveFault{"FileReplacedByAFolder", TheFile,
              [](const FaultFiles& f, const fs::path&) {
                fs::remove(f.file);
                fs::create_directory(f.file);
              },
              75, "it is a folder, not a file", false},
    SaveFault{"FileReplacedByALinkToATerminal", TheFile,
              [](const FaultFiles& f, const fs::path&) {
                fs::remove(f.file);
                fs::create_symlink("/dev/ptmx", f.file);
              },
              57, "Not a regular file", false},
    SaveFault{"FileReplacedByAFifo", TheFile,
              [](const FaultFiles& f, const fs::path&) {
                fs::remove(f.file);
                Must(::mkfifo(f.file.c_str(), 0666) == 0, "cannot make a FIFO");
              },
              57, "Not a regular file", false},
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
    // A terminal's open would take it as the program's own, or fail without one: its type alone
    // refuses it.
    LoadFault{"LinkToATerminal",
              [](const FaultFiles& f) {
                const fs::path link = f.folder / "tty.ini";
                fs::create_symlink("/dev/tty", link);
                return link;
              },
              57, "Not a regular file"},
    LoadFault{"FileWithoutReadPermission",
              [](const FaultFiles& f) {
                const fs::path locked = f.folder / "locked.ini";
                test_support::WriteBytes(locked, kOriginal);
                fs::permissions(locked, fs::perms::owner_write);
                return locked;
              },
              70, ""},
    FolderLoadFault(),
    LoadFault{"DanglingLink",
              [](const FaultFiles& f) {
                const fs::path link = f.folder / "link.ini";
                fs::create_symlink(f.folder / "gone.ini", link);
                return link;
              },
              53, "No such file or directory"},
};

}  // namespace

std::span<const SaveFault> SaveFaults() { return kSaveFaults; }
std::span<const LoadFault> LoadFaults() { return kLoadFaults; }

}  // namespace faults
