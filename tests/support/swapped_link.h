#pragma once

#include <atomic>
#include <filesystem>
#include <thread>

namespace test_support {

// A link at folder/settings.ini that another thread turns, as fast as it can, from the file
// folder/real.ini (20 bytes of 0x11) to the FIFO folder/fifo and back, and a thread waiting to
// write into the FIFO, which any open of it for data lets go. POSIX only.
class SwappedLink {
 public:
  explicit SwappedLink(const std::filesystem::path& folder);
  SwappedLink(const SwappedLink&) = delete;
  SwappedLink& operator=(const SwappedLink&) = delete;
  ~SwappedLink();
  [[nodiscard]] const std::filesystem::path& Link() const { return m_link; }
  // How often the FIFO was opened by anyone but the writer.
  [[nodiscard]] int FifoOpens() const { return m_opens; }

 private:
  std::filesystem::path m_link;
  std::filesystem::path m_fifo;
  std::filesystem::path m_file;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_opens{0};
  std::thread m_writer;
  std::thread m_swapper;
};

}  // namespace test_support
