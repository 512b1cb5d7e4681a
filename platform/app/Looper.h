// BLooper: a thread with a message queue and a recursive lock.
#pragma once

#include <Handler.h>
#include <SupportDefs.h>

#include <memory>

class BMessage;

namespace platform {
struct LooperState;
}

class BLooper : public BHandler {
public:
	explicit BLooper(const char* name = nullptr);
	virtual ~BLooper();

	// A looper's address is never given to another looper, so that Lock() through a pointer
	// to one that has quit fails however many loopers come after it.
	static void* operator new(size_t size);
	static void operator delete(void* block, size_t size);

	// Starts the looper's own thread. Returns its id.
	virtual thread_id Run();
	// Ends the loop and deletes the looper. From the looper's own thread the object is
	// deleted when the current message is done; from another thread the call holds the
	// lock and the looper ends on its own thread.
	virtual void Quit();
	virtual bool QuitRequested();

	// Recursive for the thread that holds it; works from any thread. Fails (false) when
	// the looper has quit or is deleted meanwhile, without touching freed memory.
	bool Lock();
	void Unlock();
	bool IsLocked() const;

	status_t PostMessage(uint32 what);
	// Takes a copy of the message; the caller keeps its own.
	status_t PostMessage(BMessage* message);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);

	thread_id Thread() const;
	// The message being dispatched, or null.
	BMessage* CurrentMessage() const { return fCurrentMessage; }

	// Platform internals: the lock and queue live outside the object so that a stale
	// pointer to a deleted looper can still be checked safely.
	std::shared_ptr<platform::LooperState> _State() const { return fState; }

protected:
	// Called on the looper's own thread right before it deletes itself.
	virtual void _WillQuit();
	// Called with the lock held, right before the thread that holds it lets it go (not
	// for an Unlock that leaves it held).
	virtual void _WillUnlock();
	void _RunLoop();

private:
	friend struct platform::LooperState;
	static int32 _ThreadEntry(void* looper);

	std::shared_ptr<platform::LooperState> fState;
	BMessage* fCurrentMessage = nullptr;
};
