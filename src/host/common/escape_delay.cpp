#include "host/common/escape_delay.h"

namespace kestrilon {
namespace {

constexpr int kLongestEscapeDelayMs = 10'000;

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// The value as milliseconds, or -1 when it is not digits alone or too long
// a wait ("abc", "-5", "10ms", " 7").
int ParseMilliseconds(const char* value) {
  if (!Set(value)) return -1;
  int result = 0;
  for (const char* digit = value; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return -1;
    result = result * 10 + (*digit - '0');
    if (result > kLongestEscapeDelayMs) return -1;
  }
  return result;
}

}  // namespace

int EscapeDelayMs(const char* escdelay, const char* ssh_connection, const char* ssh_tty) {
  const int chosen = ParseMilliseconds(escdelay);
  if (chosen >= 0) return chosen;
  return Set(ssh_connection) || Set(ssh_tty) ? kRemoteEscapeDelayMs : kLocalEscapeDelayMs;
}

}  // namespace kestrilon
