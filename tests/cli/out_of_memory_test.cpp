// settings-ini's commands when memory runs out at any one allocation: one report, never an abort,
// and the file whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "settings_file/file_error.h"
#include "support/record_bytes.h"
#include "support/temp_folder.h"

// These replace the global operators, so free does release what new took from malloc; GCC,
// seeing both inlined, takes them for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

// How many allocations succeed before one fails; below zero, none fails.
long g_allocationsLeft = -1;

}  // namespace

void* operator new(std::size_t size) {
  if (g_allocationsLeft == 0) {
    g_allocationsLeft = -1;
    throw std::bad_alloc();
  }
  if (g_allocationsLeft > 0) {
    --g_allocationsLeft;
  }
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}
void* operator new[](std::size_t size) { return operator new(size); }
// GoogleTest 1.15 allocates with the non-throwing form, which must come from the same malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

using test_support::Bytes;

TEST(OutOfMemoryTest, ASetThatRunsOutAtAnyAllocationEndsInOneReportAndLeavesTheFileWhole) {
  const test_support::SettingsFolder game;
  const Bytes before(20, 0xEE);
  const Bytes after = test_support::WithEveryBox(before, 7);
  const std::vector<std::string> arguments{
      "set", settings_file::PathText(game.file), "STI=7", "SCL=7", "SN=7", "SMT=7", "SLI=7"};
  long failing = 0;
  for (;; ++failing) {
    test_support::WriteBytes(game.file, before);
    g_allocationsLeft = failing;
    const cli::Outcome outcome = cli::Run(arguments);
    const bool ranOut = g_allocationsLeft < 0;
    g_allocationsLeft = -1;
    if (!ranOut) {
      EXPECT_EQ(outcome.status, cli::kSuccess) << outcome.err;
      EXPECT_EQ(test_support::ReadBytes(game.file), after);
      break;
    }
    EXPECT_EQ(outcome.status, cli::kFailure) << "at allocation " << failing;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "settings-ini: Run-time error '7': Out of memory\n")
        << "at allocation " << failing;
    const Bytes now = test_support::ReadBytes(game.file);
    EXPECT_TRUE(now == before || now == after) << "at allocation " << failing;
  }
  EXPECT_GT(failing, 10) << "the command made hardly any allocation";
}

}  // namespace
