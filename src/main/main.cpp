#include <cstdio>

// The command line arrives with the start-up work; until then the program
// only says that it cannot diff yet.
int main() {
  std::fputs("veltrane: not built yet\n", stderr);
  return 2;
}
