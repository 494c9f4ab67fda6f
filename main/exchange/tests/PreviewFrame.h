#pragma once
// One preview frame in the current GL context: a square viewport of size
// pixels over -half .. half in x and y, cleared to grey, read back.
#include <functional>

#include "platform/gl/OffscreenContext.h"

namespace exchangetest {

inline platform::Image PreviewFrame(int size, float grey, double half,
                                    const std::function<void()>& draw)
{
    glViewport(0, 0, size, size);
    glClearColor(grey, grey, grey, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw();
    glFinish();
    return platform::ReadFramebuffer(0, 0, size, size);
}

}  // namespace exchangetest
