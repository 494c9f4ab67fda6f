#pragma once
// Handler tables by id, as the system's message maps bind them: commands,
// control notifications, WM_NOTIFY codes, reflected notifications, update-UI
// handlers and user messages. A class declares DECLARE_MESSAGE_MAP() and lists
// its entries between BEGIN_MESSAGE_MAP(Class, Base) and END_MESSAGE_MAP();
// lookups walk from the class to its bases.
#include <functional>
#include <vector>

#include "platform/core/String.h"
#include "platform/ui/WinMessages.h"

class CCmdTarget;
class CCmdUI;

namespace platform {

// What a handler may be given; each entry's thunk takes what it needs.
struct MapCall {
    UINT id = 0;
    NMHDR* nmhdr = nullptr;
    LRESULT* result = nullptr;
    CCmdUI* ui = nullptr;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT lresult = 0;  // ON_MESSAGE's return
};

enum class MapKind { Command, UpdateUI, Notify, ReflectNotify, ReflectCommand, Message };

struct MapEntry {
    MapKind kind;
    UINT code;  // notification code, or the message for MapKind::Message
    UINT first;
    UINT last;
    // Returns false when an _EX handler leaves the message to others.
    std::function<bool(CCmdTarget*, MapCall&)> call;
};

struct MessageMap {
    const MessageMap* (*base)();
    std::vector<MapEntry> entries;
};

// Payload of a WM_NOTIFY routed through OnCmdMsg.
struct NotifyArgs {
    NMHDR* nmhdr;
    LRESULT* result;
};

// Non-null "handler info" of OnCmdMsg: only ask whether a handler exists.
struct HandlerQuery {
    CCmdTarget* target = nullptr;
};

// Message ids handed out by RegisterWindowMessage, from 0xC000 on.
UINT RegisterWindowMessage(const char* name);

template <class T>
MapEntry Cmd(MapKind kind, UINT code, UINT first, UINT last, void (T::*fn)())
{
    return {kind, code, first, last, [fn](CCmdTarget* t, MapCall&) {
                (static_cast<T*>(t)->*fn)();
                return true;
            }};
}
template <class T>
MapEntry Cmd(MapKind kind, UINT code, UINT first, UINT last, void (T::*fn)(UINT))
{
    return {kind, code, first, last, [fn](CCmdTarget* t, MapCall& c) {
                (static_cast<T*>(t)->*fn)(c.id);
                return true;
            }};
}
template <class T>
MapEntry Cmd(MapKind kind, UINT code, UINT first, UINT last, BOOL (T::*fn)(UINT))
{
    return {kind, code, first, last,
            [fn](CCmdTarget* t, MapCall& c) { return (static_cast<T*>(t)->*fn)(c.id) != FALSE; }};
}
template <class T>
MapEntry Cmd(MapKind kind, UINT code, UINT first, UINT last, BOOL (T::*fn)())
{
    return {kind, code, first, last,
            [fn](CCmdTarget* t, MapCall&) { return (static_cast<T*>(t)->*fn)() != FALSE; }};
}
template <class T>
MapEntry Cmd(MapKind kind, UINT code, UINT first, UINT last, void (T::*fn)(CCmdUI*))
{
    return {kind, code, first, last, [fn](CCmdTarget* t, MapCall& c) {
                (static_cast<T*>(t)->*fn)(c.ui);
                return true;
            }};
}
template <class T>
MapEntry Cmd(MapKind kind, UINT code, UINT first, UINT last, void (T::*fn)(NMHDR*, LRESULT*))
{
    return {kind, code, first, last, [fn](CCmdTarget* t, MapCall& c) {
                (static_cast<T*>(t)->*fn)(c.nmhdr, c.result);
                return true;
            }};
}
template <class T>
MapEntry Cmd(MapKind kind, UINT code, UINT first, UINT last, BOOL (T::*fn)(NMHDR*, LRESULT*))
{
    return {kind, code, first, last, [fn](CCmdTarget* t, MapCall& c) {
                return (static_cast<T*>(t)->*fn)(c.nmhdr, c.result) != FALSE;
            }};
}
template <class T>
MapEntry Cmd(MapKind kind, UINT code, UINT first, UINT last, void (T::*fn)(UINT, NMHDR*, LRESULT*))
{
    return {kind, code, first, last, [fn](CCmdTarget* t, MapCall& c) {
                (static_cast<T*>(t)->*fn)(c.id, c.nmhdr, c.result);
                return true;
            }};
}
template <class T>
MapEntry Cmd(MapKind kind, UINT code, UINT first, UINT last, LRESULT (T::*fn)(WPARAM, LPARAM))
{
    return {kind, code, first, last, [fn](CCmdTarget* t, MapCall& c) {
                c.lresult = (static_cast<T*>(t)->*fn)(c.wParam, c.lParam);
                return true;
            }};
}

}  // namespace platform

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // nCode: CN_COMMAND, a control notification code, CN_UPDATE_COMMAND_UI
    // (pExtra = CCmdUI*) or MAKELONG(code, WM_NOTIFY) (pExtra = NotifyArgs*).
    // With pHandlerInfo set it only reports whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

