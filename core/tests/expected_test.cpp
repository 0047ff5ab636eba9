#include "orlumi/core/expected.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orlumi {
namespace {

struct Failure {
  int code = 0;
};

// An error type that the enclosing function's error is made from.
struct Report {
  explicit Report(Failure failure) : text("failure " + std::to_string(failure.code)) {}
  std::string text;
};

Expected<int, Failure> half(int n) {
  if (n % 2 != 0) {
    return unexpected(Failure{n});
  }
  return n / 2;
}

Expected<void, Failure> check_positive(int n) {
  if (n <= 0) {
    return unexpected(Failure{n});
  }
  return {};
}

// Halves twice, after checking; every step's failure passes up as a Report.
Expected<int, Report> quarter(int n, int* steps) {
  ORLUMI_TRY_VOID(check_positive(n));
  ++*steps;
  ORLUMI_TRY(once, half(n));
  ++*steps;
  ORLUMI_TRY(twice, half(once));
  ++*steps;
  return twice;
}

TEST(Expected, TryPassesTheValueOnAndTheFirstFailureUp) {
  struct Case {
    int n;
    int steps;
    const char* outcome;
  };
  for (const Case c : {Case{12, 3, "3"}, Case{6, 2, "failure 3"}, Case{5, 1, "failure 5"}, Case{-4, 0, "failure -4"}}) {
    int steps = 0;
    const auto result = quarter(c.n, &steps);
    EXPECT_EQ(result ? std::to_string(*result) : result.error().text, c.outcome) << c.n;
    EXPECT_EQ(steps, c.steps) << c.n;
  }
}

}  // namespace
}  // namespace orlumi
