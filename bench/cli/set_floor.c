/* The same floor as set_floor.cpp in C against libc alone, without a C++ runtime to load. */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    return 2;
  }
  const uint16_t bits = (uint16_t)(int16_t)strtol(argv[2], NULL, 10);
  const unsigned char record[2] = {(unsigned char)(bits & 0xFFU), (unsigned char)(bits >> 8U)};
  const int fd = open(argv[1], O_RDWR | O_CLOEXEC);
  if (fd < 0 || pwrite(fd, record, sizeof record, 4) != 2 || fsync(fd) != 0) {
    return 1;
  }
  return close(fd) == 0 ? 0 : 1;
}
