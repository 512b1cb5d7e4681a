// BWindow: a top-level window with its own thread, views and keyboard shortcuts.
#pragma once

#include <Looper.h>
#include <Rect.h>

#include <memory>

class BButton;
class BMenuBar;
class BMessage;
class BView;

namespace platform {
class WindowImpl;
}

enum window_type {
	B_TITLED_WINDOW = 1,
	B_MODAL_WINDOW = 3,
};

enum : uint32 {
	B_NOT_ZOOMABLE = 0x00000040,
	B_NOT_RESIZABLE = 0x00000002,
};

enum : uint32 {
	B_CURRENT_WORKSPACE = 0,
};

class BWindow : public BLooper {
public:
	BWindow(BRect frame, const char* title, window_type type, uint32 flags,
			uint32 workspace = B_CURRENT_WORKSPACE);
	virtual ~BWindow();

	// Shows the window and starts its thread (on the first call).
	virtual void Show();
	void DispatchMessage(BMessage* message, BHandler* handler) override;

	void AddChild(BView* child);
	bool RemoveChild(BView* child);
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* FindView(const char* name) const;

	// Frame is in screen coordinates, Bounds in the window's own.
	BRect Frame() const;
	BRect Bounds() const;
	void ResizeTo(float width, float height);
	void MoveTo(float x, float y);
	void MoveTo(BPoint where) { MoveTo(where.x, where.y); }
	// Not in the Be API: where the window is larger than the screen and shown through a
	// viewport, its rows above `height` (a menu bar, a panel) stay in place at the top
	// while the rest scrolls beneath them.
	void SetPinnedHeight(float height);

	const char* Title() const;
	void SetTitle(const char* title);
	window_type Type() const;
	uint32 Flags() const;

	// command+key sends the message to the window; the window owns it.
	void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);
	void RemoveShortcut(uint32 key, uint32 modifiers);

	BView* CurrentFocus() const;
	// The bar that F10 opens: the first menu bar among the window's children.
	BMenuBar* KeyMenuBar() const;
	void SetDefaultButton(BButton* button);
	BButton* DefaultButton() const;
	void Activate(bool active = true);

	// Draws what has been invalidated now instead of when the queue drains.
	void UpdateIfNeeded();

	// Platform internals.
	platform::WindowImpl* _Impl() const { return fImpl.get(); }

protected:
	void _WillQuit() override;
	// What the window's views drew while it was held reaches the screen now.
	void _WillUnlock() override;

private:
	std::unique_ptr<platform::WindowImpl> fImpl;
};
