// Interface kit drawing: exact pixels, clipping, bitmaps, pictures and huge windows.
#include <Application.h>
#include <Bitmap.h>
#include <Headless.h>
#include <OS.h>
#include <Picture.h>
#include <Region.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "BackendTest.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

namespace test = platform::test;

namespace {

std::string
describe(rgb_color c)
{
	std::ostringstream out;
	out << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
	return out.str();
}

// A view whose Draw runs a scripted function.
class ScriptView : public BView {
public:
	ScriptView(BRect frame, uint32 flags = B_WILL_DRAW)
		: BView(frame, "script", B_FOLLOW_LEFT | B_FOLLOW_TOP, flags)
	{
	}
	void Draw(BRect update) override
	{
		fUpdates++;
		fLastUpdate = update;
		if (fDraw)
			fDraw(this);
	}
	void MouseDown(BPoint) override
	{
		if (fMouseDown)
			fMouseDown(this);
	}
	std::function<void(BView*)> fDraw;
	std::function<void(BView*)> fMouseDown;
	int fUpdates = 0;
	BRect fLastUpdate;
};

class PlatformDrawing : public fwtest::BackendTest {
protected:
	void SetUp() override
	{
		test::use_virtual_clock();
		fWindow = new BWindow(BRect(100, 100, 199, 99 + 80), "Canvas", B_TITLED_WINDOW, 0);
		fView = new ScriptView(BRect(10, 20, 59, 69));
		fView->SetViewColor(0, 0, 255);
		fWindow->AddChild(fView);
		fWindow->Show();
		test::settle();
	}

	// Runs `draw` on the view, directly, with the window locked.
	void Direct(const std::function<void(BView*)>& draw)
	{
		ASSERT_TRUE(fWindow->Lock());
		draw(fView);
		fWindow->Unlock();
	}
	rgb_color At(int x, int y) { return test::pixel(fWindow, x, y); }
	// Checks a pixel given in the view's coordinates.
	void ExpectGray(int x, int y, int gray)
	{
		rgb_color c = At(x + 10, y + 20);
		EXPECT_TRUE(c.red == gray && c.green == gray && c.blue == gray)
			<< "view pixel (" << x << ", " << y << "): expected gray " << gray << ", got "
			<< describe(c);
	}

	BApplication fApp{"application/x-vnd.fieldwarden-test"};
	BWindow* fWindow = nullptr;
	ScriptView* fView = nullptr;
};

} // namespace

TEST_P(PlatformDrawing, ViewColourErasesAndWindowShowsItsSurface)
{
	EXPECT_EQ(test::surface_width(fWindow), 100);
	EXPECT_EQ(test::surface_height(fWindow), 80);
	EXPECT_EQ(describe(At(10, 20)), describe(make_color(0, 0, 255)));
	EXPECT_EQ(describe(At(59, 69)), describe(make_color(0, 0, 255)));
	EXPECT_NE(describe(At(9, 20)), describe(make_color(0, 0, 255)));
	EXPECT_NE(describe(At(60, 69)), describe(make_color(0, 0, 255)));
}

TEST_P(PlatformDrawing, ThreePixelBevelFromOneLineArray)
{
	// Raised: top and left 255, corners 200, right and bottom 150, ring by ring.
	Direct([](BView* v) {
		BRect r(0, 0, 19, 14);
		v->BeginLineArray(18);
		for (int i = 0; i < 3; i++) {
			v->AddLine(BPoint(r.left, r.top), BPoint(r.right - 1, r.top),
					   make_color(255, 255, 255));
			v->AddLine(BPoint(r.left, r.top), BPoint(r.left, r.bottom - 1),
					   make_color(255, 255, 255));
			v->AddLine(BPoint(r.right, r.top), BPoint(r.right, r.top), make_color(200, 200, 200));
			v->AddLine(BPoint(r.left, r.bottom), BPoint(r.left, r.bottom),
					   make_color(200, 200, 200));
			v->AddLine(BPoint(r.right, r.top + 1), BPoint(r.right, r.bottom),
					   make_color(150, 150, 150));
			v->AddLine(BPoint(r.left + 1, r.bottom), BPoint(r.right, r.bottom),
					   make_color(150, 150, 150));
			r.InsetBy(1, 1);
		}
		v->EndLineArray();
	});
	for (int y = 0; y <= 14; y++) {
		for (int x = 0; x <= 19; x++) {
			int ring = std::min(std::min(x, y), std::min(19 - x, 14 - y));
			if (ring >= 3) {
				rgb_color c = At(x + 10, y + 20);
				EXPECT_EQ(describe(c), describe(make_color(0, 0, 255))) << x << "," << y;
				continue;
			}
			int L = ring, T = ring, R = 19 - ring, B = 14 - ring;
			int gray;
			if ((x == R && y == T) || (x == L && y == B))
				gray = 200;
			else if (x == R || y == B)
				gray = 150;
			else
				gray = 255;
			if (x == L || y == T || x == R || y == B)
				ExpectGray(x, y, gray);
		}
	}
}

