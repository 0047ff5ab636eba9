#include "orlumi/commands/task_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>

namespace orlumi::commands {

TEST(TaskPool, ASlowTaskNeverHoldsUpAnother) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::latch waiting(8);
  TaskPool pool;  // declared last: it finishes its tasks before what they use goes away
  for (int i = 0; i < 8; ++i) {
    pool.spawn([&] {
      waiting.count_down();
      released.wait();
    });
  }
  waiting.wait();  // eight tasks blocked at once: each got its own worker
  std::promise<void> quick;
  pool.spawn([&] { quick.set_value(); });
  quick.get_future().wait();
  release.set_value();
}

TEST(TaskPool, DestructionRunsEveryTaskHandedOver) {
  std::atomic<int> ran = 0;
  {
    TaskPool pool;
    for (int i = 0; i < 100; ++i) {
      pool.spawn([&] { ++ran; });
    }
  }
  EXPECT_EQ(ran.load(), 100);
}

TEST(TaskPool, AThrowingTaskLeavesTheWorkerAlive) {
  std::promise<void> after;
  TaskPool pool;
  pool.spawn([] { throw std::runtime_error("x"); });
  pool.wait_idle();
  pool.spawn([&] { after.set_value(); });
  after.get_future().wait();
}

}  // namespace orlumi::commands
