/* with_input IN OUT PROGRAM: runs PROGRAM with the file IN on its standard input and its standard
   output on OUT (created or truncated), so that hyperfine can time whole runs without a shell in
   between. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 4) return 127;
  const int in = open(argv[1], O_RDONLY);
  if (in < 0 || dup2(in, 0) < 0) return 127;
  close(in);
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || dup2(out, 1) < 0) return 127;
  close(out);
  execv(argv[3], argv + 3);
  return 127;
}
