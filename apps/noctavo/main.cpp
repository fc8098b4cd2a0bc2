#include <cstdio>

int main() {
  std::puts("noctavo: not built yet");
  return 2;
}
