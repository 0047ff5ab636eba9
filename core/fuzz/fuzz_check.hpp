#pragma once
// The fuzz targets' invariant check: a broken invariant stops the run as a
// crash, which libFuzzer saves as a finding.

namespace orlumi::fuzzing {

inline void check(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

}  // namespace orlumi::fuzzing
