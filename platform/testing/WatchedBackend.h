// The backend the platform runs on, as the test controls see it: every call forwarded, every
// window shown and not yet destroyed kept in a list (internal to platform/testing).
#pragma once

#include "../backend/Backend.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::test {

// So that the controls find windows and popups the same way on every backend.
class WatchedBackend final : public Backend {
public:
	// Takes ownership: inner is deleted with this object, so it must come from new and have no
	// other owner. It must not be null, since the forwarding methods use it unchecked.
	explicit WatchedBackend(Backend* inner) : fInner(inner) {}

	Backend& inner() { return *fInner; }
	// Hands out a copy, so the caller can walk it without the lock while windows come and go. The
	// peers are not owned: a pointer in the copy is good only until that peer is destroyed.
	std::vector<WindowPeer*> shown(bool popups)
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return popups ? fPopups : fShown;
	}

	const char* name() const override { return fInner->name(); }
	bool init() override { return fInner->init(); }
	void shutdown() override { fInner->shutdown(); }
	int screen_width() override { return fInner->screen_width(); }
	int screen_height() override { return fInner->screen_height(); }
	void window_shown(WindowPeer* peer) override
	{
		{
			// The inner block ends the lock before the call is forwarded. The mutex is not
			// recursive, so an inner backend that came back into shown() during the call would
			// otherwise deadlock.
			std::lock_guard<std::mutex> lock(fMutex);
			auto& list = peer->popup_owner() != nullptr ? fPopups : fShown;
			// A peer shown again keeps its first place: after A, B, A the list is still A, B.
			if (std::find(list.begin(), list.end(), peer) == list.end())
				list.push_back(peer);
		}
		fInner->window_shown(peer);
	}
	// Hiding leaves the peer in its list; only window_destroyed takes it out.
	void window_hidden(WindowPeer* peer) override { fInner->window_hidden(peer); }
	void window_changed(WindowPeer* peer) override { fInner->window_changed(peer); }
	void window_damaged(WindowPeer* peer) override { fInner->window_damaged(peer); }
	void window_activate(WindowPeer* peer) override { fInner->window_activate(peer); }
	// Forgets the peer before the inner backend hears of its end, so a later shown() or
	// follows_moves() cannot return or match a pointer to a dead window.
	void window_destroyed(WindowPeer* peer) override
	{
		{
			std::lock_guard<std::mutex> lock(fMutex);
			// Both lists are searched, without asking the peer again whether it has an owner; a
			// list that lacks it stays as it was.
			fShown.erase(std::remove(fShown.begin(), fShown.end(), peer), fShown.end());
			fPopups.erase(std::remove(fPopups.begin(), fPopups.end(), peer), fPopups.end());
			fFollowing.erase(std::remove(fFollowing.begin(), fFollowing.end(), peer),
							 fFollowing.end());
		}
		fInner->window_destroyed(peer);
	}
	void follow_moves(WindowPeer* peer, bool follow) override
	{
		{
			std::lock_guard<std::mutex> lock(fMutex);
			// Removing first keeps at most one entry per peer: told true, true, false, the list
			// ends without it.
			fFollowing.erase(std::remove(fFollowing.begin(), fFollowing.end(), peer),
							 fFollowing.end());
			if (follow)
				fFollowing.push_back(peer);
		}
		fInner->follow_moves(peer, follow);
	}
	bool follows_moves(const WindowPeer* peer)
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return std::find(fFollowing.begin(), fFollowing.end(), peer) != fFollowing.end();
	}
	bool popup_area(WindowPeer* owner, render::IRect* area) override
	{
		return fInner->popup_area(owner, area);
	}
	void pump(int64_t timeoutUs) override { fInner->pump(timeoutUs); }
	void wake() override { fInner->wake(); }
	std::string clipboard_text() override { return fInner->clipboard_text(); }
	void set_clipboard_text(const std::string& text) override { fInner->set_clipboard_text(text); }
	float text_width(const TextStyle& style, const char* utf8) override
	{
		return fInner->text_width(style, utf8);
	}
	TextHeight text_height(const TextStyle& style) override { return fInner->text_height(style); }
	void draw_text(render::Surface& surface, const TextStyle& style, const char* utf8, int x, int y,
				   render::pixel color, render::IRect clip) override
	{
		fInner->draw_text(surface, style, utf8, x, y, color, clip);
	}
	std::string text_notice() override { return fInner->text_notice(); }
	std::string primary_text() override { return fInner->primary_text(); }
	void set_primary_text(const std::string& text) override { fInner->set_primary_text(text); }
	void show_notice(const std::string& text) override
	{
		{
			std::lock_guard<std::mutex> lock(fMutex);
			fNotices.push_back(text);
		}
		fInner->show_notice(text);
	}
	void vibrate(int milliseconds) override
	{
		{
			std::lock_guard<std::mutex> lock(fMutex);
			fVibrations.push_back(milliseconds);
		}
		fInner->vibrate(milliseconds);
	}
	// Every duration asked for since this object was made, oldest first; nothing empties the list,
	// so a caller looking for new ones compares with an earlier count.
	std::vector<int> vibrations()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fVibrations;
	}
	std::vector<std::string> notices()
	{
		std::lock_guard<std::mutex> lock(fMutex);
		return fNotices;
	}
	void set_icon(const uint32_t* argb, int width, int height) override
	{
		fInner->set_icon(argb, width, height);
	}

private:
	// Declared first and so destroyed last, after the lists and the mutex: the inner backend's
	// destructor must not call back into this object.
	std::unique_ptr<Backend> fInner;
	std::mutex fMutex; // guards fShown, fPopups, fFollowing, fNotices and fVibrations
	std::vector<WindowPeer*> fShown;
	std::vector<WindowPeer*> fPopups;
	std::vector<WindowPeer*> fFollowing; // last told that a view follows moves
	std::vector<std::string> fNotices;
	std::vector<int> fVibrations;
};

} // namespace platform::test
