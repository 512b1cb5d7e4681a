// The desktop backend's picture: the windows' surfaces and frames composed back to front on
// the desktop, scaled by nearest neighbour to device pixels and handed to the screen.
#include "DesktopBackend.h"
#include "PeerUse.h"

#include <algorithm>
#include <cstring>

namespace platform::desktop {

namespace {

// The game's own greys (255, 200, 150) for the frame's bevels; a slate desktop and title bar
// that no board colour is mistaken for.
constexpr render::pixel kDesktop = render::rgb(72, 96, 112);
constexpr render::pixel kFrame = render::rgb(40, 40, 40);
constexpr render::pixel kActiveBar = render::rgb(48, 72, 120);
constexpr render::pixel kActiveText = render::rgb(255, 255, 255);
constexpr render::pixel kInactiveBar = render::rgb(150, 150, 150);
constexpr render::pixel kInactiveText = render::rgb(232, 232, 232);
constexpr render::pixel kLight = render::rgb(255, 255, 255);
constexpr render::pixel kFace = render::rgb(200, 200, 200);
constexpr render::pixel kShadow = render::rgb(150, 150, 150);
constexpr render::pixel kCross = render::rgb(0, 0, 0);

const TextStyle kTitleStyle{12, true};

} // namespace

void
DesktopBackend::resize_desktop(int width, int height, int scale)
{
	// Larger than any canvas a browser makes; a desktop never holds more.
	constexpr int kMostDevice = 8192;
	scale = std::clamp(scale, 1, 8);
	fDeviceW = std::clamp(width, 1, kMostDevice);
	fDeviceH = std::clamp(height, 1, kMostDevice);
	fDeskW = std::max(1, fDeviceW / scale);
	fDeskH = std::max(1, fDeviceH / scale);
	fScale = scale;
	fDesk.assign(size_t(fDeskW) * size_t(fDeskH), kDesktop);
	// What lies beyond the last whole window pixel keeps the desktop's colour.
	fDevice.resize(size_t(fDeviceW) * size_t(fDeviceH) * 4);
	for (size_t i = 0; i < fDevice.size(); i += 4) {
		fDevice[i] = uint8_t(kDesktop >> 16);
		fDevice[i + 1] = uint8_t(kDesktop >> 8);
		fDevice[i + 2] = uint8_t(kDesktop);
		fDevice[i + 3] = 255;
	}
	fScreenW = std::max(1, fDeskW - 2 * kBorder);
	fScreenH = std::max(1, fDeskH - kTitle - kBorder);
	fDamage = {0, 0, fDeskW - 1, fDeskH - 1};
}

void
DesktopBackend::damage(render::IRect area)
{
	area = area.intersect({0, 0, fDeskW - 1, fDeskH - 1});
	if (!area.empty())
		fDamage = fDamage.empty() ? area : fDamage.unite(area);
}

void
DesktopBackend::damage_window(const Placed& w)
{
	if (w.visible)
		damage(w.outer());
}

// What each window drew since the last turn, in desktop pixels.
void
DesktopBackend::take_window_damage()
{
	for (const auto& w : fStack) {
		if (!w->visible)
			continue;
		render::IRect changed;
		{
			PeerUse peer(*this, w->record);
			if (!peer)
				continue;
			std::lock_guard<std::mutex> lock(peer->surface_mutex());
			changed = peer->take_damage();
		}
		if (changed.empty())
			continue;
		damage(changed.offset(w->x, w->y).intersect(w->content()));
		w->newPicture = true;
	}
}

void
DesktopBackend::compose(render::IRect area)
{
	render::Surface desk{fDesk.data(), fDeskW, fDeskH, fDeskW};
	render::fill_rect(desk, area, kDesktop, area);
	for (const auto& w : fStack) {
		if (!w->visible || w->outer().intersect(area).empty())
			continue;
		draw_frame(*w, area);
		render::IRect clip = w->content().intersect(area);
		if (clip.empty())
			continue;
		PeerUse peer(*this, w->record);
		if (!peer)
			continue;
		// Beside and below a surface not yet as large as its window: the window's colour.
		render::fill_rect(desk, clip, peer->view_color(), clip);
		std::lock_guard<std::mutex> lock(peer->surface_mutex());
		render::Surface s = peer->surface();
		render::blit_rgb(desk, s.pixels, s.stride, std::min(s.width, w->width),
						 std::min(s.height, w->height), w->x, w->y, clip);
	}
}

// The border, the title bar with its text, and the close box at its right end.
void
DesktopBackend::draw_frame(const Placed& w, render::IRect clip)
{
	render::Surface desk{fDesk.data(), fDeskW, fDeskH, fDeskW};
	bool active = &w == fActive && fPageFocused;
	render::IRect outer = w.outer(), bar = w.title_bar(), box = w.close_box();
	render::stroke_rect(desk, outer, kFrame, clip);
	render::fill_rect(desk, {bar.left, bar.bottom + 1, bar.right, bar.bottom + 1}, kFrame, clip);
	render::fill_rect(desk, bar, active ? kActiveBar : kInactiveBar, clip);

	render::fill_rect(desk, box, kFace, clip);
	render::stroke_line(desk, box.left, box.top, box.right, box.top, kLight, clip);
	render::stroke_line(desk, box.left, box.top, box.left, box.bottom, kLight, clip);
	render::stroke_line(desk, box.left, box.bottom, box.right, box.bottom, kShadow, clip);
	render::stroke_line(desk, box.right, box.top, box.right, box.bottom, kShadow, clip);
	render::IRect x{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
	render::stroke_line(desk, x.left, x.top, x.right, x.bottom, kCross, clip);
	render::stroke_line(desk, x.left, x.bottom, x.right, x.top, kCross, clip);

	render::IRect text{bar.left + 5, bar.top, box.left - 4, bar.bottom};
	text = text.intersect(clip);
	if (text.empty() || w.title.empty())
		return;
	TextHeight h = text_height(kTitleStyle);
	int baseline = bar.top + (bar.height() + int(h.ascent) - int(h.descent)) / 2;
	draw_text(desk, kTitleStyle, w.title.c_str(), bar.left + 5, baseline,
			  active ? kActiveText : kInactiveText, text);
}

// What changed, composed, scaled and shown.
void
DesktopBackend::present()
{
	if (fDamage.empty())
		return;
	render::IRect area = fDamage;
	fDamage = {};
	compose(area);
	for (const auto& w : fStack) {
		w->frames += w->newPicture ? 1 : 0;
		w->newPicture = false;
	}
	int s = fScale.load();
	int left = area.left * s, top = area.top * s;
	int right = area.right == fDeskW - 1 ? fDeviceW - 1 : (area.right + 1) * s - 1;
	int bottom = area.bottom == fDeskH - 1 ? fDeviceH - 1 : (area.bottom + 1) * s - 1;
	size_t stride = size_t(fDeviceW) * 4;
	for (int y = area.top; y <= area.bottom; y++) {
		const uint32_t* from = &fDesk[size_t(y) * size_t(fDeskW)];
		uint8_t* row = &fDevice[size_t(y) * s * stride];
		for (int x = area.left; x <= area.right; x++) {
			uint32_t p = from[x];
			uint8_t* d = row + size_t(x) * s * 4;
			for (int i = 0; i < s; i++, d += 4) {
				d[0] = uint8_t(p >> 16);
				d[1] = uint8_t(p >> 8);
				d[2] = uint8_t(p);
				d[3] = 255;
			}
		}
		for (int i = 1; i < s; i++)
			memcpy(row + i * stride + size_t(left) * 4, row + size_t(left) * 4,
				   size_t(area.width()) * s * 4);
	}
	fScreen->present(fDevice.data(), int(stride), left, top, right - left + 1, bottom - top + 1);
}

} // namespace platform::desktop
