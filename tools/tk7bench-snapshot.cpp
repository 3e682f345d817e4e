#include <cstdio>

// Not built yet: the foundation issue builds the snapshot tool.
int main() {
  std::fprintf(stderr, "tk7bench-snapshot: not built yet\n");
  return 2;
}
