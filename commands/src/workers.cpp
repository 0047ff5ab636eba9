/*
 * Lends the runtime's blocking pool to the workspace library; the job starter keeps a reference,
 * so the runtime must outlive it.
 */
#include "workers.hpp"

#include <algorithm>
#include <thread>

namespace orlumi::commands {

workspace::Workers workers_of(Runtime& runtime) {
  // May be 0 when the count is unknown; the test below then gives no helpers and keeps cores - 1
  // from wrapping.
  const std::size_t cores = std::thread::hardware_concurrency();
  return {[&runtime](std::function<void()> job) { runtime.blocking.spawn(std::move(job)); },
          cores > 1 ? std::min<std::size_t>(cores - 1, 7) : 0};
}

}  // namespace orlumi::commands
