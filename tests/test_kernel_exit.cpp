// The kernel's thread state outlives the main thread's own objects: code that runs in the
// exit handlers (a static object saving as the program ends) may still sleep and lock.
#include <OS.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void
sleep_at_exit()
{
	snooze(1);
	_exit(find_thread(nullptr) > 0 ? 0 : 2);
}

// Without its fix the handler read the record that the thread's destructors had freed:
// the sanitizer builds stop on it, others read freed memory unseen.
TEST(KernelExitDeathTest, AnExitHandlerSleepsOnTheMainThread)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			find_thread(nullptr); // the main thread's record exists before the exit
			std::atexit(sleep_at_exit);
			std::exit(1);
		},
		testing::ExitedWithCode(0), "");
}

} // namespace
