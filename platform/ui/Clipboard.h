#pragma once
// The clipboard as a service: the toolkit's clipboard in the program (and, on
// X11, the primary selection a middle click pastes), a scripted one in tests.
#include "platform/core/String.h"

namespace platform {

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    // The text on the clipboard (primary: the X11 selection); false when there
    // is none or the clipboard cannot be opened.
    virtual bool GetText(CString& text, bool primary) = 0;
    virtual bool SetText(const CString& text) = 0;
};

// The installed service; with none the clipboard is empty.
ClipboardService& Clipboard();
ClipboardService* SetClipboardService(ClipboardService* service);

// Which source the paste in progress reads: a middle click pastes the primary
// selection, every other route the clipboard.
bool PasteFromPrimary();
class PasteSourceScope {
public:
    explicit PasteSourceScope(bool primary);
    ~PasteSourceScope();
    PasteSourceScope(const PasteSourceScope&) = delete;
    PasteSourceScope& operator=(const PasteSourceScope&) = delete;

private:
    bool m_previous;
};

// What a test puts on the clipboard and the selection; it counts the reads.
class ScriptedClipboard : public ClipboardService {
public:
    ScriptedClipboard() : m_previous(SetClipboardService(this)) {}
    ~ScriptedClipboard() override { SetClipboardService(m_previous); }
    bool GetText(CString& text, bool primary) override;
    bool SetText(const CString& text) override;

    bool hasText = false;
    CString text;
    bool hasPrimary = false;
    CString primaryText;
    int reads = 0;
    int primaryReads = 0;

    void Put(const CString& t)
    {
        hasText = true;
        text = t;
    }

private:
    ClipboardService* m_previous;
};

}  // namespace platform
