// The end of the application with windows that have only just gone, on every backend.
#include <Application.h>
#include <Headless.h>
#include <Window.h>

#include "../platform/backend/Backend.h"

#include <gtest/gtest.h>

#include "BackendTest.h"

namespace test = platform::test;

namespace {

class BackendEnd : public fwtest::BackendTest {};

// A window that quits right before the application ends leaves its SDL window to the
// backend's next turn, which never comes: the end destroys it, touching nothing freed
// (the address sanitizer run sees it). The main thread takes no turn after the quits.
TEST_P(BackendEnd, EndsWithTheWindowsThatHaveJustGone)
{
	BApplication app("application/x-vnd.fieldwarden-test");
	ASSERT_EQ(test::running_backend(), GetParam().backend);
	for (int i = 0; i < 3; i++) {
		BWindow* window = new BWindow(BRect(10, 10, 60, 40), "Gone", B_TITLED_WINDOW, 0);
		window->Show();
	}
	// The main thread makes the SDL windows.
	platform::backend().pump(0);
	for (int32 i = app.CountWindows() - 1; i >= 1; i--) {
		BWindow* window = app.WindowAt(i);
		ASSERT_TRUE(window->Lock());
		window->Quit();
	}
	test::settle_threads();
	EXPECT_EQ(app.CountWindows(), 1);
	BWindow* last = app.WindowAt(0);
	ASSERT_TRUE(last->Lock());
	last->Quit();
	test::settle_threads();
}

} // namespace

FW_CONTRACT_SUITE(BackendEnd);
