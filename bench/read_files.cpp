// zarnekto-read-files: the floor of reading image files, to set `measure` against. Reads each
// file named, whole, into one buffer of a frame's size, in a process of its own (linked
// statically, so its start-up is the least a process has); with -j N, N processes forked at the
// start each read every N-th file, as N plain readers beside N workers.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

unsigned char frame[512 * 480 + 4096];

int ReadEvery(char** files, int count, int first, int step) {
  unsigned sum = 0;
  for (int i = first; i < count; i += step) {
    int fd = open(files[i], O_RDONLY);
    if (fd < 0) return 1;
    ssize_t n = read(fd, frame, sizeof frame);
    close(fd);
    if (n <= 0) return 1;
    sum += frame[n - 1];
  }
  return sum == 1u << 31 ? 2 : 0;  // the bytes are used, so the reads stay
}

}  // namespace

int main(int argc, char** argv) {
  int jobs = 1, at = 1;
  if (argc > 2 && std::strcmp(argv[1], "-j") == 0) jobs = std::atoi(argv[2]), at = 3;
  if (jobs <= 1) return ReadEvery(argv + at, argc - at, 0, 1);
  for (int k = 0; k < jobs; ++k)
    if (fork() == 0) _exit(ReadEvery(argv + at, argc - at, k, jobs));
  int status = 0, failed = 0;
  while (wait(&status) > 0) failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  return failed;
}
