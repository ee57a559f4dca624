# Sourced by the scripts that build and test: how many jobs a build and a test run take at once,
# CMAKE_BUILD_PARALLEL_LEVEL when it is set (cmake --build reads it itself), else every core.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
jobs=$CMAKE_BUILD_PARALLEL_LEVEL
