// Rounded rounds as std::llround should (halves away from zero), at the
// awkward doubles (halves, the double just below one half, negatives,
// values past 2^52) and over many values near halves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "platform/rounded.h"

namespace kestrilon {
namespace {

TEST(Rounded, AgreesWithLlround) {
  const double just_below_half = std::nextafter(0.5, 0.0);  // 0.49999999999999994
  // Written out rather than compared with std::llround: MinGW's llround
  // adds one half and takes the floor, which rounds this double up to 1.
  // clang-format off
  const struct { double value; std::int64_t rounded; } cases[] = {
      {0.0, 0}, {-0.0, 0}, {0.5, 1}, {-0.5, -1}, {1.5, 2}, {-1.5, -2}, {2.5, 3}, {-2.5, -3},
      {just_below_half, 0}, {-just_below_half, 0}, {1.4999999999999998, 1}, {-1.4999999999999998, -1},
      {4503599627370495.5, 4503599627370496}, {-4503599627370495.5, -4503599627370496},
      {9007199254740993.0, 9007199254740992}, {1e15 + 0.5, 1000000000000001},
      {32767.0 * 0.99999, 32767}, {-32767.0, -32767}, {44100.0 * 0.00025, 11}, {1717.0 * 44100.0 / 1e6, 76}};
  // clang-format on
  for (const auto& [value, rounded] : cases) EXPECT_EQ(Rounded(value), rounded) << value;
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> spread(-1e7, 1e7);
  for (int i = 0; i < 100000; ++i) {
    const double value = std::round(spread(random) * 2.0) / 2.0 + (i % 3 == 0 ? 0.0 : spread(random) * 1e-9);
    ASSERT_EQ(Rounded(value), std::llround(value)) << value;
  }
}

}  // namespace
}  // namespace kestrilon
