// How long curses waits after Esc to tell a lone Esc from the first byte of
// a key sequence. Over a remote login the bytes of one key can arrive tens
// of milliseconds apart, so the wait is longer there.
#pragma once

namespace kestrilon {

inline constexpr int kLocalEscapeDelayMs = 25;
inline constexpr int kRemoteEscapeDelayMs = 100;

// The delay in milliseconds: ESCDELAY when it is a whole number of
// milliseconds (0 to 10000, digits only), else 100 on a remote login
// (SSH_CONNECTION or SSH_TTY set and not empty), else 25. Each argument is
// the environment variable's value, or null when it is not set.
int EscapeDelayMs(const char* escdelay, const char* ssh_connection, const char* ssh_tty);

}  // namespace kestrilon