TEST_P(PlatformDrawing, RectanglesIncludeTheirRightAndBottomEdges)
{
	Direct([](BView* v) {
		v->SetHighColor(100, 100, 100);
		v->FillRect(BRect(2, 3, 4, 5));
		v->SetHighColor(50, 50, 50);
		v->StrokeRect(BRect(10, 10, 13, 12));
		v->StrokeLine(BPoint(20, 20), BPoint(23, 23));
	});
	for (int y = 3; y <= 5; y++)
		for (int x = 2; x <= 4; x++)
			ExpectGray(x, y, 100);
	EXPECT_EQ(At(10 + 5, 20 + 3).blue, 255) << "nothing right of the fill";
	EXPECT_EQ(At(10 + 2, 20 + 6).blue, 255) << "nothing below the fill";
	for (int x = 10; x <= 13; x++) {
		ExpectGray(x, 10, 50);
		ExpectGray(x, 12, 50);
	}
	ExpectGray(10, 11, 50);
	ExpectGray(13, 11, 50);
	EXPECT_EQ(At(10 + 11, 20 + 11).blue, 255) << "a stroked rectangle is hollow";
	for (int i = 0; i <= 3; i++)
		ExpectGray(20 + i, 20 + i, 50);
}

TEST_P(PlatformDrawing, DrawingIsClippedToTheViewAndBadRectanglesDrawNothing)
{
	rgb_color outside = At(5, 5);
	Direct([](BView* v) {
		v->SetHighColor(10, 10, 10);
		v->FillRect(BRect(-100, -100, 1000, 2));        // cut to the view
		v->FillRect(BRect(30, 30, 20, 40));             // inverted
		v->FillRect(BRect(1e30f, 1e30f, 2e30f, 2e30f)); // far outside
		v->FillRect(BRect(-2e9f, 45, 2e9f, 45));        // huge but crossing
		v->StrokeLine(BPoint(-1e9f, -1e9f), BPoint(1e9f, 1e9f));
		v->StrokeRect(BRect()); // empty
	});
	ExpectGray(0, 0, 10);
	ExpectGray(49, 2, 10);
	ExpectGray(25, 45, 10);
	EXPECT_EQ(describe(At(5, 5)), describe(outside));
	EXPECT_EQ(describe(At(9, 20)), describe(outside)) << "left of the view";
	EXPECT_EQ(describe(At(60, 20)), describe(outside)) << "right of the view";
	EXPECT_EQ(At(10 + 25, 20 + 35).blue, 255) << "an inverted rectangle draws nothing";
}

