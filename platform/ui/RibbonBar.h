/*
 * Models a ribbon as a tree that a separate view can draw and a program can drive without one.
 * Ownership runs downwards through unique pointers, while plain pointers lead back up to the bar
 * and category and are filled in when an element is added. Methods beginning with User stand for a
 * person's action and inform the frame; the setters only change state. The bar must be attached to
 * a frame with Create before any command can arrive.
 */
#pragma once
// The ribbon as state: categories of panels of elements, context categories
// shown and hidden by the program, the application button and its menu with
// the recent files, the quick-access bar and the elements on the tab row.
// Every element carries a command id; several elements may share one, and a
// click on any of them is the same command to the frame.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/String.h"
#include "platform/ui/WinMessages.h"

class CFrameWnd;
class CMFCRibbonBar;
class CMFCRibbonCategory;
class CRecentFileList;

namespace platform {
// A label as the user reads it: "&New" is "New", "&&" one ampersand, and of a
// "tip\nlabel" text the label.
CString PlainLabel(const CString& text);
}  // namespace platform

// The common part of what can sit on a ribbon. An element must be allocated with new, because the
// panel, parent or bar it is added to takes ownership and deletes it.
class CMFCRibbonBaseElement {
public:
    // Fixed at construction. Clicks and the idle pass use it to leave out labels and separators.
    enum class Kind {
        Button,
        CheckBox,
        Edit,
        ComboBox,
        Slider,
        Progress,
        Label,
        Separator,
        Group,
        RecentFiles
    };

    explicit CMFCRibbonBaseElement(Kind kind, UINT nID = 0, const char* text = "")
        : m_kind(kind), m_nID(nID), m_strText(text ? text : "")
    {
    }
    virtual ~CMFCRibbonBaseElement() = default;

    Kind GetKind() const { return m_kind; }
    UINT GetID() const { return m_nID; }
    const CString& GetText() const { return m_strText; }
    // Notifies on each call, even with the same text, while SetEnabled and SetChecked notify only
    // on a change.
    void SetText(const char* text)
    {
        m_strText = text ? text : "";
        Changed();
    }
    // Does not notify, so a view that already copied the old text is not told.
    void SetToolTipText(const char* text) { m_tooltip = text ? text : ""; }
    const CString& GetToolTipText() const { return m_tooltip; }
    void SetDescription(const char* text) { m_description = text ? text : ""; }
    BOOL IsDisabled() const { return m_disabled ? TRUE : FALSE; }
    BOOL IsChecked() const { return m_checked ? TRUE : FALSE; }
    void SetEnabled(bool on)
    {
        // The flag is stored inverted, so equality means a change: enabling (true) a disabled
        // element (true) clears the flag, and enabling it again does nothing.
        if (m_disabled == on) {
            m_disabled = !on;
            Changed();
        }
    }
    void SetChecked(bool on)
    {
        if (m_checked != on) {
            m_checked = on;
            Changed();
        }
    }
    int m_nSmallImageIndex = -1;
    int m_nLargeImageIndex = -1;
    bool m_bAlwaysLarge = false;
    bool m_bRightAlign = false;

    // Sub-items of a drop-down button or a group.
    void AddSubItem(CMFCRibbonBaseElement* pSubItem);
    // The elements stay owned here; the reference is for walking them and must not outlive this
    // element.
    const std::vector<std::unique_ptr<CMFCRibbonBaseElement>>& SubItems() const
    {
        return m_subItems;
    }

    // The person clicks the element: its command goes to the frame.
    void UserClick();
    // Null until the element, or the parent that holds it, has been added to a bar.
    CMFCRibbonBar* Bar() const { return m_pBar; }
    // Also null for elements of the application menu and the tab row, so callers must test it.
    CMFCRibbonCategory* Category() const { return m_pCategory; }

