#pragma once
// "GCode Post Control": the 3-axis bench's objects and their toolpaths in
// posting order, to reorder, remove or delete, then posted through a chosen
// post definition and opened in the editor.
#include "main/controls/ImageButton.h"
#include "platform/core/Array.h"
#include "platform/ui/Dialog.h"

class CGCodePost;
class CWorkBench;

class CPostDialog : public CDialog {
public:
    enum { IDD = 378 };
    // The four arrows, image buttons showing bitmaps 380 (up) and 381 (down).
    enum { kObjectUp = 1018, kObjectDown = 1017, kPathUp = 1016, kPathDown = 1015 };
    enum { kObjects = 1335, kPaths = 1334, kPostList = 1341, kAutoOpen = 1083 };

    CPostDialog(CWorkBench& bench, CGCodePost& post, CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    // One row per bench item with paths; returns the row count.
    int FillObjectList();
    // The paths of the row's item; an invalid row leaves the list empty.
    void FillPathList(int row);

    // Row of the object list -> index of its item in the bench's list.
    CArray<int> m_RowItems;
    BOOL m_bAutoOpen = TRUE;
    CImageButton m_ObjectUp, m_ObjectDown, m_PathUp, m_PathDown;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

    void OnPost();
    void OnEditProEpilog();
    void OnObjectUp();
    void OnObjectDown();
    void OnPathUp();
    void OnPathDown();
    void OnRemovePaths();
    void OnDeletePath();
    void OnAutoOrder();
    void OnObjectSelChange();

private:
    int SelectedRow() const;
    int SelectedPath() const;
    void MoveObject(int step);
    void MovePath(int step);
    void SelectRow(int row);

    CWorkBench& m_Bench;
    CGCodePost& m_Post;
};
