// Stands in for the system's handler of web addresses in the reader tests' prefix: appends the
// address it is asked to open to the file named first, one a line, and opens nothing.
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  FILE* log = std::fopen(argv[1], "ab");
  if (!log) return 1;
  std::fprintf(log, "%s\n", argv[2]);
  std::fclose(log);
  return 0;
}
