/* Loaded with LD_PRELOAD: time() answers FW_FAKE_TIME (seconds since the epoch) when it is
 * set, so that a program seeding from the time lays out the same game on every run. */
#include <stdlib.h>
#include <time.h>

time_t
time(time_t* result)
{
	const char* fixed = getenv("FW_FAKE_TIME");
	char* end = NULL;
	long long seconds = fixed != NULL ? strtoll(fixed, &end, 10) : 0;
	time_t now = (time_t)seconds;
	if (fixed == NULL || end == fixed || *end != '\0') {
		struct timespec ts;
		clock_gettime(CLOCK_REALTIME, &ts);
		now = ts.tv_sec;
	}
	if (result != NULL)
		*result = now;
	return now;
}
