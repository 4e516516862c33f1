// Rounding to the nearest integer, halves away from zero, as std::llround
// does, without libm: these few roundings were the program's only use of
// it, and not loading it saves about 300 KB of resident memory in every run.
#pragma once

#include <cstdint>

namespace kestrilon {

// Exact for every `value` whose rounded result fits in 64 bits: below 2^52
// the integer part is exact and so is the difference to it; above, every
// double is an integer already.
constexpr std::int64_t Rounded(double value) {
  const auto whole = static_cast<std::int64_t>(value);  // toward zero
  const double part = value - static_cast<double>(whole);
  if (part >= 0.5) return whole + 1;
  if (part <= -0.5) return whole - 1;
  return whole;
}

}  // namespace kestrilon
