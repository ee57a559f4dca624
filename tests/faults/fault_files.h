#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace faults {

// What the user has typed into the five boxes, from the top one down.
inline constexpr std::array<const char*, 5> kTyped{"101", "-202", "7.5", "1e3", " 32767 "};
// The settings file every case starts from: no byte equals what a Save of kTyped writes.
inline const test_support::Bytes kOriginal{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6,
                                           0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD,
                                           0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3};
// kOriginal after a Save of kTyped.
inline const test_support::Bytes kSaved{0xA0, 0xA1, 101,  0,    0x36, 0xFF, 0xA6, 0xA7, 8,    0,
                                        0xE8, 0x03, 0xFF, 0x7F, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3};

// A settings file holding kOriginal in a folder of its own, both the unprivileged user's.
struct FaultFiles {
  FaultFiles();

  test_support::TempFolder root;
  std::filesystem::path folder = root / "game";
  std::filesystem::path file = folder / "settings.ini";
  // What a case keeps hold of until its files go: another program's handle on the file.
  std::shared_ptr<void> held;
};

#ifndef _WIN32
// Hands path to the unprivileged user the tests drop to, so that user can change its permissions.
void GiveToNobody(const std::filesystem::path& path);

#endif

// The names in folder, to show that a failed command created nothing.
[[nodiscard]] std::vector<std::string> Listing(const std::filesystem::path& folder);

#ifndef _WIN32
// Descriptors this process holds open, and its resident memory in KiB.
[[nodiscard]] std::size_t OpenDescriptors();
[[nodiscard]] long ResidentKiB();
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's quarantine holds freed memory on purpose; its leak check stands in for this.
inline constexpr bool kMemoryIsMeasurable = false;
#else
inline constexpr bool kMemoryIsMeasurable = true;
#endif
#endif

// Throws when a step of a case's preparation did not work.
void Must(bool done, const std::string& what);

}  // namespace faults