// What a view may draw is its visible part less a later sibling over it, inside Draw also
// cut to the update rectangle; the region's rectangles never overlap.
TEST_P(PlatformDrawing, ClippingRegionIsWhatShowsOfTheView)
{
	BRegion inDraw;
	fView->fDraw = [&](BView* v) { v->GetClippingRegion(&inDraw); };
	ASSERT_TRUE(fWindow->Lock());
	fView->Invalidate(BRect(5, 6, 7, 8));
	fWindow->Unlock();
	test::settle();

	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(inDraw.Frame(), BRect(5, 6, 7, 8));
	// The cover's own update draws the view again, after this case's region is gone.
	fView->fDraw = nullptr;
	BView* cover = new BView(BRect(40, 50, 79, 79), "cover", B_FOLLOW_NONE, 0);
	fWindow->AddChild(cover);
	BRegion region;
	fView->GetClippingRegion(&region);
	fWindow->Unlock();
	EXPECT_EQ(region.Frame(), BRect(0, 0, 49, 49));
	auto area = [&] {
		float sum = 0;
		for (int32 i = 0; i < region.CountRects(); i++) {
			BRect r = region.RectAt(i);
			sum += (r.Width() + 1) * (r.Height() + 1);
		}
		return sum;
	};
	EXPECT_EQ(area(), 50 * 50 - 20 * 20) << "rectangles that overlap or leave pixels out";
	EXPECT_TRUE(region.Contains(BPoint(29, 49)));
	EXPECT_FALSE(region.Contains(BPoint(30, 30))) << "under the sibling";
	EXPECT_FALSE(region.Intersects(BRect(30, 30, 60, 60)));
	EXPECT_TRUE(region.Intersects(BRect(29.5f, 30, 60, 60)));
	// Only what it did not hold yet is added.
	region.Include(BRect(40, 0, 59, 9));
	EXPECT_EQ(area(), 50 * 50 - 20 * 20 + 10 * 10);
	EXPECT_EQ(region.Frame(), BRect(0, 0, 59, 49));
}

TEST_P(PlatformDrawing, DrawIsClippedToTheUpdateRectangle)
{
	fView->fDraw = [](BView* v) {
		v->SetHighColor(0, 200, 0);
		v->FillRect(v->Bounds());
	};
	ASSERT_TRUE(fWindow->Lock());
	fView->Invalidate(BRect(5, 6, 7, 8));
	fWindow->Unlock();
	test::settle();
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fView->fLastUpdate, BRect(5, 6, 7, 8));
	fWindow->Unlock();
	EXPECT_EQ(At(10 + 5, 20 + 6).green, 200);
	EXPECT_EQ(At(10 + 7, 20 + 8).green, 200);
	EXPECT_EQ(At(10 + 8, 20 + 8).blue, 255) << "outside the update rectangle";
	EXPECT_EQ(At(10 + 5, 20 + 9).blue, 255);
}

// The backend reads a window while its thread draws: an update pass reaches it whole or
// not at all, even when a Draw sleeps half way, and drawing outside a pass reaches it when
// the thread that made it lets the window go.
TEST_P(PlatformDrawing, AnUpdatePassIsShownOnlyWhenItEnds)
{
	fView->fDraw = [](BView* v) {
		v->SetHighColor(200, 0, 0);
		v->FillRect(BRect(0, 0, 24, 49));
		snooze(1000000); // held half way, on the virtual clock
		v->FillRect(BRect(25, 0, 49, 49));
	};
	ASSERT_TRUE(fWindow->Lock());
	fView->Invalidate();
	fWindow->Unlock();
	test::settle();
	EXPECT_EQ(describe(At(10, 20)), describe(make_color(0, 0, 255)));
	EXPECT_EQ(describe(At(59, 69)), describe(make_color(0, 0, 255)));
	test::advance(1000000);
	EXPECT_EQ(describe(At(10, 20)), describe(make_color(200, 0, 0)));
	EXPECT_EQ(describe(At(59, 69)), describe(make_color(200, 0, 0)));

	Direct([](BView* v) {
		v->SetHighColor(0, 100, 0);
		v->FillRect(BRect(0, 0, 0, 0));
		EXPECT_EQ(describe(test::pixel(v->Window(), 10, 20)), describe(make_color(200, 0, 0)));
	});
	EXPECT_EQ(describe(At(10, 20)), describe(make_color(0, 100, 0)));
}

