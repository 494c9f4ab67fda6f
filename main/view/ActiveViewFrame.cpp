/*
 * Keeps one process-wide frame pointer; registering a frame hands back the one it replaces.
 */
#include "main/view/ActiveViewFrame.h"

namespace tessarin {

namespace {
ViewFrame* g_active = nullptr;
}  // namespace

ViewFrame* ActiveViewFrame()
{
    return g_active;
}

ViewFrame* SetActiveViewFrame(ViewFrame* frame)
{
    ViewFrame* previous = g_active;
    g_active = frame;
    return previous;
}

}  // namespace tessarin