    // A toolkit's view is told about changes through this.
    std::function<void()> m_onChanged;

protected:
    // Runs the listener at once, inside the setter. There is one slot, so assigning a second
    // listener replaces the first.
    void Changed() const
    {
        if (m_onChanged) m_onChanged();
    }
    // Does nothing for id 0 or without a frame. It does not look at the disabled flag; the User
    // methods test that first.
    void SendCommand() const;

private:
    // These place elements in the tree and so need the private Adopt.
    friend class CMFCRibbonPanel;
    friend class CMFCRibbonMainPanel;
    friend class CMFCRibbonBar;
    // Sets the back pointers for this element and everything beneath it.
    void Adopt(CMFCRibbonBar* bar, CMFCRibbonCategory* cat);
    Kind m_kind;
    // 0 means the element has no command. Only the low 16 bits travel in WM_COMMAND, so an id must
    // fit in a WORD to arrive intact.
    UINT m_nID;
    CString m_strText;
    CString m_tooltip;
    CString m_description;
    bool m_disabled = false;
    bool m_checked = false;
    // Not owned. The bar owns the tree this element sits in.
    CMFCRibbonBar* m_pBar = nullptr;
    CMFCRibbonCategory* m_pCategory = nullptr;
    // Owned, so deleting a drop-down button or group deletes its sub-items with it.
    std::vector<std::unique_ptr<CMFCRibbonBaseElement>> m_subItems;
};

class CMFCRibbonButton : public CMFCRibbonBaseElement {
public:
    CMFCRibbonButton(UINT nID, const char* text, int nSmallImageIndex = -1,
                     int nLargeImageIndex = -1, BOOL bAlwaysShowDescription = FALSE)
        : CMFCRibbonBaseElement(Kind::Button, nID, text)
    {
        m_nSmallImageIndex = nSmallImageIndex;
        m_nLargeImageIndex = nLargeImageIndex;
        (void)bAlwaysShowDescription;
    }
    void SetAlwaysLargeImage(BOOL on = TRUE) { m_bAlwaysLarge = on != FALSE; }
};

// Adds no behaviour; the type limits what AddToBottom accepts.
class CMFCRibbonMainPanelButton : public CMFCRibbonButton {
public:
    CMFCRibbonMainPanelButton(UINT nID, const char* text, int nSmallImageIndex = -1)
        : CMFCRibbonButton(nID, text, nSmallImageIndex)
    {
    }
};

class CMFCRibbonCheckBox : public CMFCRibbonBaseElement {
public:
    CMFCRibbonCheckBox(UINT nID, const char* text)
        : CMFCRibbonBaseElement(Kind::CheckBox, nID, text)
    {
    }
};

// Has id 0 and so no command; the idle pass leaves its text alone.
class CMFCRibbonLabel : public CMFCRibbonBaseElement {
public:
    explicit CMFCRibbonLabel(const char* text, BOOL bIsMultiLine = FALSE)
        : CMFCRibbonBaseElement(Kind::Label, 0, text)
    {
        (void)bIsMultiLine;
    }
};

class CMFCRibbonSeparator : public CMFCRibbonBaseElement {
public:
    explicit CMFCRibbonSeparator(BOOL bIsHoriz = FALSE) : CMFCRibbonBaseElement(Kind::Separator)
    {
        (void)bIsHoriz;
    }
};

// Holds its buttons as sub-items. The group has id 0 and sends nothing itself, while searches and
// the idle pass still reach the buttons inside.
class CMFCRibbonButtonsGroup : public CMFCRibbonBaseElement {
public:
    CMFCRibbonButtonsGroup() : CMFCRibbonBaseElement(Kind::Group) {}
    void AddButton(CMFCRibbonBaseElement* pButton) { AddSubItem(pButton); }
};

