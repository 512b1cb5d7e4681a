// The browser build has no SDL windows: the page chooses the backend that composites every
// window on its canvas before the program starts. Asked for SDL's all the same, backend()
// falls back to the headless one.
#include "../Backend.h"

namespace platform {

Backend*
make_sdl_backend()
{
	return nullptr;
}

} // namespace platform
