// The escape delay: ESCDELAY when valid, else longer over a remote login.
#include <gtest/gtest.h>

#include "host/common/escape_delay.h"

namespace kestrilon {
namespace {

TEST(EscapeDelayMs, TakesAValidSettingElseTheLoginsDefault) {
  const struct {
    const char* escdelay;
    const char* ssh_connection;
    const char* ssh_tty;
    int delay_ms;
  } kCases[] = {
      {nullptr, nullptr, nullptr, 25},
      {nullptr, "10.0.0.1 5022 10.0.0.2 22", nullptr, 100},
      {nullptr, nullptr, "/dev/pts/3", 100},
      {nullptr, "", "", 25},  // set but empty: not a remote login
      {"40", nullptr, nullptr, 40},
      {"40", "10.0.0.1 5022 10.0.0.2 22", "/dev/pts/3", 40},  // the setting overrides both
      {"0", nullptr, nullptr, 0},
      {"10000", nullptr, nullptr, 10000},
      // Invalid settings are ignored.
      {"abc", nullptr, nullptr, 25},
      {"-5", nullptr, nullptr, 25},
      {"-5", nullptr, "/dev/pts/3", 100},
      {"", nullptr, nullptr, 25},
      {"10ms", nullptr, nullptr, 25},
      {" 7", nullptr, nullptr, 25},
      {"+7", nullptr, nullptr, 25},
      {"10001", nullptr, nullptr, 25},
      {"99999999999999999999", nullptr, nullptr, 25},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(EscapeDelayMs(c.escdelay, c.ssh_connection, c.ssh_tty), c.delay_ms)
        << "ESCDELAY=" << (c.escdelay ? c.escdelay : "(unset)") << " SSH_CONNECTION="
        << (c.ssh_connection ? c.ssh_connection : "(unset)") << " SSH_TTY=" << (c.ssh_tty ? c.ssh_tty : "(unset)");
  }
}

}  // namespace
}  // namespace kestrilon