// What one handling of one message draws reaches the screen as one frame, however many calls
// drew it (a cell raised and then uncovered is never seen raised). A handler that sleeps
// holding the window, as a press followed by polling does, shows what it drew before each
// sleep, and the rest when it returns.
TEST_P(PlatformDrawing, OneHandlingIsOneFrame)
{
	fView->fMouseDown = [](BView* v) {
		v->SetHighColor(0, 100, 0);
		v->FillRect(BRect(0, 0, 9, 9));
		v->SetHighColor(200, 0, 0);
		v->FillRect(BRect(40, 40, 49, 49));
		v->StrokeLine(BPoint(0, 49), BPoint(49, 0));
	};
	int frames = test::frames(fWindow);
	test::mouse_down(fWindow, BPoint(30, 60), B_PRIMARY_MOUSE_BUTTON);
	EXPECT_EQ(test::frames(fWindow), frames + 1);
	EXPECT_EQ(describe(At(10 + 5, 20 + 5)), describe(make_color(0, 100, 0)));
	EXPECT_EQ(describe(At(10 + 45, 20 + 45)), describe(make_color(200, 0, 0)));
	EXPECT_EQ(describe(At(10 + 25, 20 + 24)), describe(make_color(200, 0, 0)));
	test::mouse_up(fWindow, BPoint(30, 60));

	fView->fMouseDown = [](BView* v) {
		v->SetHighColor(255, 255, 0);
		v->FillRect(BRect(0, 0, 9, 9));
		snooze(20000);
		v->SetHighColor(255, 255, 255);
		v->FillRect(BRect(40, 40, 49, 49));
	};
	frames = test::frames(fWindow);
	test::mouse_down(fWindow, BPoint(30, 60), B_PRIMARY_MOUSE_BUTTON);
	EXPECT_EQ(test::frames(fWindow), frames + 1) << "asleep in the handler";
	EXPECT_EQ(describe(At(10 + 5, 20 + 5)), describe(make_color(255, 255, 0)));
	EXPECT_EQ(describe(At(10 + 45, 20 + 45)), describe(make_color(200, 0, 0)));
	test::advance(20000);
	EXPECT_EQ(test::frames(fWindow), frames + 2);
	EXPECT_EQ(describe(At(10 + 45, 20 + 45)), describe(make_color(255, 255, 255)));
	test::mouse_up(fWindow, BPoint(30, 60));
}

// A window made larger in a handler shows nothing at its new size before all of it is
// drawn: the new size and its picture are one frame, never the surface's bare fill first.
TEST_P(PlatformDrawing, ANewSizeComesWithItsPicture)
{
	fView->fDraw = [](BView* v) {
		v->SetHighColor(200, 0, 0);
		v->FillRect(v->Bounds());
	};
	fView->fMouseDown = [](BView* v) {
		v->Window()->ResizeTo(299, 199);
		v->ResizeTo(279, 169);
	};
	int frames = test::frames(fWindow);
	test::mouse_down(fWindow, BPoint(30, 60), B_PRIMARY_MOUSE_BUTTON);
	EXPECT_EQ(test::frames(fWindow), frames + 1);
	EXPECT_EQ(test::surface_width(fWindow), 300);
	EXPECT_EQ(test::surface_height(fWindow), 200);
	EXPECT_EQ(describe(At(10 + 270, 20 + 160)), describe(make_color(200, 0, 0)));
	test::mouse_up(fWindow, BPoint(30, 60));
}

TEST_P(PlatformDrawing, TransparentViewColourMeansNoErase)
{
	Direct([](BView* v) {
		v->SetHighColor(1, 2, 3);
		v->FillRect(v->Bounds());
		v->SetViewColor(B_TRANSPARENT_32_BIT);
		v->Invalidate();
	});
	test::settle();
	EXPECT_EQ(describe(At(30, 40)), describe(make_color(1, 2, 3)));
}

TEST_P(PlatformDrawing, IndexedBitmapShowsColourMapColours)
{
	BBitmap bitmap(BRect(0, 0, 2, 1), B_CMAP8);
	EXPECT_EQ(bitmap.BytesPerRow(), 4) << "rows are padded to 4 bytes";
	const uint8 bits[8] = {0, 63, 42, 0xee, 32, 25, 250, 0xee};
	bitmap.SetBits(bits, sizeof(bits), 0, B_CMAP8);
	Direct([&](BView* v) { v->DrawBitmap(&bitmap, BPoint(3, 4)); });
	const color_map* map = system_colors();
	const int index[2][3] = {{0, 63, 42}, {32, 25, 250}};
	for (int y = 0; y < 2; y++) {
		for (int x = 0; x < 3; x++) {
			rgb_color want = map->color_list[index[y][x]];
			want.alpha = 255;
			EXPECT_EQ(describe(At(10 + 3 + x, 20 + 4 + y)), describe(want)) << x << "," << y;
		}
	}
	EXPECT_EQ(describe(map->color_list[63]), describe(make_color(255, 255, 255)));
	EXPECT_EQ(describe(map->color_list[25]), describe(make_color(200, 200, 200)));
	EXPECT_EQ(describe(map->color_list[18]), describe(make_color(144, 144, 144)));
	EXPECT_EQ(At(10 + 6, 20 + 4).blue, 255) << "nothing past the bitmap's width";
}

