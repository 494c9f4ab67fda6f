#pragma once
// The editing view's radial context menu: a borderless square window centred
// on the pointer with up to eight images on a circle round it. Pointing at
// an image and releasing the left button runs its command (the palette's
// line, Bezier, arc and trim tools, Finish, Undo/Redo) or opens the "Canvas
// Options" menu; the pointed-at image and the active tool's are highlighted.
// This is the menu's behaviour; the window that shows it and runs its loop
// is RadialMenuWindow.
#include <functional>
#include <map>

#include "platform/ui/Wnd.h"

// One entry: the command, where its image is drawn (client pixels), its label
// (not drawn), its image index and whether the pointer points at it.
struct RadialItem {
    int id = 0;
    CRect rect;
    CString text;
    int image = -1;
    bool hot = false;
    bool Valid() const { return id != 0 && image >= 0; }
};

class CRadialContextMenu : public CWnd {
public:
    static constexpr UINT IDR_CANVAS_OPTIONS = 342;
    static constexpr UINT IDB_NORMAL_IMAGES = 337;
    static constexpr UINT IDB_HOT_IMAGES = 340;
    static constexpr UINT ID_FINISH = 347, ID_OPTIONS = 349, ID_UNDO_REDO = 353;

    CRadialContextMenu();
    ~CRadialContextMenu() override;

    void SetItemSize(int width, int height);
    void AddItem(int id, int position, int image, const CString& label);

    // The window's screen rectangle for a pointer and the screen's pixels
    // per inch: six items wide, centred on the pointer, kept on screen at
    // the top and left; square.
    CRect WindowRect(CPoint cursor, int dpi) const;
    // Runs the menu in the window the runner makes (its loop returns when the
    // menu ends); true when it ended with IDOK.
    bool Show(CWnd* parent, CPoint cursor, int dpi = 96);
    // The client size the window gave (its sides made equal), then the items' places.
    void OnInitDialog(CSize client);
    bool ComputeItemRect(int position, CRect& rect) const;
    bool HitTest(const RadialItem& item, CPoint point) const;

    void OnMouseMove(CPoint point);
    void OnLButtonUp(CPoint point);
    void OnRButtonUp();
    void OnCancel() { EndMenu(IDCANCEL); }
    void EndMenu(int result);
    // The image of a position and whether it comes from the hot strip; -1 for none.
    int ImageAt(int position, bool& hot) const;

    void OnFinish();
    void OnUndoRedo();

    std::map<int, RadialItem> items;
    CSize itemSize{16, 16};
    CSize clientSize;
    bool ignoreNextRelease = false;
    CPoint lastMouse;
    bool redoHalf = false;
    bool ended = false;
    int result = 0;
    CWnd* parentWindow = nullptr;

    // The window side: a repaint, the end of the loop, and where a client
    // point is on the screen (for the options pop-up).
    std::function<void()> onInvalidate;
    std::function<void()> onEnd;
    std::function<CPoint(CPoint)> clientToScreen;
    // The mouse given up while the options pop-up runs, and taken back.
    std::function<void(bool capture)> onCapture;
    // Makes the window for the menu and runs its loop until the menu ends.
    using Runner = std::function<void(CRadialContextMenu& menu, const CRect& screen)>;
    static void SetRunner(Runner runner);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

protected:
    void ShowOptionsMenu(CPoint client);
    void OnTipMode(UINT id);
    void OnSnapMode(UINT id);
    void OnDrawRefPoints();
    void OnHideRefPoints();
    void OnNodeEditing();
    void OnGrid();
    void OnAutoJoinBeziers();
    void OnUpdateTipMode(CCmdUI* pCmdUI);
    void OnUpdateSnapMode(CCmdUI* pCmdUI);
    void OnUpdateDrawRefPoints(CCmdUI* pCmdUI);
    void OnUpdateHideRefPoints(CCmdUI* pCmdUI);
    void OnUpdateNodeEditing(CCmdUI* pCmdUI);
    void OnUpdateGrid(CCmdUI* pCmdUI);
    void OnUpdateAutoJoinBeziers(CCmdUI* pCmdUI);
    void RunItem(int id);

    DECLARE_MESSAGE_MAP()
};
