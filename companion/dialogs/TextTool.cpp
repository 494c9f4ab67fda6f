/*
 * Lets the user pick font, style, alignment and curve options for a text, previews it, and sets it
 * into the drawing on OK. The choices live in m_layout, the text in m_strText and the preview's
 * font in m_hFont. OnInitDialog loads them from the settings and installs the painter; the change
 * handlers pull the controls into these members and refresh the preview. OnOK stores the settings
 * and hands the split lines to m_layout.Run.
 */
#include "companion/dialogs/TextTool.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include <algorithm>
#include <set>
#include <vector>

#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/text/GlyphFont.h"
#include "platform/core/ProfileSettings.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FontNames.h"
#include "platform/ui/WxDialogView.h"

using platform::Ctl;

const platform::DialogTemplate& CTextTool::Template()
{
    static const char* const curve = "On a Curve";
    // WS_GROUP marks where a radio group starts and, on the control after it, where it ends. The
    // order of the radios is the stored value, so Left, Center and Right are 0, 1 and 2.
    static const platform::DialogTemplate t{
        IDD,
        "Text Tool",
        {
            {IDC_FONT, Ctl::ComboBox, "Font", "", 0, CBS_DROPDOWNLIST | WS_VSCROLL},
            {IDC_HEIGHT, Ctl::NumberEdit, "Character Height"},
            {3412, Ctl::Static, "Units", "", IDC_HEIGHT},
            {IDC_ITALIC, Ctl::Check, "Italic"},
            {IDC_BOLD, Ctl::Check, "Bold"},
            {3413, Ctl::Static, "Justification:"},
            {IDC_LEFT, Ctl::Radio, "Left", "", 0, WS_GROUP},
            {IDC_CENTER, Ctl::Radio, "Center"},
            {IDC_RIGHT, Ctl::Radio, "Right"},
            {IDC_TEXT, Ctl::Edit, "", "", 0, ES_MULTILINE | WS_VSCROLL | WS_GROUP},
            {IDC_PREVIEW, Ctl::Custom, ""},
            {IDC_ON_CURVE, Ctl::Check, "On selected Curve(s)", curve},
            {IDC_STRETCH, Ctl::Check, "Stretch to fit", curve},
            {IDC_OVER, Ctl::Radio, "Over curve", curve, 0, WS_GROUP},
            {IDC_CURVE_ON, Ctl::Radio, "On Curve", curve},
            {IDC_UNDER, Ctl::Radio, "Under Curve", curve},
            {IDC_REVERSE, Ctl::Check, "Reverse Text", curve, 0, WS_GROUP},
            {IDC_FLIP, Ctl::Check, "Flip Text", curve},
            {IDC_REPEAT, Ctl::Check, "AutoRepeat", curve},
            {IDOK, Ctl::Button, "OK", "", 0, WS_GROUP | BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {

const platform::TemplateRegistration kRegistration(CTextTool::Template());

// The installed faces once each, in name order, with the fallback face among
// them: fontconfig's aliases give it a face even where it is not installed.
std::vector<CString> FaceNames()
{
    std::set<std::string> unique;
    for (const CString& name : platform::InstalledFontNames(false)) unique.insert(name.GetString());
    unique.insert(CTextTool::kFallbackFace);
    std::vector<CString> names;
    for (const std::string& n : unique) names.emplace_back(n.c_str());
    return names;
}

// The text's glyphs flattened, filled with the even-odd rule so holes stay
// open, scaled to the area and aligned as the text box is.
void PaintPreview(wxDC& dc, const wxSize& size, const std::shared_ptr<CGlyphFont>& font,
                  const CString& text, int justify)
{
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
    // Without a font only the empty frame is left.
    if (!font) return;
    CGlyphVec glyphs;
    glyphs.font = font;
    struct Line {
        std::vector<std::vector<GLPoint>> polygons;
        double width = 0.0;
    };
    std::vector<Line> lines;
    double widest = 0.0;
    for (const CString& s : CTextLayout::SplitLines(text)) {
        Line line;
        double pen = 0.0;
        for (int ch : CTextLayout::CharacterCodes(s)) {
            if (CTextLayout::IsPrintable(ch)) {
                for (auto& polygon : glyphs.GetGlyphPolylines(ch)) {
                    for (GLPoint& p : polygon) p.x += pen;
                    line.polygons.push_back(std::move(polygon));
                }
            }
            // Unprintable codes draw nothing but still move the pen. The advance is read after the
            // glyph has been fetched.
            pen += glyphs.metrics.gmCellIncX;
        }
        line.width = pen;
        widest = std::max(widest, pen);
        lines.push_back(std::move(line));
    }
    // Lines a cell apart, the cell being 100 font units.
    const double margin = 6.0;
    const double cellHeight = double(CTextLayout::kCellHeight);
    const double needH = cellHeight * double(lines.size());
    // The tighter direction decides. A 212 x 112 area leaves 200 x 100 inside the margins: two
    // lines need 200 units, giving 0.5, and a widest line of 800 units gives 0.25, which is used.
    // If no line has a width, 1e9 leaves the choice to the height.
    const double scale = std::min((size.GetHeight() - 2 * margin) / needH,
                                  widest > 0.0 ? (size.GetWidth() - 2 * margin) / widest : 1e9);
    // An area smaller than its margins gives a scale of zero or less; the negated test also
    // catches a value that is not a number.
    if (!(scale > 0.0)) return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    // The baseline lies 80 units below the top of each cell. At scale 0.25 the first is at 6 + 20
    // = 26 and the second at 6 + 45 = 51.
    const double ascent = cellHeight * 0.8;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // Justify 2 puts the spare width on the left, 1 puts half of it there, and any other value
        // none. With 100 pixels to spare, centred text starts at 56.
        const double spare = size.GetWidth() - 2 * margin - line.width * scale;
        const double x0 = margin + (justify == 2 ? spare : justify == 1 ? spare / 2.0 : 0.0);
        const double base = margin + (double(i) * cellHeight + ascent) * scale;
        std::vector<int> counts;
        std::vector<wxPoint> points;
        for (const auto& polygon : line.polygons) {
            // Fewer than three points enclose no area. They are skipped before the count is added,
            // so counts and points stay in step.
            if (polygon.size() < 3) continue;
            counts.push_back(int(polygon.size()));
            // Font y grows upwards and window y downwards, so y is subtracted from the baseline.
            for (const GLPoint& p : polygon)
                points.emplace_back(int(std::lround(x0 + p.x * scale)),
                                    int(std::lround(base - p.y * scale)));
        }
        // All outlines of a line go into one call: the even-odd rule can open the hole of an "o"
        // only when it sees both contours together.
        if (!counts.empty())
            dc.DrawPolyPolygon(int(counts.size()), counts.data(), points.data(), 0, 0,
                               wxODDEVEN_RULE);
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CTextTool, CDialogEx)
ON_CBN_SELCHANGE(CTextTool::IDC_FONT, &CTextTool::OnSelchangeFont)
ON_BN_CLICKED(CTextTool::IDC_ITALIC, &CTextTool::OnStyleClicked)
ON_BN_CLICKED(CTextTool::IDC_BOLD, &CTextTool::OnStyleClicked)
ON_BN_CLICKED(CTextTool::IDC_LEFT, &CTextTool::OnJustifyLeft)
ON_BN_CLICKED(CTextTool::IDC_CENTER, &CTextTool::OnJustifyCenter)
ON_BN_CLICKED(CTextTool::IDC_RIGHT, &CTextTool::OnJustifyRight)
ON_EN_CHANGE(CTextTool::IDC_TEXT, &CTextTool::OnChangeText)
END_MESSAGE_MAP()

CTextTool::CTextTool(CDrawing* drawing) : CDialogEx(Template()), m_layout(drawing)
{
    // This is a global, so creating the dialog resets it for whatever else reads it.
    g_bBendGlyphLines = 0;
}

// A layout without a drawing counts as having no selection.
bool CTextTool::HasSelection() const
{
    return m_layout.m_pDrawing && m_layout.m_pDrawing->CountSelectedContours() > 0;
}

void CTextTool::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FONT, m_FontList);
    DDX_Control(pDX, IDC_HEIGHT, m_HeightEdit);
    DDX_Text(pDX, IDC_HEIGHT, m_layout.m_dHeight);
    DDX_Check(pDX, IDC_ITALIC, m_layout.m_bItalic);
    DDX_Check(pDX, IDC_BOLD, m_layout.m_bBold);
    DDX_Radio(pDX, IDC_LEFT, m_layout.m_nJustify);
    DDX_Text(pDX, IDC_TEXT, m_strText);
    DDX_Check(pDX, IDC_ON_CURVE, m_layout.m_bOnCurve);
    DDX_Check(pDX, IDC_STRETCH, m_layout.m_bStretch);
    // Over, On and Under are 0, 1 and 2 by their order in the template.
    DDX_Radio(pDX, IDC_OVER, m_layout.m_nCurveLoc);
    DDX_Check(pDX, IDC_REVERSE, m_layout.m_bReverse);
    DDX_Check(pDX, IDC_FLIP, m_layout.m_bFlip);
    DDX_Check(pDX, IDC_REPEAT, m_layout.m_bRepeat);
}

BOOL CTextTool::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    CTextLayout& l = m_layout;
    // Only a stored 1 counts as set; any other number reads as unchecked.
    auto flag = [](const char* key) { return g_ProfileSettings.GetInt(key, 0) == 1 ? 1 : 0; };
    m_strText = g_ProfileSettings.GetString("TextToolText", "<Empty>");
    l.m_nJustify = g_ProfileSettings.GetInt("TextJustify", 0);
    l.m_dHeight = g_ProfileSettings.GetDouble("TextHgt", g_bPlumoMetric ? 25.4 : 1.0);
    l.m_strFontName = g_ProfileSettings.GetString("TextFont", kFallbackFace);
    l.m_bOnCurve = flag("OnCurve");
    l.m_bStretch = flag("FitCurve");
    l.m_nCurveLoc = g_ProfileSettings.GetInt("CurveLoc", 0);
    l.m_bFlip = flag("FlipText");
    l.m_bReverse = flag("ReverseText");
    l.m_bRepeat = flag("RepeatText");
    const bool selection = HasSelection();
    // Text cannot follow a curve when none is selected. The check box is disabled below for the
    // same reason, and OK then stores the option as off.
    if (!selection) l.m_bOnCurve = 0;

    m_FontList.ResetContent();
    const std::set<std::string> outlines = CGlyphFont::OutlineFaceNames();
    for (const CString& name : FaceNames()) {
        const int row = m_FontList.AddString(name);
        // The row's data tells OnSelchangeFont whether the face has outlines. The fallback face is
        // always marked, so falling back to it is accepted.
        const bool outline = name == kFallbackFace || outlines.count(name.GetString()) > 0;
        m_FontList.SetItemData(row, outline ? 1 : 0);
    }
    const int found = m_FontList.FindString(0, l.m_strFontName);
    // A stored face that is no longer in the list gives way to the first row.
    m_FontList.SetCurSel(found < 0 ? 0 : found);
    // No setting holds bold or italic, so the first preview font is upright at weight 400.
    MakeDisplayFont(400, false);
    ReplaceTextBox();
    GetDlgItem(IDC_ON_CURVE)->EnableWindow(selection ? TRUE : FALSE);
    SetDlgItemText(3412, g_bPlumoMetric ? "mm" : "in.");
    UpdateData(FALSE);
    // The painter reads the members each time it paints, so a Refresh is enough to show a change.
    // It holds this, so the dialog must outlive its use. Another kind of view gets no preview.
    if (auto* view = dynamic_cast<platform::WxDialogView*>(View()))
        view->SetPainter(
            IDC_PREVIEW,
            [this](wxDC& dc, const wxSize& size) {
                PaintPreview(dc, size, m_hFont, m_strText, m_layout.m_nJustify);
            },
            wxSize(44, 6));
    return TRUE;
}

// The face comes from the list's selection and not from m_layout, so the selection has to be set
// first. With nothing selected an empty name is passed.
void CTextTool::MakeDisplayFont(int weight, bool italic)
{
    CString face;
    const int sel = m_FontList.GetCurSel();
    if (sel >= 0) m_FontList.GetLBText(sel, face);
    m_hFont = CGlyphFont::Create(face, CTextLayout::kCellHeight, weight, italic);
}

// Writes m_strText back into the box, so typed text must have been pulled into it beforehand or it
// is lost.
void CTextTool::ReplaceTextBox()
{
    // The box takes the alignment the text will be set in.
    if (CWnd* box = GetDlgItem(IDC_TEXT)) {
        const DWORD align = m_layout.m_nJustify == 1   ? kAlignCentre
                            : m_layout.m_nJustify == 2 ? kAlignRight
                                                       : 0;
        box->ModifyStyle(kAlignCentre | kAlignRight, align);
    }
    SetDlgItemText(IDC_TEXT, m_strText);
}

void CTextTool::OnSelchangeFont()
{
    // Brings in the bold and italic checks used for the new font, and the typed text that is
    // written back below.
    UpdateData(TRUE);
    m_hFont.reset();
    const int sel = m_FontList.GetCurSel();
    if (sel >= 0) m_FontList.GetLBText(sel, m_layout.m_strFontName);
    // A face without outlines gives nothing to cut: the fallback face instead.
    if (sel < 0 || m_FontList.GetItemData(sel) == 0) {
        const int fallback = m_FontList.FindString(0, kFallbackFace);
        m_FontList.SetCurSel(fallback < 0 ? 0 : fallback);
        // Reads the name back from the list, so the layout and the settings hold the face actually
        // selected.
        m_FontList.GetLBText(m_FontList.GetCurSel(), m_layout.m_strFontName);
    }
    MakeDisplayFont(m_layout.m_bBold ? 700 : 400, m_layout.m_bItalic != 0);
    SetDlgItemText(IDC_TEXT, m_strText);
    if (View()) View()->Refresh(IDC_PREVIEW);
}

// The exchange comes first because ReplaceTextBox uses both the new alignment and the text. The
// alignment is stored at once and so survives Cancel, while the other settings wait for OK.
void CTextTool::OnJustify()
{
    UpdateData(TRUE);
    g_ProfileSettings.SetInt("TextJustify", m_layout.m_nJustify);
    ReplaceTextBox();
    OnSelchangeFont();
}

void CTextTool::OnChangeText()
{
    // Fetches only the text, so a half-typed height is not parsed on every keystroke.
    GetDlgItemText(IDC_TEXT, m_strText);
    if (View()) View()->Refresh(IDC_PREVIEW);
}

void CTextTool::OnOK()
{
    // The undo state has to be taken before Run works on the drawing.
    if (g_pPlumoDoc) g_pPlumoDoc->SaveUndoState();
    // If the exchange fails, no setting is stored, no text is laid out and the dialog stays open.
    if (!UpdateData(TRUE)) return;
    const CTextLayout& l = m_layout;
    g_ProfileSettings.SetString("TextToolText", m_strText);
    g_ProfileSettings.SetInt("TextJustify", l.m_nJustify);
    g_ProfileSettings.SetDouble("TextHgt", l.m_dHeight);
    g_ProfileSettings.SetString("TextFont", l.m_strFontName);
    g_ProfileSettings.SetInt("OnCurve", l.m_bOnCurve);
    g_ProfileSettings.SetInt("FitCurve", l.m_bStretch);
    g_ProfileSettings.SetInt("CurveLoc", l.m_nCurveLoc);
    g_ProfileSettings.SetInt("FlipText", l.m_bFlip);
    g_ProfileSettings.SetInt("ReverseText", l.m_bReverse);
    g_ProfileSettings.SetInt("RepeatText", l.m_bRepeat);
    m_layout.Run(CTextLayout::SplitLines(m_strText));
    // Follows Run so that the selection box and the view reflect its result.
    UpdateViewSelectionBox();
    InvalidateView();
    EndDialog(IDOK);
}
