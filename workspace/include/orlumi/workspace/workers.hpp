#pragma once
// Threads that the listing and the search may read notes on: the program's
// pool for blocking work, handed in by the commands. With none, everything
// runs on the calling thread.

#include <cstddef>
#include <functional>

namespace orlumi::workspace {

/// Runs one job on another thread, without waiting for it.
using SpawnJob = std::function<void(std::function<void()>)>;

struct Workers {
  SpawnJob spawn;         ///< empty: no other thread
  std::size_t count = 0;  ///< how many jobs to start besides the calling thread
};

}  // namespace orlumi::workspace
