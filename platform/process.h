// Child processes: the game runner starts one at a time and polls it once per frame.
#pragma once

#include <cstdint>

namespace platform {

// A started child: the process handle on Windows, the process id elsewhere.
struct Child {
  std::intptr_t native = 0;
};

// Lets go of a child without waiting for it or stopping it.
void release_child(Child child);

}  // namespace platform
