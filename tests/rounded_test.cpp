// Rounded agrees with std::llround (halves away from zero) where the
// program's roundings fall and at the awkward doubles: halves, the double
// just below one half, negatives, and values past 2^52.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/rounded.h"

namespace kestrilon {
namespace {

TEST(Rounded, AgreesWithLlround) {
  const double just_below_half = std::nextafter(0.5, 0.0);
  // clang-format off
  const double cases[] = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, just_below_half, -just_below_half,
                          0.49999999999999994, 1.4999999999999998, 4503599627370495.5, 4503599627370497.0,
                          -4503599627370497.0, 9007199254740993.0, 1e15 + 0.5, 32767.0 * 0.99999,
                          -32767.0, 44100.0 * 0.00025, 1717.0 * 44100.0 / 1e6};
  // clang-format on
  for (double value : cases) EXPECT_EQ(Rounded(value), std::llround(value)) << value;
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> spread(-1e7, 1e7);
  for (int i = 0; i < 100000; ++i) {
    const double value = std::round(spread(random) * 2.0) / 2.0 + (i % 3 == 0 ? 0.0 : spread(random) * 1e-9);
    ASSERT_EQ(Rounded(value), std::llround(value)) << value;
  }
}

}  // namespace
}  // namespace kestrilon
