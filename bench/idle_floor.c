/* The floor of an idle menu with a software blink: wakes four times a
 * second and writes 56 bytes to the terminal (a blink toggle's size), and
 * does nothing else. What it costs is the timer wake-up, one write and the
 * pseudo-terminal; a program that blinks cannot cost less. */
#define _POSIX_C_SOURCE 200809L
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(void) {
  /* Two toggles of 56 bytes each: a cursor move, a colour, a row of cells. */
  static const char on[] = "\033[12;30H\033[93;44m  Program 27 on blink  \033[39;49m\033[0m.....";
  static const char off[] = "\033[12;30H\033[34;44m  Program 27 on blink  \033[39;49m\033[0m.....";
  const size_t length = 56;
  struct timespec next;
  int phase = 0;
  if (sizeof on - 1 < length || sizeof off - 1 < length) return 1;
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    next.tv_nsec += 250000000L;
    if (next.tv_nsec >= 1000000000L) {
      next.tv_nsec -= 1000000000L;
      next.tv_sec += 1;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    if (write(STDOUT_FILENO, phase ? on : off, length) < 0) return 0;
    phase = !phase;
  }
}
