#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace orlumi::bridge {

/// Serves requests read line by line from `in`, writing one JSON line per
/// answer, channel message and event to `out`; returns at the end of input
/// once every task has answered.
int run_stdio(std::istream& in, std::ostream& out, const std::vector<std::string>& launch_arguments);

}  // namespace orlumi::bridge
