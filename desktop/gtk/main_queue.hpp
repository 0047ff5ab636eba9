#pragma once
// Work handed to the GTK main thread from any thread, run in the order handed over.

#include <deque>
#include <functional>
#include <mutex>

namespace orlumi::desktop {

class MainQueue {
 public:
  /// Runs `work` on the main thread after everything posted before it.
  void post(std::function<void()> work);

 private:
  static int drain(void* self);

  std::mutex m_mutex;
  std::deque<std::function<void()>> m_work;
  bool m_scheduled = false;
};

}  // namespace orlumi::desktop
