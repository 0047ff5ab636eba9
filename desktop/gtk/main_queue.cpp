/*
 * Queues closures under a mutex and drains them in batches from a single pending GLib idle source.
 */
#include "main_queue.hpp"

#include <glib.h>

namespace orlumi::desktop {

void MainQueue::post(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_work.push_back(std::move(work));
  if (!m_scheduled) {
    m_scheduled = true;
    g_idle_add_full(G_PRIORITY_DEFAULT, &MainQueue::drain, this, nullptr);
  }
}

int MainQueue::drain(void* self) {
  auto* queue = static_cast<MainQueue*>(self);
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(queue->m_mutex);
    // The batch runs outside the lock, so work may itself call post, which then schedules a fresh
    // drain.
    batch.swap(queue->m_work);
    queue->m_scheduled = false;
  }
  for (auto& work : batch) {
    work();
  }
  return G_SOURCE_REMOVE;
}

}  // namespace orlumi::desktop
