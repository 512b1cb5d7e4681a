// The kits' stop for a caller that breaks their contract, in every build.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace platform {

// Says which call broke which rule, as a debugger would, then aborts: going on would leave
// a lock, a view tree or the backend in a state that nothing can answer for.
[[noreturn]] inline void
misuse(const char* what)
{
	std::fprintf(stderr, "Fieldwarden kit misuse: %s\n", what);
	std::fflush(stderr);
	std::abort();
}

} // namespace platform