// Keeps two texts apart: the label in the base element and the content in m_edit. Content is plain
// text even with spin buttons, and is turned into a number only for a step.
class CMFCRibbonEdit : public CMFCRibbonBaseElement {
public:
    CMFCRibbonEdit(UINT nID, int nWidth, const char* label = "", int nImage = -1)
        : CMFCRibbonBaseElement(Kind::Edit, nID, label), m_nWidth(nWidth)
    {
        m_nSmallImageIndex = nImage;
    }
    // The program's way to set the content: the view is told but no command is sent.
    // UserSetEditText is the person's way and does both.
    void SetEditText(const CString& text)
    {
        m_edit = text;
        Changed();
    }
    const CString& GetEditText() const { return m_edit; }
    // nMin must not exceed nMax, since a step clamps to the two as given. Text already in the
    // edit, or typed later, is not held to the range.
    void EnableSpinButtons(int nMin, int nMax)
    {
        m_spin = true;
        m_min = nMin;
        m_max = nMax;
    }
    bool HasSpin() const { return m_spin; }
    int SpinMin() const { return m_min; }
    int SpinMax() const { return m_max; }
    void SetTextAlign(int align) { m_align = align; }
    int Width() const { return m_nWidth; }
    // The person commits a text (Enter, or leaving the edit): the command follows.
    void UserSetEditText(const CString& text);
    // A spin arrow: the number steps within the spin range, then the command.
    void UserSpin(bool up);

protected:
    // A combo box is an edit of its own kind.
    CMFCRibbonEdit(Kind kind, UINT nID, int nWidth, const char* label, int nImage)
        : CMFCRibbonBaseElement(kind, nID, label), m_nWidth(nWidth)
    {
        m_nSmallImageIndex = nImage;
    }

private:
    int m_nWidth;
    CString m_edit;
    // While false, UserSpin does nothing.
    bool m_spin = false;
    int m_min = 0, m_max = 0;
    int m_align = 0;
};

// An edit with a list of choices. Selecting an item copies its text into the edit content, so
// GetEditText works for chosen and typed values alike.
class CMFCRibbonComboBox : public CMFCRibbonEdit {
public:
    CMFCRibbonComboBox(UINT nID, BOOL bHasEditBox = TRUE, int nWidth = -1, const char* label = "",
                       int nImage = -1);
    BOOL HasEditBox() const { return m_hasEdit; }
    // Returns the new item's index. Items are only appended, so earlier indices remain valid until
    // RemoveAllItems.
    int AddItem(const char* item, DWORD_PTR data = 0);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // An index outside the list gives an empty string, and GetItemData gives 0, which can also be
    // a real item's data.
    CString GetItem(int index) const;
    DWORD_PTR GetItemData(int index) const;
    BOOL SelectItem(int index);
    int GetCurSel() const { return m_sel; }
    void RemoveAllItems();
    // Selects as a person would: ignored when disabled or out of range, otherwise followed by the
    // command, even for the item already selected.
    void UserSelect(int index);

private:
    BOOL m_hasEdit;
    std::vector<std::pair<CString, DWORD_PTR>> m_items;
    // Index of the selected item, or -1 for none. Typed text does not change it, so it can differ
    // from what the edit shows.
    int m_sel = -1;
};

class CMFCRibbonSlider : public CMFCRibbonBaseElement {
public:
    CMFCRibbonSlider(UINT nID, int nWidth = 100)
        : CMFCRibbonBaseElement(Kind::Slider, nID), m_nWidth(nWidth)
    {
    }
    void SetRange(int nMin, int nMax)
    {
        m_min = nMin;
        m_max = nMax;
        // Applies the new range to the present position: at 80, a range of 0 to 50 moves it to 50.
        // Set the range before a position that lies outside the old one. This also notifies the
        // view.
        SetPos(m_pos);
    }
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    // Clamps to the range and notifies, without a command.
    void SetPos(int pos, BOOL bRedraw = TRUE);
    int GetPos() const { return m_pos; }
    void SetZoomButtons(BOOL on = TRUE) { m_zoom = on != FALSE; }
    int Width() const { return m_nWidth; }
    // A drag by the person: the clamped position is stored first, then the command goes out, so a
    // handler reads the result with GetPos.
    void UserSetPos(int pos);

private:
    int m_nWidth;
    int m_min = 0, m_max = 100, m_pos = 0;
    bool m_zoom = false;
};

