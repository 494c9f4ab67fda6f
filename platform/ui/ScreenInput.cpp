/*
 * Answers the global key and pointer calls from the installed ScreenInput, or from the scripted
 * one while none is installed. The clip rectangle is held apart from both, so it survives a change
 * of input. It takes effect when SetCursorPos moves the pointer.
 */
#include "platform/ui/ScreenInput.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {
ScriptedScreenInput g_headless;
ScreenInput* g_input = nullptr;
std::optional<CRect> g_clip;
}  // namespace

ScreenInput& CurrentScreenInput()
{
    return g_input ? *g_input : g_headless;
}

ScreenInput* SetScreenInput(ScreenInput* input)
{
    return std::exchange(g_input, input);
}

const CRect* CursorClip()
{
    return g_clip ? &*g_clip : nullptr;
}

}  // namespace platform

SHORT GetAsyncKeyState(int vk)
{
    return platform::CurrentScreenInput().IsKeyDown(static_cast<UINT>(vk))
               ? static_cast<SHORT>(0x8000)
               : 0;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point) return FALSE;
    const CPoint p = platform::CurrentScreenInput().CursorPos();
    point->x = p.x;
    point->y = p.y;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    CPoint p(x, y);
    if (const CRect* clip = platform::CursorClip()) {
        // Right and bottom lie just outside the clip, hence the -1: with left 10 and right 20, x
        // 25 becomes 19 and x 3 becomes 10.
        p.x = std::max(clip->left, std::min(clip->right - 1, p.x));
        p.y = std::max(clip->top, std::min(clip->bottom - 1, p.y));
    }
    return platform::CurrentScreenInput().WarpCursor(p) ? TRUE : FALSE;
}

BOOL ClipCursor(const RECT* rect)
{
    if (rect)
        platform::g_clip = CRect(rect->left, rect->top, rect->right, rect->bottom);
    else
        platform::g_clip.reset();
    return TRUE;
}