// A bitmap is drawn by copying rows of 32-bit pixels (a B_CMAP8 one from the copy it keeps
// through the colour map), 8 at a time with a tail, in one call past 32; one whose bits
// were handed out for writing is drawn from its bits. Each width around those steps, in
// both colour spaces, is drawn whole and cut by each edge of the view; the pixels must be
// the bits' colours and nothing may land around the bitmap.
TEST_P(PlatformDrawing, BitmapsOfEveryWidthShowTheirBitsWholeAndClipped)
{
	const color_map* map = system_colors();
	struct Kind {
		color_space space;
		bool handedOut;
	};
	const Kind kinds[] = {{B_CMAP8, false}, {B_CMAP8, true}, {B_RGB32, false}};
	const int kHeight = 5;
	// In the view's coordinates (the view is 50 x 50); {0, 0} is replaced by a place where
	// the whole bitmap shows.
	const BPoint places[] = {{0, 0}, {-3, 10}, {6, -2}, {44, 20}, {2, 47}};
	const rgb_color back = make_color(9, 99, 199);
	for (int width : {3, 8, 16, 19, 33, 40}) {
		for (const Kind& kind : kinds) {
			BBitmap bitmap(BRect(0, 0, width - 1, kHeight - 1), kind.space);
			std::vector<uint8> bits(size_t(bitmap.BitsLength()));
			for (size_t i = 0; i < bits.size(); i++)
				bits[i] = uint8(i * 37 + 11);
			bitmap.SetBits(bits.data(), int32(bits.size()), 0, kind.space);
			int bpr = bitmap.BytesPerRow();
			auto want = [&](int x, int y) {
				if (kind.space == B_CMAP8) {
					rgb_color c = map->color_list[bits[size_t(y * bpr + x)]];
					c.alpha = 255;
					return c;
				}
				const uint8* p = &bits[size_t(y * bpr + 4 * x)];
				return make_color(p[2], p[1], p[0]);
			};
			if (kind.handedOut) {
				// Drawn once from its 32-bit copy, then changed through Bits(): what shows
				// next must be the new bits.
				Direct([&](BView* v) { v->DrawBitmap(&bitmap, BPoint(1, 1)); });
				uint8* raw = static_cast<uint8*>(bitmap.Bits());
				for (size_t i = 0; i < bits.size(); i++)
					raw[i] = bits[i] = uint8(bits[i] ^ 0x5a);
			}
			for (BPoint place : places) {
				if (place == BPoint(0, 0))
					place = BPoint(50 - width - 1, 30);
				int left = int(place.x), top = int(place.y);
				// Around the bitmap, one pixel wide; outside the view, what the window
				// showed before.
				std::vector<std::pair<BPoint, rgb_color>> outside;
				for (int y = top - 1; y <= top + kHeight; y++) {
					for (int x = left - 1; x <= left + width; x++) {
						if (x < 0 || x > 49 || y < 0 || y > 49)
							outside.push_back({BPoint(x, y), At(10 + x, 20 + y)});
					}
				}
				Direct([&](BView* v) {
					v->SetHighColor(back);
					v->FillRect(v->Bounds());
					v->DrawBitmap(&bitmap, place);
				});
				int wrong = 0;
				std::string first;
				size_t next = 0;
				for (int y = top - 1; y <= top + kHeight; y++) {
					for (int x = left - 1; x <= left + width; x++) {
						bool inside =
							x >= left && x < left + width && y >= top && y < top + kHeight;
						rgb_color expected = inside ? want(x - left, y - top) : back;
						if (x < 0 || x > 49 || y < 0 || y > 49)
							expected = outside[next++].second;
						rgb_color got = At(10 + x, 20 + y);
						if (describe(got) != describe(expected) && wrong++ == 0) {
							std::ostringstream out;
							out << "view pixel (" << x << ", " << y << "): expected "
								<< describe(expected) << ", got " << describe(got);
							first = out.str();
						}
					}
				}
				EXPECT_EQ(wrong, 0) << "width " << width << ", space " << kind.space
									<< (kind.handedOut ? " (bits handed out)" : "") << ", at ("
									<< left << ", " << top << "); first: " << first;
			}
		}
	}
}

