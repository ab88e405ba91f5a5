#include "app/lib/app.h"

#include <cstdio>

namespace wm {

int RunApp(int, char**) {
  std::puts("wardmatch");
  return 0;
}

}  // namespace wm
