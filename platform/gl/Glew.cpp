/*
 * Loads the GL functions for the context that is current and reports a failure on stderr.
 */
#include "platform/gl/Glew.h"

#include <cstdio>

namespace platform {

bool InitGlew()
{
    // Has to be set before glewInit, which reads it.
    glewExperimental = GL_TRUE;
    GLenum r = glewInit();
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    if (r == GLEW_ERROR_NO_GLX_DISPLAY) r = GLEW_OK;
#endif
    if (r != GLEW_OK) {
        std::fprintf(stderr, "GLEW: %s\n", reinterpret_cast<const char*>(glewGetErrorString(r)));
        return false;
    }
    glGetError();  // glewInit may leave GL_INVALID_ENUM behind
    return true;
}

}  // namespace platform