TEST_P(PlatformDrawing, PictureReplayedAtAnOffsetMatchesDirectDrawing)
{
	BBitmap bitmap(BRect(0, 0, 1, 1), B_CMAP8);
	const uint8 bits[8] = {42, 32, 0, 0, 56, 63, 0, 0};
	bitmap.SetBits(bits, sizeof(bits), 0, B_CMAP8);
	auto scene = [&](BView* v, BPoint at) {
		v->BeginLineArray(2);
		v->AddLine(at + BPoint(0, 0), at + BPoint(6, 0), make_color(255, 255, 255));
		v->AddLine(at + BPoint(0, 1), at + BPoint(0, 6), make_color(150, 150, 150));
		v->EndLineArray();
		v->SetHighColor(200, 200, 200);
		v->StrokeRect(BRect(at.x + 1, at.y + 1, at.x + 5, at.y + 5));
		v->SetHighColor(9, 9, 9);
		v->FillRect(BRect(at.x + 2, at.y + 2, at.x + 2, at.y + 3));
		v->DrawBitmap(&bitmap, at + BPoint(3, 3));
	};
	BPicture picture;
	Direct([&](BView* v) {
		v->BeginPicture(&picture);
		scene(v, BPoint(0, 0));
		v->EndPicture();
	});
	EXPECT_EQ(At(10, 20).blue, 255) << "recording draws nothing";
	Direct([&](BView* v) {
		scene(v, BPoint(2, 2));
		v->DrawPicture(&picture, BPoint(20, 30));
	});
	for (int y = 0; y < 8; y++) {
		for (int x = 0; x < 8; x++) {
			EXPECT_EQ(describe(At(10 + 2 + x, 20 + 2 + y)), describe(At(10 + 20 + x, 20 + 30 + y)))
				<< "picture pixel (" << x << ", " << y << ")";
		}
	}
}

class PlatformHugeWindow : public fwtest::BackendTest {};

TEST_P(PlatformHugeWindow, SurfaceStaysViewportSizedAndDrawCostsOnlyTheVisiblePart)
{
	test::use_virtual_clock();
	BApplication app("application/x-vnd.fieldwarden-test");
	auto* window = new BWindow(BRect(0, 0, 16006, 16084), "Huge", B_TITLED_WINDOW, 0);
	auto* view = new ScriptView(BRect(0, 0, 16006, 16084));
	long long pixelsDrawn = 0;
	view->fDraw = [&](BView* v) {
		pixelsDrawn += (long long)(v->Window() ? 1 : 0);
		v->SetHighColor(255, 0, 0);
		v->FillRect(v->Bounds());
	};
	view->SetViewColor(B_TRANSPARENT_32_BIT);
	window->AddChild(view);
	window->Show();
	test::settle();
	EXPECT_EQ(test::surface_width(window), 1920);
	EXPECT_EQ(test::surface_height(window), 1080);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(view->fLastUpdate, BRect(0, 0, 1919, 1079)) << "only the viewport is updated";
	window->Unlock();
	EXPECT_EQ(test::pixel(window, 1919, 1079).red, 255);

	test::scroll_to(window, 1000000, 1000000);
	EXPECT_EQ(test::viewport_x(window), 16007 - 1920) << "scrolling stops at the last column";
	EXPECT_EQ(test::viewport_y(window), 16085 - 1080);
	ASSERT_TRUE(window->Lock());
	EXPECT_EQ(view->fLastUpdate, BRect(16007 - 1920, 16085 - 1080, 16006, 16084));
	window->Quit();
	test::settle();
}