// Shows progress set by the program; it has no User method for changing its position.
class CMFCRibbonProgressBar : public CMFCRibbonBaseElement {
public:
    CMFCRibbonProgressBar(UINT nID, int nWidth = 90, int nHeight = 22)
        : CMFCRibbonBaseElement(Kind::Progress, nID), m_nWidth(nWidth), m_nHeight(nHeight)
    {
    }
    // Leaves the position as it is, unlike the slider; the next SetPos clamps to the new range.
    void SetRange(int nMin, int nMax)
    {
        m_min = nMin;
        m_max = nMax;
        Changed();
    }
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    void SetPos(int pos, BOOL bRedraw = TRUE);
    int GetPos() const { return m_pos; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // Endless (marquee) mode for a task without a step count.
    void SetInfiniteMode(BOOL on = TRUE)
    {
        // The range and position are kept, so leaving endless mode shows the last position again.
        m_infinite = on != FALSE;
        Changed();
    }
    BOOL IsInfiniteMode() const { return m_infinite ? TRUE : FALSE; }

private:
    int m_nWidth, m_nHeight;
    int m_min = 0, m_max = 100, m_pos = 0;
    bool m_infinite = false;
};

// The recent files in the application menu; item i sends ID_FILE_MRU_FILE1 + i.
class CMFCRibbonRecentFilesList : public CMFCRibbonBaseElement {
public:
    CMFCRibbonRecentFilesList(const char* label, int width)
        : CMFCRibbonBaseElement(Kind::RecentFiles, 0, label), m_width(width)
    {
    }
    // Built afresh from the bar's list on each call, so it follows changes to that list. Empty
    // when the bar has no list.
    std::vector<CString> Files() const;
    // The index counts from 0 as in Files: index 2 sends ID_FILE_MRU_FILE1 + 2.
    void UserOpen(int index) const;

private:
    int m_width;
};

// Owns its elements in the order added. Its back pointers are set by whoever creates it, and Add
// hands them on to each element.
class CMFCRibbonPanel {
public:
    explicit CMFCRibbonPanel(const char* name = "") : m_name(name ? name : "") {}
    virtual ~CMFCRibbonPanel() = default;
    // Takes ownership of the element; null is ignored.
    void Add(CMFCRibbonBaseElement* pElem);
    void AddSeparator() { Add(new CMFCRibbonSeparator(TRUE)); }
    const CString& GetName() const { return m_name; }
    int GetCount() const { return static_cast<int>(m_elements.size()); }
    // The index is not checked and must lie between 0 and GetCount() - 1.
    CMFCRibbonBaseElement* GetElement(int i) const
    {
        return m_elements[static_cast<size_t>(i)].get();
    }

protected:
    friend class CMFCRibbonCategory;
    friend class CMFCRibbonBar;
    CString m_name;
    CMFCRibbonBar* m_pBar = nullptr;
    // Stays null in the application menu's panel, which belongs to no category.
    CMFCRibbonCategory* m_pCategory = nullptr;
    std::vector<std::unique_ptr<CMFCRibbonBaseElement>> m_elements;
};

// The application menu: a panel with a second list for the buttons along its bottom.
class CMFCRibbonMainPanel : public CMFCRibbonPanel {
public:
    void AddRecentFilesList(const char* label, int nWidth = 300);
    void AddToBottom(CMFCRibbonMainPanelButton* pElem);
    const std::vector<std::unique_ptr<CMFCRibbonBaseElement>>& Bottom() const { return m_bottom; }

private:
    // Kept apart from m_elements, so GetCount and GetElement do not cover these; a walk over the
    // menu must visit both lists.
    std::vector<std::unique_ptr<CMFCRibbonBaseElement>> m_bottom;
};

// One tab of the ribbon with its panels. Being visible and being active are separate: many
// categories can be visible, while the bar keeps at most one active.
class CMFCRibbonCategory {
public:
    // A context id of 0 makes an ordinary category; another value ties it to the context that
    // shows and hides it.
    CMFCRibbonCategory(CMFCRibbonBar* bar, const char* name, UINT contextId)
        : m_pBar(bar), m_name(name ? name : ""), m_contextId(contextId)
    {
    }
    CMFCRibbonPanel* AddPanel(const char* name, int hIcon = 0);
    const CString& GetName() const { return m_name; }
    UINT GetContextID() const { return m_contextId; }
    int GetPanelCount() const { return static_cast<int>(m_panels.size()); }
    // The index is not checked and must lie between 0 and GetPanelCount() - 1.
    CMFCRibbonPanel* GetPanel(int i) const { return m_panels[static_cast<size_t>(i)].get(); }
    BOOL IsVisible() const { return m_visible ? TRUE : FALSE; }
    void SetCollapseOrder(const std::vector<int>& order) { m_collapseOrder = order; }
    const std::vector<int>& CollapseOrder() const { return m_collapseOrder; }

private:
    friend class CMFCRibbonBar;
    CMFCRibbonBar* m_pBar;
    CString m_name;
    UINT m_contextId;
    // Changed only by the bar's ShowContextCategories, so an ordinary category stays visible.
    bool m_visible = true;
    std::vector<std::unique_ptr<CMFCRibbonPanel>> m_panels;
    std::vector<int> m_collapseOrder;
};

// Plain data for the round button. Its setters notify no one, so set it up before the view reads
// it.
class CMFCRibbonApplicationButton {
public:
    void SetImage(UINT bitmapId) { m_image = bitmapId; }
    void SetText(const char* text) { m_text = text ? text : ""; }
    void SetToolTipText(const char* text) { m_tooltip = text ? text : ""; }
    const CString& GetText() const { return m_text; }
    UINT m_image = 0;
    CString m_text;
    CString m_tooltip;
};

// The root of the tree and the link to the frame. It keeps the active category, finds elements by
// id and tells the view about changes through two callbacks, one for layout and one for colours.
class CMFCRibbonBar {
public:
    CMFCRibbonBar();
    ~CMFCRibbonBar();
    // Returns FALSE for a null parent. Both sides then know each other: the frame gets this
    // ribbon, and the destructor undoes that.
    BOOL Create(CFrameWnd* pParentWnd, DWORD dwStyle = 0, UINT nID = 59398);
    CFrameWnd* Frame() const { return m_pFrame; }

