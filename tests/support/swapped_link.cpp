/*
 * Two threads run until the destructor sets m_stop: one keeps replacing the link, the other blocks
 * opening the FIFO and counts each time a reader releases it.
 */
#include "support/swapped_link.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "support/temp_folder.h"

namespace test_support {

namespace fs = std::filesystem;

SwappedLink::SwappedLink(const fs::path& folder)
    : m_link(folder / "settings.ini"), m_fifo(folder / "fifo"), m_file(folder / "real.ini") {
  WriteBytes(m_file, Bytes(20, 0x11));
  EXPECT_EQ(::mkfifo(m_fifo.c_str(), 0600), 0);
  fs::create_symlink(m_file, m_link);
  m_writer = std::thread([this] {
    while (!m_stop) {
      const int fd = ::open(m_fifo.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd >= 0) {
        // Adds 0 once m_stop is set, so the destructor's own open is not counted.
        m_opens += m_stop ? 0 : 1;
        ::close(fd);
      }
    }
  });
  m_swapper = std::thread([this, folder] {
    const fs::path next = folder / "next.lnk";
    for (int turn = 0; !m_stop; ++turn) {
      std::error_code ignored;
      fs::remove(next, ignored);
      fs::create_symlink(turn % 2 == 0 ? m_fifo : m_file, next, ignored);
      // Rename replaces the link in one step, so its name never goes missing between turns.
      fs::rename(next, m_link, ignored);
    }
  });
}

SwappedLink::~SwappedLink() {
  m_stop = true;
  m_swapper.join();
  // Releases a writer still blocked in open; held until the join, so a late open returns too.
  const int reader = ::open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  m_writer.join();
  ::close(reader);
}

}  // namespace test_support
