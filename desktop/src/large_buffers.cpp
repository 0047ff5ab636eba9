/*
 * Asks the C library's allocator to raise its mapping and trimming thresholds to 1 GiB.
 */
#include "orlumi/desktop/large_buffers.hpp"

#include <malloc.h>

namespace orlumi::desktop {

void reuse_large_buffers() {
  constexpr int kOneGibibyte = 1 << 30;
  mallopt(M_MMAP_THRESHOLD, kOneGibibyte);
  mallopt(M_TRIM_THRESHOLD, kOneGibibyte);
}

}  // namespace orlumi::desktop
