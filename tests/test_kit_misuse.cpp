// A caller that breaks the kits' contract is stopped at once, with a message that names the
// misuse; the game never does any of these.
#include <Looper.h>
#include <OS.h>
#include <Picture.h>
#include <View.h>

#include "../platform/backend/Backend.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>

namespace {

// Each row of a table pairs a call that breaks a kit rule with a pattern for the message it must
// print. The single test runs every row in a child process of its own and passes only if that
// child dies with the message on standard error. So no state carries over from one row to the
// next, and the views and loopers a row allocates are not deleted.
BView*
make_view()
{
	return new BView(BRect(0, 0, 9, 9), "view", B_FOLLOW_NONE, B_WILL_DRAW);
}

// Returns with the lock still held, so the looper's last locker is a thread other than the caller.
int32
lock_and_end(void* looper)
{
	static_cast<BLooper*>(looper)->Lock();
	return 0;
}

struct Misuse {
	const char* name;
	std::function<void()> call;
	// A regular expression, hence the escaped parentheses; the test puts the common prefix before
	// it.
	const char* says; // what standard error must show
};

const Misuse kMisuses[] = {
	{"unlock of a looper nobody locked", [] { (new BLooper("free"))->Unlock(); },
	 "Unlock\\(\\) by a thread that does not hold the lock"},
	{"unlock of a looper another thread holds",
	 [] {
		 BLooper* looper = new BLooper("held");
		 thread_id other = spawn_thread(lock_and_end, "locker", B_NORMAL_PRIORITY, looper);
		 resume_thread(other);
		 status_t ignored;
		 // Without this wait, Unlock() could run before the other thread has locked, repeating the
		 // row above.
		 wait_for_thread(other, &ignored);
		 looper->Unlock();
	 },
	 "Unlock\\(\\) by a thread that does not hold the lock"},
	{"a second parent",
	 [] {
		 BView* child = make_view();
		 make_view()->AddChild(child);
		 make_view()->AddChild(child);
	 },
	 "AddChild\\(\\) of a view that already has a parent"},
	{"a view added to its own child",
	 [] {
		 BView* parent = make_view();
		 BView* child = make_view();
		 parent->AddChild(child);
		 child->AddChild(parent);
	 },
	 "AddChild\\(\\) of a view to itself or to one of its children"},
	{"a view added to itself",
	 [] {
		 BView* view = make_view();
		 view->AddChild(view);
	 },
	 "AddChild\\(\\) of a view to itself"},
	{"no view", [] { make_view()->AddChild(nullptr); }, "AddChild\\(NULL\\)"},
	{"a picture replayed into itself",
	 [] {
		 BView* view = make_view();
		 BPicture picture;
		 view->BeginPicture(&picture);
		 view->StrokeLine(BPoint(0, 0), BPoint(5, 5));
		 view->DrawPicture(&picture);
	 },
	 "DrawPicture\\(\\) of the picture being recorded"},
	{"a backend chosen once it runs",
	 [] {
		 // Starts the backend first, so that the selection below comes too late.
		 platform::backend();
		 platform::select_backend("headless");
	 },
	 "select_backend\\(\\) after the backend started"},
};

// An abort is what is expected here: it leaves no core file behind.
void
call_without_core(const Misuse& misuse)
{
	// Lowers the limit in the dying child only, as EXPECT_DEATH runs its statement there.
	rlimit none{0, 0};
	setrlimit(RLIMIT_CORE, &none);
	misuse.call();
}

TEST(KitMisuseDeathTest, StopsTheProgramWithAMessageNamingTheMisuse)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	for (const Misuse& misuse : kMisuses) {
		EXPECT_DEATH(call_without_core(misuse),
					 std::string("Fieldwarden kit misuse: .*") + misuse.says)
			<< misuse.name;
	}
}

} // namespace
