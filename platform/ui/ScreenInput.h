#pragma once
// What a control asks of the screen and the input devices directly, outside
// its messages: a key held now, the pointer's place, moving the pointer, the
// work area and where a control sits on the screen. The toolkit installs the
// real one; headless it is scripted.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/ui/ControlMessages.h"

class CWnd;

namespace platform {

class ScreenInput {
public:
    virtual ~ScreenInput() = default;
    // Held down at this moment (the device itself, not the message queue).
    virtual bool IsKeyDown(UINT vk) = 0;
    virtual CPoint CursorPos() = 0;
    // False where the desktop lets no program move the pointer.
    virtual bool WarpCursor(CPoint screen) = 0;
    // The screen less the desktop's panels.
    virtual CRect WorkArea() = 0;
    // A control's client area on the screen; id 0: the window's own client area.
    virtual CRect ScreenRectOf(const CWnd* owner, int id) = 0;
};

// The headless one: tests set what it answers.
class ScriptedScreenInput : public ScreenInput {
public:
    bool IsKeyDown(UINT vk) override { return keys.count(vk) != 0; }
    CPoint CursorPos() override { return cursor; }
    bool WarpCursor(CPoint screen) override
    {
        warps.push_back(screen);
        cursor = screen;
        return true;
    }
    CRect WorkArea() override { return workArea; }
    CRect ScreenRectOf(const CWnd* owner, int id) override
    {
        auto it = rects.find({owner, id});
        return it == rects.end() ? CRect(0, 0, 0, 0) : it->second;
    }

    std::set<UINT> keys;
    CPoint cursor{-1000, -1000};
    CRect workArea{0, 0, 1366, 768};
    std::map<std::pair<const CWnd*, int>, CRect> rects;
    std::vector<CPoint> warps;
};

ScreenInput& CurrentScreenInput();
// Null restores the headless one; returns the previous one.
ScreenInput* SetScreenInput(ScreenInput* input);
// The rectangle the pointer is confined to while a control holds it, if any.
const CRect* CursorClip();

}  // namespace platform

SHORT GetAsyncKeyState(int vk);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// Null frees the pointer again.
BOOL ClipCursor(const RECT* rect);
