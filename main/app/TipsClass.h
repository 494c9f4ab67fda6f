#pragma once
// The start-up tip: one line of "Tips.txt", a different one each run, in a
// small modeless dialog that closes itself after four seconds.
#include "platform/ui/Dialog.h"

class CtipsClass : public CDialog {
public:
    enum { IDD = 337 };
    CtipsClass();
    ~CtipsClass() override;
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Live tip dialogs (a closed one deletes itself).
    static int LiveCount();

protected:
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

private:
    void Finish();
    bool m_deleting = false;
};

namespace tessarin {
// The tip shown now (shared by the chooser and the dialog).
CString& CurrentTip();
// Picks the next tip from the file and advances "LastTip"; false when tips are
// off or the file cannot be read.
bool ChooseTip(const CString& tipsPath);
// The view's first initial update: picks the tip from the resource folder's
// "Tips.txt" and opens the dialog; returns it (it deletes itself) or null.
CtipsClass* ShowStartupTip();
}  // namespace tessarin
