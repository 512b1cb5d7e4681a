// Benchmarks of the desktop backend (the browser's): what a change costs from a window's
// surface to the page's screen, composed with the other windows, scaled and presented, in CPU
// time (presents are paced to the display's frames). Run alone (--benchmark_filter=Desktop): a
// process has one backend, and these need the desktop.
#include "../platform/backend/Backend.h"
#include "../platform/backend/desktop/Screen.h"

#include <Application.h>
#include <View.h>
#include <Window.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

using platform::desktop::Input;

// The page's side of the seam, minus the canvas: it only reads what it is handed.
class CountingScreen final : public platform::desktop::Screen {
public:
	void present(const uint8_t* rgba, int stride, int x, int y, int width, int height) override
	{
		fPixels += int64_t(width) * height;
		fLast = rgba[size_t(y) * size_t(stride) + size_t(x) * 4];
	}
	int64_t fPixels = 0;
	uint8_t fLast = 0;
};

CountingScreen gScreen;

// The usable area 1920 x 1080 with the frame of a window that fills it, at `scale`.
void
resize(int scale)
{
	Input input;
	input.kind = Input::Resize;
	input.width = 1922 * scale;
	input.height = 1101 * scale;
	input.scale = scale;
	platform::desktop::push(input);
}

// The Beginner window's size (a board of 8 x 8 and its panel), with a second window behind it.
class Desk {
public:
	Desk()
	{
		static BApplication* app = [] {
			platform::desktop::attach(&gScreen, 1922, 1101, 1);
			setenv("FIELDWARDEN_BACKEND", "desktop", 0);
			return new BApplication("application/x-vnd.fieldwarden-bench");
		}();
		(void)app;
		fBehind = Open(BRect(40, 40, 539, 359));
		fWindow = Open(BRect(100, 100, 100 + 151, 100 + 194));
		fView = fWindow->ChildAt(0);
		Turn();
		fWindow->Lock();
	}
	~Desk()
	{
		fWindow->Quit();
		if (fBehind->Lock())
			fBehind->Quit();
		Turn();
	}
	// The backend's main-thread turn, as the application's loop takes it between messages:
	// what is drawn reaches the screen at the next display frame, so a turn may wait for it
	// (the CPU time leaves the wait out).
	static void Turn()
	{
		int64_t before = gScreen.fPixels;
		for (int i = 0; i < 10 && gScreen.fPixels == before; i++)
			platform::backend().pump(17000);
	}

	BWindow* fBehind;
	BWindow* fWindow;
	BView* fView;

private:
	static BWindow* Open(BRect frame)
	{
		auto* window = new BWindow(frame, "Fieldwarden", B_TITLED_WINDOW, 0);
		auto* view = new BView(window->Bounds(), "view", B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		view->SetViewColor(192, 192, 192);
		window->AddChild(view);
		window->Show();
		return window;
	}
};

// One cell of the board drawn anew (16 x 16 pixels), from the drawing to the screen.
void
BM_DesktopCell(benchmark::State& state)
{
	int scale = int(state.range(0));
	Desk desk;
	resize(scale);
	Desk::Turn();
	int64_t before = gScreen.fPixels;
	uint8 shade = 0;
	for (auto _ : state) {
		desk.fView->SetHighColor(shade, shade, shade);
		desk.fView->FillRect(BRect(12, 55, 27, 70));
		shade++;
		Desk::Turn();
	}
	state.counters["device_px"] = double(gScreen.fPixels - before) / double(state.iterations());
}
BENCHMARK(BM_DesktopCell)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The whole desktop composed and presented, as after a resize or the page shown again.
void
BM_DesktopWhole(benchmark::State& state)
{
	int scale = int(state.range(0));
	Desk desk;
	resize(scale);
	Desk::Turn();
	Input shown;
	shown.kind = Input::Visibility;
	shown.on = true;
	for (auto _ : state) {
		platform::desktop::push(shown);
		Desk::Turn();
	}
	state.counters["device_px"] = 1922.0 * 1101.0 * scale * scale;
}
BENCHMARK(BM_DesktopWhole)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
