#include "orlumi/commands/task_pool.hpp"

namespace orlumi::commands {

TaskPool::~TaskPool() {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle_changed.wait(lock, [this] { return m_queue.empty() && m_running == 0; });
    m_stopping = true;
  }
  m_wake.notify_all();
  for (std::thread& worker : m_workers) {
    worker.join();
  }
}

void TaskPool::spawn(std::function<void()> task) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_queue.push_back(std::move(task));
  if (m_idle >= m_queue.size()) {
    lock.unlock();
    m_wake.notify_one();
    return;
  }
  m_workers.emplace_back([this] { work(); });
}

void TaskPool::wait_idle() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_idle_changed.wait(lock, [this] { return m_queue.empty() && m_running == 0; });
}

void TaskPool::work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    ++m_idle;
    m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
    --m_idle;
    if (m_queue.empty()) {
      return;  // stopping, and nothing left to run
    }
    std::function<void()> task = std::move(m_queue.front());
    m_queue.pop_front();
    ++m_running;
    lock.unlock();
    try {
      task();  // the dispatcher's tasks answer their own failures
    } catch (...) {
      // A task that still throws has nobody left to tell; the worker lives on.
    }
    task = nullptr;
    lock.lock();
    --m_running;
    m_idle_changed.notify_all();
  }
}

}  // namespace orlumi::commands
