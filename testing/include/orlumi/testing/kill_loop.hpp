#pragma once
// Test support: kills a process that writes files at random moments, again
// and again, so a test can check that no moment leaves a torn file behind.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace orlumi::testing_support {

/// Runs `work` in a forked child, which ends when `work` returns (or throws).
/// The child never returns into the test.
pid_t fork_child(const std::function<void()>& work);

/// Runs `work` in a forked child (which may change what only it should: its
/// user, its mounts, its limits) and returns the text it returned; empty
/// when the child failed before returning one.
std::string text_from_child(const std::function<std::string()>& work);

/// `rounds` times: starts a process with `start`, kills it with SIGKILL after
/// a random delay of at most `longest`, reaps it and calls `check`, which
/// looks at what the process left. The delays come from a fixed seed.
void kill_at_random_moments(int rounds, std::chrono::microseconds longest, const std::function<pid_t()>& start,
                            const std::function<void()>& check);

}  // namespace orlumi::testing_support
