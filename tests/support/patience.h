#pragma once

#include <chrono>

namespace test_support {

// How long a test waits for what happens asynchronously (a window, a dialog, a thread, another
// process): far more than it takes on a machine busy with other builds, so that only a hang
// reaches it.
inline constexpr std::chrono::milliseconds kPatience{30000};
inline constexpr int kPatienceMs = static_cast<int>(kPatience.count());

}  // namespace test_support
