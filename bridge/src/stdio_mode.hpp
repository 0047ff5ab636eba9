#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "orlumi/ai/service_addresses.hpp"

namespace orlumi::bridge {

/// Serves requests read line by line from `in`, writing one JSON line per
/// answer, channel message and event to `out`; returns at the end of input
/// once every task has answered. The AI commands reach their services at
/// `ai_services`.
int run_stdio(std::istream& in, std::ostream& out, const std::vector<std::string>& launch_arguments,
              const ai::ServiceAddresses& ai_services = {});

}  // namespace orlumi::bridge