protected:
    virtual const platform::MessageMap* GetMessageMap() const { return GetThisMessageMap(); }
    static const platform::MessageMap* GetThisMessageMap();

    // Searches this object's map chain; false when no entry took it.
    bool DispatchEntry(platform::MapKind kind, UINT code, UINT id, platform::MapCall& call,
                       bool queryOnly);
    friend class CWnd;
};

// The state of one command's user-interface element during update routing.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    UINT m_nID = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE) { SetCheck(bOn ? 1 : 0); }
    virtual void SetText(const char* text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update through the target; with bDisableIfNoHndler an element
    // whose update handler did not decide is enabled when some command handler
    // for its id exists, else disabled.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // What the handlers decided (for elements that record rather than draw).
    int m_enabled = -1;  // -1 untouched, 0, 1
    int m_checked = -1;
    bool m_textSet = false;
    CString m_text;
};

#define DECLARE_MESSAGE_MAP()                                   \
protected:                                                      \
    const platform::MessageMap* GetMessageMap() const override; \
    static const platform::MessageMap* GetThisMessageMap();

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                  \
    const platform::MessageMap* theClass::GetMessageMap() const \
    {                                                           \
        return GetThisMessageMap();                             \
    }                                                           \
    const platform::MessageMap* theClass::GetThisMessageMap()   \
    {                                                           \
        using ThisClass = theClass;                             \
        using TheBaseClass = baseClass;                         \
        static const platform::MessageMap map                   \
        {                                                       \
            &TheBaseClass::GetThisMessageMap,                   \
            {
#define END_MESSAGE_MAP() \
    }                     \
    }                     \
    ;                     \
    return &map;          \
    }

#define PLATFORM_MAP_ENTRY(kind, code, first, last, fn) \
    platform::Cmd<ThisClass>(platform::MapKind::kind, static_cast<UINT>(code), first, last, fn),

#define ON_COMMAND(id, fn) PLATFORM_MAP_ENTRY(Command, CN_COMMAND, id, id, fn)
#define ON_COMMAND_EX(id, fn) PLATFORM_MAP_ENTRY(Command, CN_COMMAND, id, id, fn)
#define ON_COMMAND_RANGE(first, last, fn) PLATFORM_MAP_ENTRY(Command, CN_COMMAND, first, last, fn)
#define ON_UPDATE_COMMAND_UI(id, fn) PLATFORM_MAP_ENTRY(UpdateUI, CN_UPDATE_COMMAND_UI, id, id, fn)
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn) \
    PLATFORM_MAP_ENTRY(UpdateUI, CN_UPDATE_COMMAND_UI, first, last, fn)
#define ON_CONTROL(code, id, fn) PLATFORM_MAP_ENTRY(Command, code, id, id, fn)
#define ON_CONTROL_RANGE(code, first, last, fn) PLATFORM_MAP_ENTRY(Command, code, first, last, fn)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(CBN_DBLCLK, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_NOTIFY(code, id, fn) PLATFORM_MAP_ENTRY(Notify, code, id, id, fn)
#define ON_NOTIFY_RANGE(code, first, last, fn) PLATFORM_MAP_ENTRY(Notify, code, first, last, fn)
#define ON_NOTIFY_REFLECT(code, fn) PLATFORM_MAP_ENTRY(ReflectNotify, code, 0, 0xFFFFFFFFu, fn)
#define ON_NOTIFY_REFLECT_EX(code, fn) PLATFORM_MAP_ENTRY(ReflectNotify, code, 0, 0xFFFFFFFFu, fn)
#define ON_CONTROL_REFLECT(code, fn) PLATFORM_MAP_ENTRY(ReflectCommand, code, 0, 0xFFFFFFFFu, fn)
#define ON_CONTROL_REFLECT_EX(code, fn) PLATFORM_MAP_ENTRY(ReflectCommand, code, 0, 0xFFFFFFFFu, fn)
#define ON_MESSAGE(message, fn) PLATFORM_MAP_ENTRY(Message, message, 0, 0xFFFFFFFFu, fn)
#define ON_REGISTERED_MESSAGE(messageVar, fn) \
    PLATFORM_MAP_ENTRY(Message, messageVar, 0, 0xFFFFFFFFu, fn)
