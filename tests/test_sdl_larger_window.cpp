// A window that the window system makes larger than its content (a window manager that ignores
// the size hints), on SDL's framebuffer canvas: a dialog shows its content in the middle with
// the view colour around it and takes clicks there; a window with a menu bar keeps its
// content at the top-left. Read back as the display pixels the SDL window presented.
#include <Application.h>
#include <Headless.h>
#include <MenuBar.h>
#include <View.h>
#include <Window.h>

#include "../platform/backend/sdl/SdlTesting.h"
#include "../platform/interface/WindowImpl.h"
#include "../platform/testing/TestDriver.h"

#include <gtest/gtest.h>

#include "BackendTest.h"

#include <SDL.h>

#include <atomic>
#include <string>
#include <vector>

namespace test = platform::test;

namespace {

// The SDL backends of the contract on SDL's offscreen driver (at each scale).
std::vector<test::ContractBackend>
SdlBackends()
{
	std::vector<test::ContractBackend> list;
	for (const auto& backend : test::contract_backends()) {
		if (std::string(backend.backend) == "sdl")
			list.push_back(backend);
	}
	return list;
}

class Spot : public BView {
public:
	explicit Spot(BRect frame) : BView(frame, "spot", B_FOLLOW_NONE, B_WILL_DRAW)
	{
		SetViewColor(255, 0, 0);
	}
	void MouseDown(BPoint where) override
	{
		fX = int(where.x);
		fY = int(where.y);
	}
	std::atomic<int> fX{-1};
	std::atomic<int> fY{-1};
};

class SdlLargerWindow : public fwtest::BackendTest {
protected:
	BApplication fApp{"application/x-vnd.fieldwarden-test"};
};

uint32_t
Shown(SDL_Window* window, int x, int y)
{
	uint32_t rgb = 0xFFFFFFFF;
	int w = 0, h = 0;
	test::sdl_shown(window, x, y, &rgb, &w, &h);
	return rgb;
}

void
Press(SDL_Window* window, int x, int y)
{
	for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
		SDL_Event event{};
		event.type = type;
		event.button.windowID = SDL_GetWindowID(window);
		event.button.button = SDL_BUTTON_LEFT;
		event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
		event.button.clicks = 1;
		event.button.x = x;
		event.button.y = y;
		SDL_PushEvent(&event);
		test::settle();
	}
}

TEST_P(SdlLargerWindow, ADialogShowsItsContentInTheMiddleAndAMainWindowAtTheTopLeft)
{
	constexpr int kW = 60, kH = 40;             // the content, in window pixels
	constexpr int kLargeW = 300, kLargeH = 200; // the window system's size, in display pixels
	for (bool menuBar : {false, true}) {
		SCOPED_TRACE(menuBar ? "a window with a menu bar" : "a dialog");
		BWindow* window = new BWindow(BRect(50, 50, 50 + kW - 1, 50 + kH - 1), "Larger",
									  B_TITLED_WINDOW, B_NOT_RESIZABLE);
		auto* spot = new Spot(BRect(0, 20, kW - 1, kH - 1));
		window->Lock();
		if (menuBar)
			window->AddChild(new BMenuBar(BRect(0, 0, 0, 0), "Bar"));
		window->AddChild(spot);
		window->Show();
		window->Unlock();
		test::settle();
		platform::Backend& sdl = test::watched_inner();
		int scale = platform::sdl::testing::scale(sdl);
		SDL_Window* shown =
			platform::sdl::testing::window_of(sdl, platform::WindowImpl::of(window));
		ASSERT_NE(shown, nullptr);
		SDL_SetWindowSize(shown, kLargeW, kLargeH);
		test::settle();

		int left = menuBar ? 0 : (kLargeW - kW * scale) / 2;
		int top = menuBar ? 0 : (kLargeH - kH * scale) / 2;
		uint32_t fill = platform::WindowImpl::of(window)->view_color() & 0xFFFFFF;
		EXPECT_EQ(Shown(shown, left + 10 * scale, top + 30 * scale), 0xFF0000u);
		EXPECT_EQ(Shown(shown, left + kW * scale, top + 30 * scale), fill);
		EXPECT_EQ(Shown(shown, kLargeW - 1, kLargeH - 1), fill);
		if (!menuBar) {
			EXPECT_EQ(Shown(shown, left - 1, top + 30 * scale), fill);
			EXPECT_EQ(Shown(shown, left + 10 * scale, top - 1), fill);
		}
		Press(shown, left + 10 * scale, top + 30 * scale);
		EXPECT_EQ(spot->fX.load(), 10);
		EXPECT_EQ(spot->fY.load(), 10);
		window->Lock();
		window->Quit();
		test::settle();
	}
}

INSTANTIATE_TEST_SUITE_P(Backends, SdlLargerWindow, ::testing::ValuesIn(SdlBackends()),
						 fwtest::BackendName);

} // namespace
