#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

// The one file a fuzz target works on, in memory where the system has a RAM folder.
namespace scratch_file {

using Bytes = std::vector<std::uint8_t>;

// Ends the run with what on standard error unless holds, so libFuzzer keeps the input.
void Check(bool holds, const char* what);

[[nodiscard]] const std::filesystem::path& FilePath();
void WriteFile(const Bytes& bytes);
[[nodiscard]] Bytes ReadFile();

// Whether offset lies in one of the five records (2-5 and 8-13), the only bytes a write may change.
[[nodiscard]] bool IsRecordByte(std::size_t offset);

// Checks that after differs from before only in the records: every other byte kept, and any
// growth, to at most the end of the last record, filled with zeros.
void CheckOnlyRecordsChanged(const Bytes& before, const Bytes& after);

}  // namespace scratch_file
