// The desktop backend's windows: shown, hidden, changed, raised and focused on the main thread
// as their peers ask, placed where the program moves them and kept on the desktop.
#include "DesktopBackend.h"
#include "PeerUse.h"

#include <algorithm>

namespace platform::desktop {

// Carries out what other threads asked for since the last turn; the windows of destroyed
// peers go. True when there was anything.
bool
DesktopBackend::apply_requests()
{
	struct Work {
		Record* record;
		bool showChanged, wantShown, changed, damaged, raise;
	};
	std::vector<Work> work;
	std::vector<std::unique_ptr<Record>> gone;
	{
		std::lock_guard<std::mutex> lock(fMutex);
		for (auto it = fRecords.begin(); it != fRecords.end();) {
			Record& r = **it;
			if (r.peer == nullptr) {
				gone.push_back(std::move(*it));
				it = fRecords.erase(it);
				continue;
			}
			if (r.showChanged || r.changed || r.damaged || r.raise)
				work.push_back({&r, r.showChanged, r.wantShown, r.changed, r.damaged, r.raise});
			r.showChanged = r.changed = r.damaged = r.raise = false;
			++it;
		}
	}
	for (const auto& record : gone) {
		for (size_t i = 0; i < fStack.size(); i++) {
			if (fStack[i]->record == record.get()) {
				remove(i);
				break;
			}
		}
	}
	for (const Work& w : work)
		carry_out(w.record, w.showChanged, w.wantShown, w.changed, w.damaged, w.raise);
	return !work.empty() || !gone.empty();
}

// Damage needs nothing here: every turn takes what each window reports (take_window_damage).
void
DesktopBackend::carry_out(Record* record, bool showChanged, bool wantShown, bool changed,
						  bool /*damaged*/, bool raiseIt)
{
	Placed* window = placed(record);
	if (showChanged && wantShown) {
		if (window == nullptr) {
			fStack.push_back(std::make_unique<Placed>());
			window = fStack.back().get();
			window->record = record;
		}
		show(*window);
	} else if (showChanged && window != nullptr) {
		hide(*window);
	}
	if (window == nullptr || !window->visible)
		return;
	if (changed)
		change(*window);
	if (raiseIt) {
		Placed* front = blocker(*window);
		if (front == nullptr)
			front = window;
		raise(*front);
		activate(front);
	}
}

DesktopBackend::Placed*
DesktopBackend::placed(const Record* record)
{
	for (const auto& window : fStack) {
		if (window->record == record)
			return window.get();
	}
	return nullptr;
}

// A window shown comes to the front with the focus, as a window manager gives it.
void
DesktopBackend::show(Placed& w)
{
	if (w.visible) {
		damage_window(w);
		return;
	}
	{
		PeerUse peer(*this, w.record);
		if (!peer)
			return;
		w.title = peer->title();
		w.modal = peer->modal();
		w.programMoves = peer->program_moves();
		w.left = peer->frame_left();
		w.top = peer->frame_top();
		std::lock_guard<std::mutex> lock(peer->surface_mutex());
		render::Surface surface = peer->surface();
		w.width = std::max(1, surface.width);
		w.height = std::max(1, surface.height);
	}
	w.visible = true;
	w.owner = w.modal && fActive != &w ? fActive : nullptr;
	w.x = w.left;
	w.y = w.top;
	keep_on_desktop(w);
	tell_moved(w);
	damage_window(w);
	raise(w);
	activate(&w);
}

void
DesktopBackend::hide(Placed& w)
{
	if (!w.visible)
		return;
	damage_window(w);
	w.visible = false;
	if (fPressed == &w)
		fPressed = nullptr;
	if (fActive == &w) {
		// The focus goes back to the window in front that takes it.
		Placed* next = nullptr;
		for (auto it = fStack.rbegin(); it != fStack.rend() && next == nullptr; ++it) {
			if ((*it)->visible && !blocked(**it))
				next = it->get();
		}
		activate(next);
	}
}

void
DesktopBackend::remove(size_t index)
{
	hide(*fStack[index]);
	for (const auto& w : fStack) {
		if (w->owner == fStack[index].get())
			w->owner = nullptr;
	}
	fStack.erase(fStack.begin() + long(index));
}

// Only a MoveTo moves the window: otherwise the frame the peer has may be older than where the
// player has dragged the window since.
void
DesktopBackend::change(Placed& w)
{
	std::string title;
	unsigned moves;
	int left, top, width, height;
	{
		PeerUse peer(*this, w.record);
		if (!peer)
			return;
		title = peer->title();
		moves = peer->program_moves();
		left = peer->frame_left();
		top = peer->frame_top();
		std::lock_guard<std::mutex> lock(peer->surface_mutex());
		render::Surface surface = peer->surface();
		width = std::max(1, surface.width);
		height = std::max(1, surface.height);
	}
	bool moved = moves != w.programMoves;
	bool resized = width != w.width || height != w.height;
	if (title != w.title) {
		w.title = title;
		damage(w.title_bar());
	}
	if (!moved && !resized)
		return;
	damage_window(w);
	w.programMoves = moves;
	w.width = width;
	w.height = height;
	if (moved) {
		w.left = left;
		w.top = top;
		place(w, left, top);
	} else {
		keep_on_desktop(w);
		tell_moved(w);
	}
	damage_window(w);
}

// The content's top-left to (x, y), as near as the desktop lets it be.
void
DesktopBackend::place(Placed& w, int x, int y)
{
	damage_window(w);
	w.x = x;
	w.y = y;
	keep_on_desktop(w);
	tell_moved(w);
	damage_window(w);
}

// The whole window on the desktop where it fits, else its title bar's left end: a title bar
// always stays where the player can take it.
void
DesktopBackend::keep_on_desktop(Placed& w)
{
	render::IRect outer = w.outer();
	int minX = kBorder, minY = kTitle;
	int maxX = fDeskW - outer.width() + kBorder;
	int maxY = fDeskH - outer.height() + kTitle;
	w.x = std::max(minX, std::min(w.x, maxX));
	w.y = std::max(minY, std::min(w.y, maxY));
}

// The peer learns where its window is, where that is not where it thinks.
void
DesktopBackend::tell_moved(Placed& w)
{
	if (w.x == w.left && w.y == w.top)
		return;
	w.left = w.x;
	w.top = w.y;
	PeerUse peer(*this, w.record);
	if (peer)
		peer->deliver_moved(w.x, w.y);
}

void
DesktopBackend::raise(Placed& w)
{
	auto it = std::find_if(fStack.begin(), fStack.end(),
						   [&](const auto& entry) { return entry.get() == &w; });
	if (it == fStack.end() || it + 1 == fStack.end())
		return;
	std::unique_ptr<Placed> moving = std::move(*it);
	fStack.erase(it);
	fStack.push_back(std::move(moving));
	damage_window(w);
}

// The window that gets the keys; null: none. The page's own focus decides whether it is told.
void
DesktopBackend::activate(Placed* w)
{
	if (w == fActive)
		return;
	Placed* before = fActive;
	fActive = w;
	if (before != nullptr) {
		damage(before->title_bar());
		PeerUse peer(*this, before->record);
		if (peer && fPageFocused)
			peer->deliver_activated(false);
	}
	if (w != nullptr) {
		damage(w->title_bar());
		PeerUse peer(*this, w->record);
		if (peer && fPageFocused)
			peer->deliver_activated(true);
	}
}

// The desktop's size changed: every window fits its viewport anew and stays on it.
void
DesktopBackend::refit_all()
{
	for (const auto& w : fStack) {
		{
			PeerUse peer(*this, w->record);
			if (peer)
				peer->deliver_screen_changed();
		}
		keep_on_desktop(*w);
		tell_moved(*w);
	}
}

// A modal window (an alert) takes every input from the window it belongs to, and from the
// windows that one belongs to in turn.
DesktopBackend::Placed*
DesktopBackend::blocker(const Placed& w)
{
	for (auto it = fStack.rbegin(); it != fStack.rend(); ++it) {
		const Placed& other = **it;
		if (!other.visible || !other.modal || &other == &w)
			continue;
		// Bounded: a modal shown again may have come for a window that came for it.
		size_t steps = fStack.size();
		for (const Placed* owner = other.owner; owner != nullptr && steps-- > 0;
			 owner = owner->owner) {
			if (owner == &w)
				return it->get();
		}
	}
	return nullptr;
}

} // namespace platform::desktop
