#pragma once
// The pixel format of the GL windows that sit inside dialogs and panes.
#include "platform/gl/Glew.h"

#include <wx/glcanvas.h>

namespace platform {

// RGBA, double buffered, with depth. Mesa under Xvfb offers no 32-bit depth
// buffer, so 24 bits are asked for.
inline wxGLAttributes DoubleBufferedDepthAttributes()
{
    wxGLAttributes a;
    a.PlatformDefaults().RGBA().DoubleBuffer().MinRGBA(8, 8, 8, 0).Depth(24).EndList();
    return a;
}

}  // namespace platform