    // The button is not owned and must live as long as the bar refers to it.
    void SetApplicationButton(CMFCRibbonApplicationButton* pButton, CSize sizeButton);
    CMFCRibbonApplicationButton* ApplicationButton() const { return m_pAppButton; }
    CMFCRibbonMainPanel* AddMainCategory(const char* label, UINT smallImages = 0,
                                         UINT largeImages = 0);
    CMFCRibbonMainPanel* MainPanel() const { return m_main.get(); }
    CMFCRibbonCategory* AddCategory(const char* name, UINT smallImages = 0, UINT largeImages = 0);
    CMFCRibbonCategory* AddContextCategory(const char* name, const char* contextName,
                                           UINT contextId, int color = 0, UINT smallImages = 0,
                                           UINT largeImages = 0);
    int GetCategoryCount() const { return static_cast<int>(m_categories.size()); }
    CMFCRibbonCategory* GetCategory(int i) const
    {
        // The index is not checked and must lie between 0 and GetCategoryCount() - 1.
        return m_categories[static_cast<size_t>(i)].get();
    }
    CString ContextName(UINT contextId) const;

    BOOL ShowContextCategories(UINT contextId, BOOL bShow = TRUE);
    BOOL HideAllContextCategories();
    BOOL ActivateContextCategory(UINT contextId);
    // Fails for a null or hidden category. It tells the view but not the frame, unlike
    // UserSelectCategory.
    BOOL SetActiveCategory(CMFCRibbonCategory* pCategory, BOOL bForceRestore = FALSE);
    // A person picks a category tab: it becomes active and the frame gets the
    // registered message "AFX_WM_ON_CHANGE_RIBBON_CATEGORY".
    void UserSelectCategory(CMFCRibbonCategory* pCategory);
    CMFCRibbonCategory* GetActiveCategory() const { return m_active; }
    void RecalcLayout();

