#pragma once
// GLEW must come before any other GL header.
#include <GL/glew.h>

namespace platform {
// Loads the GL entry points once a context is current. Debian's GLEW is a GLX
// build: on an EGL context its "no GLX display" answer still means the core
// and extension functions were loaded.
bool InitGlew();
}  // namespace platform
