/* with_input FILE PROGRAM: runs PROGRAM with FILE on its standard input, so that hyperfine can time
   whole runs without a shell in between. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 127;
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0 || dup2(fd, 0) < 0) return 127;
  close(fd);
  execv(argv[2], argv + 2);
  return 127;
}
