// What Emscripten 3.1.6's C library declares but lacks: naming a thread (the browser's tools
// name workers themselves) and pipe2, made of pipe and fcntl (no other thread forks or execs
// in the page, so the flags need not be set at once).
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

extern "C" {

int
pthread_setname_np(pthread_t, const char*)
{
	return 0;
}

int
pipe2(int fds[2], int flags)
{
	if (pipe(fds) != 0)
		return -1;
	for (int i = 0; i < 2; i++) {
		if (((flags & O_CLOEXEC) != 0 && fcntl(fds[i], F_SETFD, FD_CLOEXEC) != 0) ||
			((flags & O_NONBLOCK) != 0 &&
			 fcntl(fds[i], F_SETFL, fcntl(fds[i], F_GETFL) | O_NONBLOCK) != 0)) {
			close(fds[0]);
			close(fds[1]);
			return -1;
		}
	}
	return 0;
}
}
