/* Prints the monotonic clock in nanoseconds: the clock the game stamps its
 * frame report with, so a script can time the game against it. The wall
 * clock (date +%s%N) may jump while a measurement runs. */
#include <stdio.h>
#include <time.h>

int main(void) {
  struct timespec ts;
  if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 1;
  printf("%lld\n", (long long)ts.tv_sec * 1000000000LL + (long long)ts.tv_nsec);
  return 0;
}
