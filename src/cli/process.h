#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cli {

// settings-ini as a process, from its arguments to its exit status: the results on standard
// output, a report on standard error. arguments gives them as UTF-8, without the program's name.
// Memory running out, while they are read or the report is written, still ends in one line.
[[nodiscard]] int RunAsProcess(const std::function<std::vector<std::string>()>& arguments);

}  // namespace cli