    void AddToTabs(CMFCRibbonBaseElement* pElement);
    const std::vector<std::unique_ptr<CMFCRibbonBaseElement>>& TabElements() const
    {
        return m_tabs;
    }
    void SetQuickAccessCommands(const std::vector<UINT>& commands, BOOL bRecalcLayout = TRUE);
    const std::vector<UINT>& QuickAccessCommands() const { return m_qat; }
    // Not owned; the list must outlive its use here or be replaced with null.
    void SetRecentFileList(CRecentFileList* list) { m_recent = list; }
    CRecentFileList* RecentFileList() const { return m_recent; }

    // The first element with the id (in the categories, the menu, the tab row).
    CMFCRibbonBaseElement* FindByID(UINT uiCmdID, BOOL bVisibleOnly = TRUE) const;
    // Every element with the id.
    std::vector<CMFCRibbonBaseElement*> GetElementsByID(UINT uiCmdID) const;
    // The list is a snapshot of plain pointers: elements added later are absent, and it must not
    // be kept past the life of the elements.
    std::vector<CMFCRibbonBaseElement*> AllElements() const;

    // The idle pass: each element's state asked along the frame's route.
    void UpdateCmdUI(CFrameWnd* pTarget);
    // A person clicks a quick-access button.
    void UserQuickAccess(UINT id) const;

    // How the ribbon is drawn: the three colours its art derives every shade
    // from (background, highlight, text); the view follows each change.
    struct Look {
        COLORREF primary = RGB(194, 216, 241);
        COLORREF secondary = RGB(255, 223, 114);
        COLORREF tertiary = RGB(0, 0, 0);
        // Compares the three colours, which lets SetLook ignore a look that is already in force.
        bool operator==(const Look&) const = default;
    };
    void SetLook(const Look& look)
    {
        if (look == m_look) return;
        // Stored before the callback, so a listener that calls GetLook reads the new colours.
        m_look = look;
        if (m_onLookChanged) m_onLookChanged();
    }
    const Look& GetLook() const { return m_look; }

    std::function<void()> m_onLayoutChanged;
    std::function<void()> m_onLookChanged;

private:
    friend class CMFCRibbonBaseElement;
    // Called after the state has changed. As the callback runs at once, a listener may read the
    // new categories and active tab directly.
    void LayoutChanged() const
    {
        if (m_onLayoutChanged) m_onLayoutChanged();
    }
    // Null until Create; until then clicks still change element state but no command is sent.
    CFrameWnd* m_pFrame = nullptr;
    CMFCRibbonApplicationButton* m_pAppButton = nullptr;
    std::unique_ptr<CMFCRibbonMainPanel> m_main;
    std::vector<std::unique_ptr<CMFCRibbonCategory>> m_categories;
    // One entry per context id with the name to show for it, however many categories share that
    // context.
    std::vector<std::pair<UINT, CString>> m_contexts;
    // Points into m_categories and is not owned. Null before the first ordinary category is added,
    // or when no category is visible.
    CMFCRibbonCategory* m_active = nullptr;
    std::vector<std::unique_ptr<CMFCRibbonBaseElement>> m_tabs;
    // Command ids, not elements: UserQuickAccess looks the element up at each click, so an id may
    // be listed before its element exists.
    std::vector<UINT> m_qat;
    CRecentFileList* m_recent = nullptr;
    Look m_look;
};
