// A view of a window shown in a window of its own above it (an open menu), so that it can
// reach past the window's edges (internal to platform/).
#pragma once

#include "DrawBuffer.h"
#include "DrawLayer.h"

#include <mutex>

class BView;

namespace platform {

class WindowImpl;

// The view stays in its window's tree and is drawn by the window's thread; only its pixels
// go to their own surface. What the backend delivers to the popup goes to the window, in
// the window's coordinates, so a pointer grab spans both.
class Popup final : public DrawLayer {
public:
	// `rect`: where the view lies, in the window's coordinates; fixed while it is open.
	// (anchorX, anchorY): the window point it was opened at, which says whether it stays
	// with the window's pinned band or scrolls with the rest.
	Popup(WindowImpl* owner, BView* view, render::IRect rect, int anchorX, int anchorY);
	~Popup() override;

	BView* view() const { return fView; }
	DrawBuffer& buffer() { return fBuffer; }
	// Told to the backend once its first pass is committed, so it never shows empty.
	bool drawn = false;
	bool shown = false;

	// DrawLayer.
	render::IRect area() const override { return fRect; }
	render::Surface& surf() override { return fBuffer.surface(); }
	void add_damage_locked(render::IRect surfaceRect) override { fBuffer.add_damage(surfaceRect); }

	// WindowPeer.
	void deliver_pointer(const PointerEvent& event) override;
	void deliver_key_down(const char* bytes, uint32_t modifiers, int32_t rawKey) override;
	void deliver_close_request() override {}
	void deliver_activated(bool) override {}
	void scroll_to(int, int) override {}
	void scroll_by(int, int) override {}
	void deliver_moved(int, int) override {}
	void deliver_screen_changed() override {}
	void deliver_resized(int, int) override {}
	std::mutex& surface_mutex() override { return fMutex; }
	render::Surface surface() override { return fBuffer.front(); }
	render::IRect take_damage() override { return fBuffer.take_damage(); }
	int content_width() const override { return fRect.width(); }
	int content_height() const override { return fRect.height(); }
	int viewport_x() const override { return 0; }
	int viewport_y() const override { return 0; }
	std::string title() const override { return ""; }
	int frame_left() const override;
	int frame_top() const override;
	unsigned program_moves() const override { return 0; }
	bool resizable() const override { return false; }
	bool modal() const override { return false; }
	uint32_t view_color() const override;
	WindowPeer* popup_owner() const override;

private:
	WindowImpl* fOwner;
	BView* fView;
	const render::IRect fRect;
	const int fAnchorX;
	const int fAnchorY;
	std::mutex fMutex; // guards the buffer
	DrawBuffer fBuffer;
};

} // namespace platform
