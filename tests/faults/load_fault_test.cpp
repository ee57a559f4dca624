// Load, through the window's command, of something that is no settings file it may read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "fault_scenario.h"

namespace {

using faults::ExpectAsNobody;
using faults::Listing;
using faults::Scenario;
using test_support::ReadBytes;
namespace fs = std::filesystem;

struct LoadFault {
  const char* name;
  // Makes the thing to load, as the unprivileged user; returns its path.
  std::function<fs::path(Scenario&)> make;
  int number;
  const char* reason;
};

void PrintTo(const LoadFault& fault, std::ostream* out) { *out << fault.name; }

const LoadFault kLoadFaults[] = {
    {"Fifo",
     [](Scenario& s) {
       const fs::path fifo = s.folder / "fifo.ini";
       EXPECT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
       return fifo;
     },
     57, "Not a regular file"},
    {"Device", [](Scenario&) { return fs::path("/dev/zero"); }, 57, "Not a regular file"},
    {"FileWithoutReadPermission",
     [](Scenario& s) {
       const fs::path locked = s.folder / "locked.ini";
       test_support::WriteBytes(locked, faults::kOriginal);
       fs::permissions(locked, fs::perms::owner_write);
       return locked;
     },
     70, "Permission denied"},
    {"DanglingLink",
     [](Scenario& s) {
       const fs::path link = s.folder / "link.ini";
       fs::create_symlink(s.folder / "gone.ini", link);
       return link;
     },
     53, "No such file or directory"},
};

class LoadFaultTest : public ::testing::TestWithParam<LoadFault> {};

TEST_P(LoadFaultTest, IsReportedAtOnceCreatesNothingAndKeepsTheWindowAsItWas) {
  const LoadFault& fault = GetParam();
  Scenario s;
  ExpectAsNobody([&] {
    const fs::path bad = fault.make(s);
    const auto before = Listing(s.folder);

    s.Load(bad);
    s.ExpectOneReport(fault.number, bad, fault.reason);
    EXPECT_TRUE(s.form.FilePath().empty()) << "a failed first Load leaves no file to save to";
    EXPECT_FALSE(s.view.saveEnabled);
    EXPECT_TRUE(s.view.texts.empty());

    s.view.reports.clear();
    s.Load(s.file);
    s.TypeAll();
    s.Load(bad);
    s.ExpectOneReport(fault.number, bad, fault.reason);
    s.ExpectNothingLost(s.file);
    EXPECT_EQ(Listing(s.folder), before) << "a failed Load created or removed a file";

    // The typed values still go into the file they were loaded from.
    s.form.Save();
    EXPECT_EQ(s.view.reports.size(), 1U);
  });
  EXPECT_EQ(ReadBytes(s.file), faults::kSaved);
}

INSTANTIATE_TEST_SUITE_P(Faults, LoadFaultTest, ::testing::ValuesIn(kLoadFaults),
                         faults::RowName());

}  // namespace
