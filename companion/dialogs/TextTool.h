#pragma once
// "Text Tool": the text, its face, style, height and justification, and
// whether it is set straight or written along the selected curves. The
// preview shows the text in the chosen face and alignment; OK stores the
// settings and places the text as contours, one undo step.
#include <memory>

#include "companion/controls/NumericEdit.h"
#include "companion/text/TextLayout.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CDrawing;
class CGlyphFont;

class CTextTool : public CDialogEx {
public:
    enum {
        IDD = 407,
        IDC_TEXT = 1017,
        IDC_HEIGHT = 1022,
        IDC_FONT = 1586,
        IDC_ITALIC = 1587,
        IDC_BOLD = 1588,
        IDC_LEFT = 1589,
        IDC_CENTER = 1005,
        IDC_RIGHT = 1074,
        IDC_ON_CURVE = 1591,
        IDC_CURVE_ON = 1590,
        IDC_OVER = 1592,
        IDC_UNDER = 1593,
        IDC_STRETCH = 1594,
        IDC_REVERSE = 1595,
        IDC_FLIP = 1596,
        IDC_REPEAT = 1597,
        IDC_PREVIEW = 3411,
    };
    // The text box's alignment styles.
    static constexpr DWORD kAlignCentre = 0x0001;
    static constexpr DWORD kAlignRight = 0x0002;
    static constexpr const char* kFallbackFace = "Times New Roman";

    // The drawing is the document's when null.
    explicit CTextTool(CDrawing* drawing = nullptr);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeFont();
    void OnStyleClicked() { OnSelchangeFont(); }
    void OnJustifyLeft() { OnJustify(); }
    void OnJustifyCenter() { OnJustify(); }
    void OnJustifyRight() { OnJustify(); }
    void OnChangeText();

    // The engine holds the members the controls exchange.
    CTextLayout m_layout;
    CString m_strText;
    // The preview's face, made from the selected entry.
    std::shared_ptr<CGlyphFont> m_hFont;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void OnJustify();
    void ReplaceTextBox();
    void MakeDisplayFont(int weight, bool italic);
    bool HasSelection() const;

    CComboBox m_FontList;
    CNumericEdit m_HeightEdit;
};
