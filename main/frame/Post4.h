#pragma once
// "Post 4th Axis code": the rotary bench's job path posted through a chosen
// post definition and opened in the editor.
#include "platform/ui/Dialog.h"

class CGCodePost;
class CWorkBench4;

class CPost4 : public CDialog {
public:
    enum { IDD = 381 };
    enum { kPostList = 1341, kAutoOpen = 1083 };

    CPost4(CWorkBench4& bench, CGCodePost& post, CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;

    BOOL m_bAutoOpen = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

    void OnPost();
    void OnEditProEpilog();

private:
    CWorkBench4& m_Bench;
    CGCodePost& m_Post;
};
