// Save, through the window's command, into a file that has become impossible to write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "fault_scenario.h"

namespace {

using faults::ExpectAsNobody;
using faults::Scenario;
using test_support::ReadBytes;
namespace fs = std::filesystem;

struct SaveFault {
  const char* name;
  // Makes the loaded file unwritable, as the unprivileged user; returns the path loaded.
  std::function<fs::path(Scenario&)> prepare;
  std::function<void(Scenario&, const fs::path& loaded)> breakAfterLoad;
  int number;
  const char* reason;
  // Whether the file's original bytes are still there to check, or nothing may stand there.
  bool fileStays;
};

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.name; }

fs::path TheFile(Scenario& s) { return s.file; }

const SaveFault kSaveFaults[] = {
    {"FullDisk",
     [](Scenario& s) {
       const fs::path link = s.folder / "link.ini";
       fs::create_symlink(s.file, link);
       return link;
     },
     [](Scenario&, const fs::path& loaded) {
       fs::remove(loaded);
       fs::create_symlink("/dev/full", loaded);
     },
     61, "No space left on device", true},
    {"ReadOnlyFile", TheFile,
     [](Scenario& s, const fs::path&) {
       fs::permissions(s.file,
                       fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     70, "Permission denied", true},
    {"ReadOnlyFolderAfterTheFileWasRemoved", TheFile,
     [](Scenario& s, const fs::path&) {
       fs::remove(s.file);
       fs::permissions(s.folder, fs::perms::owner_read | fs::perms::owner_exec);
     },
     70, "Permission denied", false},
    {"FolderRemoved", TheFile, [](Scenario& s, const fs::path&) { fs::remove_all(s.folder); }, 76,
     "No such file or directory", false},
    {"FileReplacedByAFolder", TheFile,
     [](Scenario& s, const fs::path&) {
       fs::remove(s.file);
       fs::create_directory(s.file);
     },
     57, "Is a directory", false},
    {"FileReplacedByAFifo", TheFile,
     [](Scenario& s, const fs::path&) {
       fs::remove(s.file);
       EXPECT_EQ(::mkfifo(s.file.c_str(), 0666), 0);
     },
     57, "Illegal seek", false},
};

class SaveFaultTest : public ::testing::TestWithParam<SaveFault> {};

TEST_P(SaveFaultTest, IsReportedWithThePathAndReasonAndLosesNothing) {
  const SaveFault& fault = GetParam();
  Scenario s;
  ExpectAsNobody([&] {
    const fs::path loaded = fault.prepare(s);
    s.Load(loaded);
    ASSERT_TRUE(s.view.reports.empty());
    s.TypeAll();
    fault.breakAfterLoad(s, loaded);
    s.form.Save();
    s.ExpectOneReport(fault.number, loaded, fault.reason);
    s.ExpectNothingLost(loaded);
  });
  if (fault.fileStays) {
    EXPECT_EQ(ReadBytes(s.file), faults::kOriginal);
  } else {
    EXPECT_FALSE(fs::is_regular_file(s.file)) << "a failed Save created the file";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaultTest, ::testing::ValuesIn(kSaveFaults),
                         faults::RowName());

TEST(SaveInPlaceTest, AWritableFileInAReadOnlyFolderIsSavedInPlace) {
  // The file is written where it stands, never replaced through a new file beside it.
  Scenario s;
  ExpectAsNobody([&] {
    fs::permissions(s.folder, fs::perms::owner_read | fs::perms::owner_exec);
    s.Load(s.file);
    s.TypeAll();
    s.form.Save();
    EXPECT_TRUE(s.view.reports.empty());
    s.ExpectNothingLost(s.file);
  });
  EXPECT_EQ(ReadBytes(s.file), faults::kSaved);
  EXPECT_EQ(faults::Listing(s.folder), std::vector<std::string>{"settings.ini"});
}

}  // namespace
