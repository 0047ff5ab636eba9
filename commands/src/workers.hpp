#pragma once
// The workers that the listing and the search read notes on: jobs on the
// runtime's pool for blocking work, one fewer than the processor has cores
// (the calling thread works too), at most seven.

#include "orlumi/commands/dispatcher.hpp"
#include "orlumi/workspace/workers.hpp"

namespace orlumi::commands {

workspace::Workers workers_of(Runtime& runtime);

}  // namespace orlumi::commands
