/* The same floor as get_floor.cpp in C against libc alone, without a C++ runtime to load. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  unsigned char record[2];
  if (fd < 0 || pread(fd, record, sizeof record, 4) != 2) {
    return 1;
  }
  const int16_t value = (int16_t)(uint16_t)(record[0] | (record[1] << 8U));
  char text[8];
  const int length = snprintf(text, sizeof text, "%d\n", value);
  return write(STDOUT_FILENO, text, (size_t)length) > 0 ? 0 : 1;
}
