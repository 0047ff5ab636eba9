/*
 * Checks when a lock guard poisons the state it protects: an exception that leaves the guard's
 * scope does, one handled while the guard lives does not. Once poisoned, lock() yields an empty
 * result instead of a guard.
 */
#include "orlumi/core/poisonable.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace orlumi {

TEST(Poisonable, ExceptionLeavingTheCriticalSectionPoisonsForGood) {
  Poisonable<std::string> state("kept");
  EXPECT_THROW(
      {
        auto guard = state.lock();
        ASSERT_TRUE(guard);
        **guard = "changed";
        throw std::runtime_error("holder failed");
      },
      std::runtime_error);
  EXPECT_TRUE(state.is_poisoned());
  // Asked twice, since a refused lock must not clear the poison.
  EXPECT_FALSE(state.lock());
  EXPECT_FALSE(state.lock());
}

TEST(Poisonable, ExceptionCaughtInsideDoesNotPoison) {
  Poisonable<int> state(1);
  {
    auto guard = state.lock();
    try {
      throw std::runtime_error("handled");
    } catch (const std::runtime_error&) {
    }
    **guard = 2;
  }
  auto guard = state.lock();
  ASSERT_TRUE(guard);
  EXPECT_EQ(**guard, 2);
}

TEST(Poisonable, GuardCreatedDuringUnwindingOnlyPoisonsForItsOwnFailure) {
  Poisonable<int> state(0);
  struct Cleanup {
    Poisonable<int>& state;
    ~Cleanup() {
      auto guard = state.lock();  // taken while an exception unwinds, released normally
      **guard = 7;
    }
  };
  try {
    // The throw destroys cleanup during unwinding, so its guard lives wholly while another
    // exception is in flight. Merely asking whether an exception is active would poison here.
    Cleanup cleanup{state};
    throw std::runtime_error("outer");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(state.is_poisoned());
}

}  // namespace orlumi
