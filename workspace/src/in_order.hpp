#pragma once
// Work on many items, done in parallel and taken in order: the walks read
// every note, which is slow one after another, but their results count in the
// walk's order (the search stops at its 200th hit in that order).

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <latch>
#include <mutex>
#include <optional>
#include <vector>

#include "orlumi/workspace/workers.hpp"

namespace orlumi::workspace::detail {

/// Calls `produce(i)` for the items i = 0..count-1 on the workers and on the
/// calling thread, and `take(i, result)` on the calling thread in the order of
/// i. Once `take` answers false, no further item is started and none is taken.
/// Returns when every job has finished; an exception from `produce` reaches the
/// caller when its item's turn comes.
template <typename Result, typename Produce, typename Take>
void produce_in_order(std::size_t count, const Workers& workers, Produce produce, Take take) {
  struct Slot {
    std::optional<Result> result;
    std::exception_ptr failure;
    bool ready = false;
  };
  std::vector<Slot> slots(count);
  std::mutex mutex;
  std::condition_variable filled;
  std::size_t next = 0;  // the next item to start, under `mutex`
  bool stopped = false;  // under `mutex`

  // Starts the next item and fills its slot; false when none is left.
  const auto work_once = [&]() {
    std::size_t item = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (stopped || next >= count) {
        return false;
      }
      item = next++;
    }
    Slot done;
    try {
      done.result.emplace(produce(item));
    } catch (...) {
      done.failure = std::current_exception();
    }
    done.ready = true;
    std::lock_guard<std::mutex> lock(mutex);
    slots[item] = std::move(done);
    filled.notify_all();
    return true;
  };

  const std::size_t jobs = workers.spawn ? std::min(workers.count, count) : 0;
  std::latch finished(static_cast<std::ptrdiff_t>(jobs));
  std::size_t started = 0;
  for (; started < jobs; ++started) {
    try {
      workers.spawn([&]() {
        while (work_once()) {
        }
        finished.count_down();  // the job's last touch of this frame
      });
    } catch (...) {
      break;  // no thread to be had: the calling thread does the rest
    }
  }
  finished.count_down(static_cast<std::ptrdiff_t>(jobs - started));
  // Stops the jobs and waits for them however this function is left.
  struct Join {
    std::mutex& mutex;
    bool& stopped;
    std::latch& finished;
    ~Join() {
      {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
      }
      finished.wait();
    }
  } join{mutex, stopped, finished};

  for (std::size_t item = 0; item < count; ++item) {
    std::unique_lock<std::mutex> lock(mutex);
    while (!slots[item].ready) {
      // Help rather than wait while items are left to start.
      lock.unlock();
      const bool worked = work_once();
      lock.lock();
      if (!worked) {
        filled.wait(lock, [&] { return slots[item].ready; });
      }
    }
    Slot slot = std::move(slots[item]);
    lock.unlock();
    if (slot.failure) {
      std::rethrow_exception(slot.failure);
    }
    if (!take(item, std::move(*slot.result))) {
      return;
    }
  }
}

}  // namespace orlumi::workspace::detail
