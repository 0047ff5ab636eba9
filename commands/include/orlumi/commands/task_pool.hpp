#pragma once
// Worker threads for the commands that run as tasks. The pool grows by one
// thread whenever a task arrives and no worker is idle, so a slow task never
// holds up another; idle workers wait for the next task.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orlumi::commands {

class TaskPool {
 public:
  TaskPool() = default;
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;
  /// Runs every task already handed over to its end, then joins the workers.
  ~TaskPool();

  /// Hands a task to an idle worker, or to a new one. Never blocks on other tasks.
  void spawn(std::function<void()> task);

  /// Blocks until no task is queued or running.
  void wait_idle();

 private:
  void work();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle_changed;
  std::deque<std::function<void()>> m_queue;
  std::vector<std::thread> m_workers;
  std::size_t m_idle = 0;
  std::size_t m_running = 0;
  bool m_stopping = false;
};

}  // namespace orlumi::commands
