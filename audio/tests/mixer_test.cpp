/*
 * Mixes three sinks of five, three and one samples through two calls on one buffer, checking the
 * clamped sums and how far each sink has been read.
 */
#include "orlumi/audio/mixer.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orlumi::audio {

TEST(MixSinks, SumsClampsAndAdvancesEachSink) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Sink> sinks;
  sinks.push_back({{0.5F, 0.5F, 0.5F, 0.5F, 0.5F}, 0});
  sinks.push_back({{0.25F, 0.75F, -2.0F}, 0});
  sinks.push_back({{nan}, 0});

  std::vector<float> out(4, 9.0F);
  mix_sinks(sinks, out);
  EXPECT_EQ(out, (std::vector<float>{0.0F, 1.0F, -1.0F, 0.5F}));  // NaN in a sum is silence
  EXPECT_EQ(sinks[0].position, 4U);
  EXPECT_FALSE(sinks[0].finished());
  EXPECT_TRUE(sinks[1].finished());
  EXPECT_TRUE(sinks[2].finished());

  // One sample, 0.5, is left in the first sink; the remainder must be overwritten with zeros.
  mix_sinks(sinks, out);
  EXPECT_EQ(out, (std::vector<float>{0.5F, 0.0F, 0.0F, 0.0F}));
  EXPECT_TRUE(sinks[0].finished());
}

}  // namespace orlumi::audio