// Wheel notches and keys asked for while the window's thread is busy all count, each from
// where the ones before left the viewport, clamped at the edges; an axis kept by Home/End
// is the one the notches before it moved.
TEST_P(PlatformHugeWindow, ScrollsAskedWhileTheWindowIsBusyAllCount)
{
	test::use_virtual_clock();
	BApplication app("application/x-vnd.fieldwarden-test");
	auto* window = new BWindow(BRect(0, 0, 16006, 16084), "Huge", B_TITLED_WINDOW, 0);
	window->AddChild(new ScriptView(BRect(0, 0, 16006, 16084)));
	window->Show();
	test::settle();
	ASSERT_TRUE(window->Lock()); // busy: nothing is carried out until it unlocks
	for (int i = 0; i < 25; i++)
		test::scroll_by(window, 0, 48);
	test::scroll_by(window, -100, 16);
	test::scroll_by(window, 96, 0);
	window->Unlock();
	test::settle();
	EXPECT_EQ(test::viewport_x(window), 96);
	EXPECT_EQ(test::viewport_y(window), 25 * 48 + 16);

	ASSERT_TRUE(window->Lock());
	for (int i = 0; i < 400; i++)
		test::scroll_by(window, 0, 48);
	test::scroll_to(window, test::kKeepAxis, 0);
	test::scroll_by(window, 0, 32);
	window->Unlock();
	test::settle();
	EXPECT_EQ(test::viewport_x(window), 96);
	EXPECT_EQ(test::viewport_y(window), 32);
	window->Quit();
	test::settle();
}

// The usable screen shrinks below a cell and grows again while a huge window is scrolled to
// its far corner: the viewport is fitted each time from the same origin (clamped), drawn
// whole, and a window that fits is left as it is.
TEST_P(PlatformHugeWindow, ScreenChangeWhileScrolledRefitsTheViewportAndDrawsItWhole)
{
	test::use_virtual_clock();
	BApplication app("application/x-vnd.fieldwarden-test");
	auto* window = new BWindow(BRect(0, 0, 16006, 16084), "Huge", B_TITLED_WINDOW, 0);
	auto* view = new ScriptView(BRect(0, 0, 16006, 16084));
	view->fDraw = [](BView* v) {
		v->SetHighColor(255, 0, 0);
		v->FillRect(v->Bounds());
	};
	view->SetViewColor(B_TRANSPARENT_32_BIT);
	window->AddChild(view);
	auto* small = new BWindow(BRect(0, 0, 99, 49), "Small", B_TITLED_WINDOW, 0);
	window->Show();
	small->Show();
	test::settle();
	test::scroll_to(window, 1000000, 1000000);
	const int cornerX = 16007 - 1920, cornerY = 16085 - 1080;

	const struct {
		int width, height;
		int viewX, viewY; // where the viewport's origin ends up
	} steps[] = {
		{1000, 10, cornerX, cornerY},
		{1, 1, cornerX, cornerY},
		{1920, 1080, cornerX, cornerY},
		{3000, 2000, 16007 - 3000, 16085 - 2000},
	};
	for (const auto& s : steps) {
		test::set_screen_size(s.width, s.height);
		test::settle();
		EXPECT_EQ(test::surface_width(window), s.width) << s.width << " x " << s.height;
		EXPECT_EQ(test::surface_height(window), s.height) << s.width << " x " << s.height;
		EXPECT_EQ(test::viewport_x(window), s.viewX) << s.width << " x " << s.height;
		EXPECT_EQ(test::viewport_y(window), s.viewY) << s.width << " x " << s.height;
		for (auto [x, y] : {std::pair{0, 0}, {s.width - 1, s.height - 1}})
			EXPECT_EQ(test::pixel(window, s.viewX + x, s.viewY + y).red, 255)
				<< "(" << x << ", " << y << ") on a " << s.width << " x " << s.height << " screen";
		EXPECT_EQ(test::surface_width(small), std::min(100, s.width));
		EXPECT_EQ(test::surface_height(small), std::min(50, s.height));
	}
	test::set_screen_size(1920, 1080);
	test::settle();
	window->Lock();
	window->Quit();
	small->Lock();
	small->Quit();
	test::settle();
}

FW_CONTRACT_SUITE(PlatformDrawing);
FW_CONTRACT_SUITE(PlatformHugeWindow);
