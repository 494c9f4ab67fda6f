/*
 * Runs the tool palette, a dialog page of picture buttons. A click either switches the document's
 * m_ToolMode, which picks the active drawing tool, or runs a document command at once. The kSpecs
 * table supplies template, pictures and tips, and kButtonIds ties each id to a slot in buttons.
 * Mode and scratch object live in the document, while selection box, fillet radius and
 * transparency live in the view; either pointer may be null. Check marks are not left to the
 * clicks: the update rules bring them in line with mode and selection, on every fifth
 * WM_GETDLGCODE and where a tool asks for it.
 */
#include "companion/tools/ToolsMain.h"

#include <algorithm>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/ViewDrawState.h"
#include "companion/view/PlumoView.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/DataExchange.h"

// Slot i belongs to kToolModes[i] and holds the check state OnUpdateTool last gave that button,
// which is not read back from the button itself.
bool g_ToolsCheckCache[11] = {};
// Counts WM_GETDLGCODE messages since the update rules last ran from OnGetDlgCode.
int g_ToolsDlgCodeCount = 0;

namespace {

using platform::Ctl;

CToolsMain* g_current = nullptr;

// One button of the palette: its group, template caption, tool tip and the
// checked and unchecked pictures.
struct ButtonSpec {
    int id;
    const char* group;
    // Captions repeat ("SU" is on both 375 and 377), so a button has to be looked up by id.
    const char* caption;
    const char* tip;
    UINT checkedBitmap, uncheckedBitmap;
};

const char* const kDrawing = "Drawing Tools";
const char* const kPrimitives = "Primitives";
const char* const kEditing = "Editing Tools";
const char* const kGroups = "Group Operations";
const char* const kPhoto = "Photo Op's";
const char* const kStl = "STL Op's";

// In template order: the groups top to bottom, each row left to right.
const ButtonSpec kSpecs[] = {
    {1000, kDrawing, "Ln", "Draw Lines.", 318, 316},
    {1001, kDrawing, "ARC", "Draw Arcs.", 320, 323},
    {360, kDrawing, "BEZIER", "Draw Bezier Curve(s).", 364, 363},
    {1002, kDrawing, "Ref", "Add Ref Points.", 361, 358},
    {1004, kPrimitives, "CR", "Draw Circle(Center/Outside).", 375, 374},
    {1007, kPrimitives, "C3", "Draw 3 point Circle.", 377, 376},
    {1010, kPrimitives, "B", "Draw Box.", 379, 378},
    {1006, kPrimitives, "TT", "Text Block Tool.", 411, 410},
    {1009, kPrimitives, "HS", "Harris Vine.", 414, 413},
    {1023, kPrimitives, "S", "Spiral Tool.", 405, 404},
    {1026, kPrimitives, "Sl", "Circular Slots.", 418, 417},
    {359, kEditing, "Ct", "Trimming", 346, 344},
    {1016, kEditing, "R", "Distance Ruler.", 403, 402},
    {377, kEditing, "SU", "Subtract contours", 463, 462},
    {378, kEditing, "AD", "Add contours", 465, 464},
    {362, kEditing, "Of", "Offset", 383, 384},
    {361, kEditing, "Mr", "Mirror Selected", 389, 388},
    {363, kEditing, "Sc", "Scale Selected.", 392, 391},
    {1027, kEditing, "GU", "Guiloche Wizard", 477, 476},
    {365, kEditing, "GA", "Grid Array.", 401, 400},
    {364, kEditing, "CA", "Circular Array.", 395, 394},
    {366, kEditing, "CC", "Convert to Arcs/Beziers/Lines.", 422, 421},
    {368, kEditing, "CL", "Convert to line segments.", 424, 423},
    {381, kEditing, "FT", "Fillet Corners", 478, 479},
    {382, kEditing, "SE", "", 489, 490},
    {384, kEditing, "CF", "Clubfoot Escapement", 502, 503},
    {385, kEditing, "CG", "Cycloidic Reducer.", 506, 507},
    {369, kGroups, "PE", "Extrude on plane", 430, 429},
    {370, kGroups, "TP", "FastPath GCode Output", 439, 438},
    {375, kGroups, "SU", "Subtract groups", 463, 462},
    {376, kGroups, "AD", "Add groups", 465, 464},
    {379, kGroups, "AD", "Fill with Celtic knots", 468, 469},
    {380, kGroups, "AG", "Add contours to group", 472, 473},
    {371, kPhoto, "IS", "Segment Image to Vectors", 447, 446},
    {372, kStl, "SC", "Scale or rotate stl", 451, 450},
    {373, kStl, "GS", "Create Depth Image of STL", 453, 452},
    {374, kStl, "SL", "Slice STL Object", 455, 454},
    {383, kStl, "PL", "ORing Pulley", 494, 495},
};

// Linear search by id; null when the table has no such row.
const ButtonSpec* SpecOf(int id)
{
    for (const ButtonSpec& s : kSpecs)
        if (s.id == id) return &s;
    return nullptr;
}

// The drawing-tool buttons whose update rule keeps its last state, with their modes.
struct ToolMode {
    int id, mode;
};
// Order matters, because g_ToolsCheckCache is indexed in step with this table. Mode 0 means no
// tool, and mode 4 (reference points) is absent because OnUpdateRefPoints handles it.
constexpr ToolMode kToolModes[11] = {{1000, 1},  {360, 2},   {359, 3},  {1001, 5},
                                     {1004, 6},  {1007, 7},  {1010, 8}, {1016, 9},
                                     {1023, 10}, {1009, 11}, {381, 13}};

// Gives a writable reference in either case. Without a document, reads and writes go to a shared
// dummy, so callers need no null test.
int& ToolModeRef()
{
    static int none = 0;
    return g_pPlumoDoc ? g_pPlumoDoc->m_ToolMode : none;
}

// The unfinished element the drawing tools build up. It can be null, so callers test it before
// use.
VCadObject* Scratch()
{
    return g_pPlumoDoc ? g_pPlumoDoc->m_pToolObject : nullptr;
}

void ClearSelection()
{
    if (CDrawing* d = DocumentDrawing()) d->ClearSelection(nullptr);
}

void Repaint()
{
    if (g_pPlumoView) g_pPlumoView->InvalidateOnce(false);
}

void SetBoxOff()
{
    if (g_pPlumoView) g_pPlumoView->selectionBoxActive = false;
}

const platform::DialogTemplate& MakeTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = CToolsMain::IDD;
        for (const ButtonSpec& s : kSpecs) {
            // The slider has no row in kSpecs. Pushing it just before button 372 makes it the
            // first control of the STL group.
            if (s.id == 372)
                d.controls.push_back({CToolsMain::IDC_TRANSPARENCY, Ctl::Slider, "", kStl});
            d.controls.push_back(
                {s.id, Ctl::Button, s.caption, s.group, 0, BS_OWNERDRAW | WS_TABSTOP});
        }
        return d;
    }();
    return t;
}

// Runs during static initialisation. MakeTemplate keeps its result in a function-local static, so
// the template is built on this first call and Template() later returns the same object.
const platform::TemplateRegistration s_registration(MakeTemplate(), platform::TemplateUse::Page);

}  // namespace

// Entry i is the id of buttons[i]; DoDataExchange and Button both rely on that pairing. The order
// itself is free, but an id added here also needs a row in kSpecs.
const int CToolsMain::kButtonIds[kButtons] = {
    377, 378, 376, 1000, 360,  359,  1002, 1001, 1004, 1007, 1010, 362, 361,
    363, 364, 365, 1016, 1023, 1006, 1009, 1026, 366,  368,  369,  370, 371,
    372, 373, 374, 375,  379,  380,  1027, 381,  382,  383,  384,  385};

BEGIN_MESSAGE_MAP(CToolsMain, CDialog)
ON_BN_CLICKED(1000, &CToolsMain::OnDrawLines)
ON_BN_CLICKED(1001, &CToolsMain::OnDrawArcs)
ON_BN_CLICKED(360, &CToolsMain::OnDrawBezier)
ON_BN_CLICKED(1002, &CToolsMain::OnAddRefPoints)
ON_BN_CLICKED(1004, &CToolsMain::OnDrawCircleCentre)
ON_BN_CLICKED(1007, &CToolsMain::OnDrawCircle3Point)
ON_BN_CLICKED(1010, &CToolsMain::OnDrawBox)
ON_BN_CLICKED(1006, &CToolsMain::OnTextTool)
ON_BN_CLICKED(1009, &CToolsMain::OnVine)
ON_BN_CLICKED(1023, &CToolsMain::OnSpiral)
ON_BN_CLICKED(1026, &CToolsMain::OnCircularSlots)
ON_BN_CLICKED(359, &CToolsMain::OnTrimming)
ON_BN_CLICKED(1016, &CToolsMain::OnRuler)
ON_BN_CLICKED(377, &CToolsMain::OnSubtractContours)
ON_BN_CLICKED(378, &CToolsMain::OnAddContours)
ON_BN_CLICKED(362, &CToolsMain::OnOffset)
ON_BN_CLICKED(361, &CToolsMain::OnMirror)
ON_BN_CLICKED(363, &CToolsMain::OnScaleSelected)
ON_BN_CLICKED(1027, &CToolsMain::OnGuillocheWizard)
ON_BN_CLICKED(365, &CToolsMain::OnGridArray)
ON_BN_CLICKED(364, &CToolsMain::OnCircularArray)
ON_BN_CLICKED(366, &CToolsMain::OnConvertCurves)
ON_BN_CLICKED(368, &CToolsMain::OnConvertLines)
ON_BN_CLICKED(381, &CToolsMain::OnFillet)
ON_BN_CLICKED(382, &CToolsMain::OnSeaShells)
ON_BN_CLICKED(384, &CToolsMain::OnClubFoot)
ON_BN_CLICKED(385, &CToolsMain::OnCycloidicReducer)
ON_BN_CLICKED(369, &CToolsMain::OnExtrudeOnPlane)
ON_BN_CLICKED(370, &CToolsMain::OnFastPath)
ON_BN_CLICKED(375, &CToolsMain::OnSubtractGroups)
ON_BN_CLICKED(376, &CToolsMain::OnAddGroups)
ON_BN_CLICKED(379, &CToolsMain::OnCelticFill)
ON_BN_CLICKED(380, &CToolsMain::OnAddContoursToGroup)
ON_BN_CLICKED(371, &CToolsMain::OnSegmentImage)
ON_BN_CLICKED(372, &CToolsMain::OnScaleStl)
ON_BN_CLICKED(373, &CToolsMain::OnDepthImage)
ON_BN_CLICKED(374, &CToolsMain::OnSliceStl)
ON_BN_CLICKED(383, &CToolsMain::OnRingPulley)
ON_UPDATE_COMMAND_UI(1000, &CToolsMain::OnUpdateTool)
ON_UPDATE_COMMAND_UI(360, &CToolsMain::OnUpdateTool)
ON_UPDATE_COMMAND_UI(359, &CToolsMain::OnUpdateTool)
ON_UPDATE_COMMAND_UI(1001, &CToolsMain::OnUpdateTool)
ON_UPDATE_COMMAND_UI(1004, &CToolsMain::OnUpdateTool)
ON_UPDATE_COMMAND_UI(1007, &CToolsMain::OnUpdateTool)
ON_UPDATE_COMMAND_UI(1010, &CToolsMain::OnUpdateTool)
ON_UPDATE_COMMAND_UI(1016, &CToolsMain::OnUpdateTool)
ON_UPDATE_COMMAND_UI(1023, &CToolsMain::OnUpdateTool)
ON_UPDATE_COMMAND_UI(1009, &CToolsMain::OnUpdateTool)
ON_UPDATE_COMMAND_UI(381, &CToolsMain::OnUpdateTool)
ON_UPDATE_COMMAND_UI(1002, &CToolsMain::OnUpdateRefPoints)
ON_UPDATE_COMMAND_UI_RANGE(361, 380, &CToolsMain::OnUpdateFlag)
ON_UPDATE_COMMAND_UI(382, &CToolsMain::OnUpdateFlag)
ON_UPDATE_COMMAND_UI(1027, &CToolsMain::OnUpdateFlag)
ON_UPDATE_COMMAND_UI(383, &CToolsMain::OnUpdateNothing)
ON_UPDATE_COMMAND_UI(384, &CToolsMain::OnUpdateNothing)
ON_UPDATE_COMMAND_UI(385, &CToolsMain::OnUpdateNothing)
ON_NOTIFY(4, CToolsMain::IDC_TRANSPARENCY, &CToolsMain::OnTransparencyChanged)
ON_NOTIFY(5, CToolsMain::IDC_TRANSPARENCY, &CToolsMain::OnTransparencyChanged)
ON_MESSAGE(WM_GETDLGCODE, &CToolsMain::OnGetDlgCode)
END_MESSAGE_MAP()

CToolsMain::CToolsMain()
{
    // Making a palette switches off whatever tool the document had active.
    ToolModeRef() = 0;
}

CToolsMain::~CToolsMain()
{
    // The test keeps an old palette that is destroyed late from unregistering a newer one.
    if (g_current == this) g_current = nullptr;
}

const platform::DialogTemplate& CToolsMain::Template()
{
    return MakeTemplate();
}

CToolsMain* CToolsMain::Current()
{
    return g_current;
}

CString CToolsMain::BitmapPath(UINT id)
{
    CString name;
    name.Format("companion/palette/%u.png", id);
    return platform::JoinPath(platform::ResourceFolder(), name);
}

// Null for an id without a button, so callers check the result before using it.
CButtonST* CToolsMain::Button(int id)
{
    for (int i = 0; i < kButtons; ++i)
        if (kButtonIds[i] == id) return &buttons[i];
    return nullptr;
}

CString CToolsMain::ToolTip(int id) const
{
    // Empty for an unknown id and also for a button with an empty tip such as 382, since
    // OnInitDialog stores only non-empty tips.
    auto it = toolTips.find(id);
    return it == toolTips.end() ? CString() : it->second;
}

void CToolsMain::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kButtons; ++i) DDX_Control(pDX, kButtonIds[i], buttons[i]);
    DDX_Control(pDX, IDC_TRANSPARENCY, transparencySlider);
}

BOOL CToolsMain::PreTranslateMessage(MSG* pMsg)
{
    // The tool tips show from the buttons' own hover text; nothing to relay.
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CToolsMain::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The bitmap source is shared by the CButtonST class, so it is installed once however many
    // palettes are opened. The lambda captures nothing and can therefore outlive this dialog. It
    // is set before the loop below hands picture ids to the buttons.
    static bool sourceSet = false;
    if (!sourceSet) {
        sourceSet = true;
        CButtonST::SetBitmapSource([](UINT id) -> std::shared_ptr<const platform::Pixels> {
            platform::Image img;
            // A picture that cannot be loaded gives a null pointer, not an empty picture.
            if (!platform::LoadImage(BitmapPath(id), img, 4)) return nullptr;
            auto p = std::make_shared<platform::Pixels>();
            p->width = img.width;
            p->height = img.height;
            p->rgba = std::move(img.pixels);
            return p;
        });
    }
    for (int i = 0; i < kButtons; ++i) {
        CButtonST& b = buttons[i];
        // Used below without a null test, which holds because each id in kButtonIds has a row in
        // kSpecs.
        const ButtonSpec* s = SpecOf(kButtonIds[i]);
        // As auto check boxes the buttons flip their own check mark on a click, which is why
        // several handlers below set it back.
        b.SetButtonStyle(WS_CHILD | WS_VISIBLE | BS_PUSHLIKE | BS_AUTOCHECKBOX, TRUE);
        b.SetBitmaps(s->checkedBitmap, RGB(0, 0, 0), s->uncheckedBitmap, RGB(0, 0, 0));
        b.SizeToContent();
        if (*s->tip) {
            toolTips[s->id] = s->tip;
            b.SetTooltipText(s->tip);
        }
    }
    // Whole percent. The top of 99 matches the 0.99 limit that InstallTransparencySeam puts on the
    // view's fraction.
    transparencySlider.SetRange(0.0, 99.0, 1, 0.0, FALSE);
    SetViewTransparency(0.0);
    transparencySlider.SetCaption("Transparency %");
    // Registered only now that the slider is attached and has its range, because the transparency
    // service reaches the slider through Current().
    g_current = this;
    InstallTransparencySeam();
    return TRUE;
}

BOOL CToolsMain::DestroyWindow()
{
    // Unregistered before the window goes, so the transparency service no longer finds a palette
    // whose controls are being destroyed. The destructor repeats this for a palette that ends
    // without passing here.
    if (g_current == this) g_current = nullptr;
    return CDialog::DestroyWindow();
}

void CToolsMain::InstallTransparencySeam()
{
    // The lambda holds no pointer to this palette; it looks up view and palette at each call, so
    // it may stay installed after the dialog closes, and then only the view is updated.
    GetPlumoServices().SetTransparency = [](double f) {
        if (g_pPlumoView) g_pPlumoView->transparency = std::clamp(f, 0.0, 0.99);
        if (CToolsMain* p = CToolsMain::Current()) p->SetTransparency(f);
    };
}

void CToolsMain::SetTransparency(double fraction)
{
    // The view works in fractions and the slider in percent: 0.25 becomes position 25.
    // OnTransparencyChanged converts the other way.
    transparencySlider.SetPos(fraction * 100.0, TRUE);
}

void CToolsMain::OnTransparencyChanged(NMHDR*, LRESULT* pResult)
{
    if (g_pPlumoView) g_pPlumoView->transparency = transparencySlider.GetPos() / 100.0;
    Repaint();
    if (pResult) *pResult = 0;
}

LRESULT CToolsMain::OnGetDlgCode(WPARAM, LPARAM)
{
    // Uses the dialog-code message as a cheap periodic trigger. The count runs from 1 to 5, so the
    // 5th, 10th and 15th messages run the rules and the ones between do nothing.
    if (++g_ToolsDlgCodeCount >= 5) {
        g_ToolsDlgCodeCount = 0;
        RunUpdateRules();
    }
    return 0;
}

void CToolsMain::RunUpdateRules()
{
    // Without a window there are no controls to update, so the call is then ignored.
    if (IsWindow()) UpdateDialogControls(this, TRUE);
}

// ---- drawing tools ----

void CToolsMain::EndCurrentTool()
{
    // Leaves the current tool with mode 0. An element with at least 4 points is committed to the
    // document first, and the scratch object is emptied either way: 4 points are kept, 3 are
    // dropped. The commit has to come before Clear, which would leave nothing to commit. Calling
    // this with no tool active is harmless, and several handlers do so.
    ToolModeRef() = 0;
    if (VCadObject* e = Scratch()) {
        if (e->GetPointCount() >= 4 && g_pPlumoDoc) g_pPlumoDoc->CommitScratchElement();
        e->Clear();
    }
    SetBoxOff();
    Repaint();
}

// Edits an existing circle instead of starting a circle tool. It applies only when exactly one
// contour is selected and that contour consists of a single circle. True means the click has been
// dealt with, even if the dialog was cancelled, and DrawingTool then stops with the mode at 0.
bool CToolsMain::ModifySelectedCircle(int id)
{
    CDrawing* d = DocumentDrawing();
    if (!d || d->CountSelectedContours() != 1) return false;
    const std::vector<VCadContour*> sel = d->GetSelectedContours(1);
    if (sel.empty() || sel[0]->GetCount() != 1) return false;
    VCadObject* e = sel[0]->GetObject(0);
    if (!e || e->kind != VCadObject::circle) return false;
    // The dialog works on this copy, so cancelling leaves the circle as it was.
    CircleValues v;
    v.radius = e->arc.radius;
    v.centreX = e->arc.centre.x;
    v.centreY = e->arc.centre.y;
    if (RunModifyCircleDialog(v)) {
        const double x = v.centreX, y = v.centreY, r = v.radius;
        e->arc.centre = GLPoint(x, y, 0.0, 0.0);
        e->arc.radius = r;
        // Points 0 and 2 are the same rim point to the right of the centre, and point 1 is the
        // centre. For centre (10, 5) and radius 3 they are (13, 5), (10, 5) and (13, 5). They must
        // change together with arc, before Rebuild.
        e->SetPoint(0, GLPoint(x + r, y, 0.0, 0.0));
        e->SetPoint(1, GLPoint(x, y, 0.0, 0.0));
        e->SetPoint(2, GLPoint(x + r, y, 0.0, 0.0));
        e->Rebuild();
    }
    // The click has checked the button, but no tool was started.
    if (CButtonST* b = Button(id)) b->SetCheck(0, TRUE);
    RepaintPalette();
    return true;
}

void CToolsMain::DrawingTool(int id, int mode, int kind)
{
    // Common path of the tools that toggle. A running Bezier is ended first; no caller passes mode
    // 2, so control then goes on to start the requested tool.
    if (ToolModeRef() == 2) {
        EndCurrentTool();
        RepaintPalette();
    }
    // A second click on the active tool's button switches the tool off.
    if (ToolModeRef() == mode) {
        EndCurrentTool();
        RepaintPalette();
        return;
    }
    // Ends any other tool, which may commit its element. From here on the mode is 0 until it is
    // set below, so an early return leaves no tool active.
    EndCurrentTool();
    if ((id == 1004 || id == 1007) && ModifySelectedCircle(id)) return;
    // For 1009 the rules run while the mode is still 0, which releases the previous tool's button.
    // For 1023 they run after the mode is set, so its button already shows as active while the
    // dialog below is open.
    if (id == 1009) RunUpdateRules();
    ToolModeRef() = mode;
    if (id == 1023) RunUpdateRules();
    ClearSelection();
    if (VCadObject* e = Scratch()) {
        e->Clear();
        e->Reset(kind);
    }
    if (id == 1023) {
        // These values are not loaded from the drawing, so the settings of an earlier spiral are
        // not carried over into v. The tool is already active when the dialog opens.
        SpiralValues v;
        v.attenuation = 0.0;
        RunSpiralDialog(v);
        if (CDrawing* d = DocumentDrawing()) {
            d->m_SpiralRatio = v.ratio;
            d->m_SpiralInitial = v.initialRadius;
            d->m_SpiralDamping = v.attenuation;
        }
    }
    Repaint();
}

void CToolsMain::OnDrawLines()
{
    DrawingTool(1000, 1, VCadObject::line);
}

void CToolsMain::OnDrawArcs()
{
    DrawingTool(1001, 5, VCadObject::arcKind);
}

void CToolsMain::OnDrawCircleCentre()
{
    DrawingTool(1004, 6, VCadObject::circleCentre);
}

void CToolsMain::OnDrawCircle3Point()
{
    DrawingTool(1007, 7, VCadObject::circle3Point);
}

void CToolsMain::OnDrawBox()
{
    DrawingTool(1010, 8, VCadObject::boxKind);
}

void CToolsMain::OnRuler()
{
    DrawingTool(1016, 9, VCadObject::ruler);
}

void CToolsMain::OnSpiral()
{
    DrawingTool(1023, 10, VCadObject::spiral);
}

void CToolsMain::OnVine()
{
    DrawingTool(1009, 11, VCadObject::vine);
}

void CToolsMain::OnDrawBezier()
{
    // Only leaving Bezier mode goes through EndCurrentTool, which may commit the curve. Coming
    // from another tool, the mode is simply overwritten, so even a scratch element with 4 or more
    // points is lost here, unlike in DrawingTool.
    if (ToolModeRef() == 2) {
        EndCurrentTool();
    } else {
        ToolModeRef() = 2;
        ClearSelection();
        if (VCadObject* e = Scratch()) {
            e->Clear();  // another tool's element is dropped, not committed
            e->Reset(VCadObject::bezier);
        }
    }
    Repaint();
}

void CToolsMain::OnAddRefPoints()
{
    // A running Bezier is ended and possibly committed before the mode changes. Another tool's
    // unfinished element is cleared below without a commit.
    if (ToolModeRef() == 2) {
        EndCurrentTool();
        RepaintPalette();
    }
    if (ToolModeRef() == 4) {
        EndCurrentTool();
    } else {
        ToolModeRef() = 4;
        ClearSelection();
        if (VCadObject* e = Scratch()) {
            e->Clear();
            e->Reset(VCadObject::refPoint);
        }
    }
    Repaint();
}

void CToolsMain::OnTrimming()
{
    if (ToolModeRef() == 2) {
        EndCurrentTool();
        RepaintPalette();
    }
    // Clicking the button again leaves trimming. The test comes after the Bezier step, which sets
    // the mode to 0 and so never satisfies it.
    if (ToolModeRef() == 3) {
        EndCurrentTool();
        RepaintPalette();
        return;
    }
    ToolModeRef() = 3;
    ClearSelection();
    if (VCadObject* e = Scratch()) e->Clear();
    Repaint();
}

void CToolsMain::OnFillet()
{
    if (ToolModeRef() == 2) {
        EndCurrentTool();
        RepaintPalette();
    }
    if (ToolModeRef() == 13) {
        EndCurrentTool();
        RepaintPalette();
        return;
    }
    double radius = g_pPlumoView ? g_pPlumoView->filletRadius : 1.0;
    // Cancelling returns before the mode is touched, so a tool other than Bezier stays active with
    // its element intact. A Bezier has already been ended above.
    if (!RunFilletRadiusDialog(radius)) return;
    // A zero radius is replaced by 1.0 in metric mode and 0.1 otherwise. The result is kept in the
    // view and offered the next time the dialog opens.
    if (radius == 0.0) radius = g_bPlumoMetric ? 1.0 : 0.1;
    if (g_pPlumoView) g_pPlumoView->filletRadius = radius;
    ToolModeRef() = 13;
    ClearSelection();
    if (VCadObject* e = Scratch()) e->Clear();
    Repaint();
}

// ---- commands ----

void CToolsMain::OneShot(int id, void (*run)())
{
    // For commands that run to completion inside the click. The active tool is ended first and the
    // rules release its button; only then is this button checked, and it stays down for as long as
    // run() takes. run is a plain function pointer, so the lambdas passed in cannot capture
    // anything.
    EndCurrentTool();
    RepaintPalette();
    RunUpdateRules();
    CButtonST* b = Button(id);
    if (b) b->SetCheck(1, TRUE);
    run();
    if (b) b->SetCheck(0, TRUE);
}

void CToolsMain::OnTextTool()
{
    OneShot(1006, [] {
        if (g_pPlumoDoc) g_pPlumoDoc->OnTextTool();
    });
}

void CToolsMain::OnCircularSlots()
{
    OneShot(1026, [] {
        if (g_pPlumoDoc) g_pPlumoDoc->OnCircularSlots();
    });
}

void CToolsMain::Generator(int id, void (*run)())
{
    // Undoes the check mark the click has just set, since a generator is not a mode that stays on.
    // The document is tested here once, which is why the lambdas passed in use g_pPlumoDoc
    // directly.
    if (CButtonST* b = Button(id)) b->SetCheck(0, TRUE);
    if (g_pPlumoDoc) run();
}

void CToolsMain::OnSeaShells()
{
    Generator(382, [] { g_pPlumoDoc->OnSeaShells(); });
}

void CToolsMain::OnRingPulley()
{
    Generator(383, [] { g_pPlumoDoc->OnRingPulley(); });
}

void CToolsMain::OnClubFoot()
{
    Generator(384, [] { g_pPlumoDoc->OnClubFoot(); });
}

void CToolsMain::OnCycloidicReducer()
{
    Generator(385, [] { g_pPlumoDoc->OnCycloidicReducer(); });
}

void CToolsMain::OnGuillocheWizard()
{
    Generator(1027, [] { g_pPlumoDoc->OnGuillocheWizard(); });
}

void CToolsMain::OnCelticFill()
{
    // The check mark is not reset here; OnUpdateFlag sets it for 379 from the group selection.
    if (g_pPlumoDoc) g_pPlumoDoc->OnCelticFill();
}

void CToolsMain::OnAddContoursToGroup()
{
    if (g_pPlumoDoc) g_pPlumoDoc->AddContoursToGroup(FALSE);
}

void CToolsMain::Boolean(bool groups, bool add)
{
    CDrawing* d = DocumentDrawing();
    if (!d || !g_pPlumoDoc) return;
    // Shared by the four add and subtract buttons: groups picks what is counted and combined, add
    // picks the operation. Fewer than two selected items end in a message and the document command
    // is not called.
    const size_t n = groups ? d->GetSelectedGroups(1).size() : d->GetSelectedContours(1).size();
    if (n < 2) {
        AfxMessageBox(groups ? "Less than 2 groups selected." : "Less than 2 contours selected.",
                      MB_OK);
        return;
    }
    if (groups)
        add ? g_pPlumoDoc->OnAddGroups() : g_pPlumoDoc->OnSubtractGroups();
    else
        add ? g_pPlumoDoc->OnAddContours() : g_pPlumoDoc->OnSubtractContours();
}

void CToolsMain::OnAddContours()
{
    Boolean(false, true);
}

void CToolsMain::OnSubtractContours()
{
    Boolean(false, false);
}

void CToolsMain::OnAddGroups()
{
    Boolean(true, true);
}

void CToolsMain::OnSubtractGroups()
{
    Boolean(true, false);
}

namespace {
const ViewDrawState& Flags()
{
    return ViewDrawingState();
}
// True also guarantees that g_pPlumoDoc is not null, so handlers that return early on false use
// the document without a further test. Groups() gives the same guarantee.
bool Contours()
{
    return g_pPlumoDoc && Flags().anyContourSelected;
}
bool Groups()
{
    return g_pPlumoDoc && Flags().anyGroupSelected;
}
}  // namespace

void CToolsMain::OnMirror()
{
    if (!Contours()) return;
    // Reached only with contours selected; otherwise the click leaves the selection box as it is.
    SetBoxOff();
    g_pPlumoDoc->OnMirror();
}

void CToolsMain::OnOffset()
{
    if (!Contours()) return;
    SetBoxOff();
    g_pPlumoDoc->m_Drawing.OffsetSelection();
}

void CToolsMain::OnScaleSelected()
{
    if (!Contours()) return;
    SetBoxOff();
    g_pPlumoDoc->OnScaleSelected();
}

void CToolsMain::OnCircularArray()
{
    if (!Contours()) return;
    g_pPlumoDoc->OnCircularArray();
    SetBoxOff();
}

void CToolsMain::OnGridArray()
{
    if (!Contours()) return;
    g_pPlumoDoc->OnGridArray();
    SetBoxOff();
}

void CToolsMain::OnConvertCurves()
{
    if (!Contours()) return;
    g_pPlumoDoc->OptimizeSelection();
    SetBoxOff();
}

void CToolsMain::OnConvertLines()
{
    if (!Contours()) return;
    // Lines only for this one call: the user's arc and Bezier options stay.
    const CurveSettings saved = ViewCurveSettings();
    CurveSettings lines = saved;
    lines.allowArcs = 0;
    lines.allowBeziers = 0;
    SetViewCurveSettings(lines);
    g_pPlumoDoc->OptimizeSelection();
    // Has to run after OptimizeSelection on each path through here. An early return placed between
    // the two calls would leave arcs and Beziers switched off for later conversions.
    SetViewCurveSettings(saved);
    SetBoxOff();
}

void CToolsMain::OnExtrudeOnPlane()
{
    if (Groups()) g_pPlumoDoc->OnExtrudeOnPlane();
}

void CToolsMain::OnFastPath()
{
    if (Groups()) g_pPlumoDoc->OnFastPath();
}

void CToolsMain::OnSegmentImage()
{
    if (g_pPlumoDoc && Flags().photoGroupSelected) g_pPlumoDoc->OnSegmentImage();
}

void CToolsMain::OnScaleStl()
{
    if (g_pPlumoDoc && Flags().stlGroupSelected) g_pPlumoDoc->OnScaleStl();
}

void CToolsMain::OnDepthImage()
{
    if (!g_pPlumoDoc || !Flags().stlGroupSelected) return;
    std::vector<VCadGroup*> meshes;
    // The flag only says that an STL group is among the selection, so the groups are filtered
    // again by solidMode. With groups of mode 2, 1 and 2 selected, the first and third are passed
    // on.
    for (VCadGroup* g : g_pPlumoDoc->m_Drawing.GetSelectedGroups(1))
        if (g->solid.solidMode == 2) meshes.push_back(g);
    if (!meshes.empty() && g_pPlumoView) g_pPlumoView->CreateDepthImage(meshes);
}

void CToolsMain::OnSliceStl()
{
    if (!g_pPlumoDoc || !Flags().stlGroupSelected) return;
    const std::vector<VCadGroup*> groups = g_pPlumoDoc->m_Drawing.GetSelectedGroups(1);
    // Unlike OnDepthImage, this looks only at the first selected group. If that one is not of mode
    // 2 nothing happens, even when a later one is.
    if (!groups.empty() && groups[0]->solid.solidMode == 2) g_pPlumoDoc->OnSliceStl();
}

// ---- update rules ----

void CToolsMain::OnUpdateTool(CCmdUI* pCmdUI)
{
    // Compares with the cached state and touches the button only on a change, which avoids
    // needless redraws. Going from no tool to mode 1 turns slot 0 from false to true and checks
    // button 1000; the next run finds them equal and does nothing.
    for (int i = 0; i < 11; ++i) {
        if (kToolModes[i].id != static_cast<int>(pCmdUI->m_nID)) continue;
        const bool c = ToolModeRef() == kToolModes[i].mode;
        if (c != g_ToolsCheckCache[i]) {
            g_ToolsCheckCache[i] = c;
            if (CButtonST* b = Button(kToolModes[i].id)) b->SetCheck(c ? 1 : 0, TRUE);
        }
        return;
    }
}

void CToolsMain::OnUpdateRefPoints(CCmdUI* pCmdUI)
{
    CButtonST* b = Button(static_cast<int>(pCmdUI->m_nID));
    const int c = ToolModeRef() == 4 ? 1 : 0;
    // Compares with the button's real state, not a cache, so a check mark flipped by a click is
    // also corrected.
    if (b && b->GetCheck() != c) b->SetCheck(c, TRUE);
}

void CToolsMain::OnUpdateFlag(CCmdUI* pCmdUI)
{
    const int id = static_cast<int>(pCmdUI->m_nID);
    CButtonST* b = Button(id);
    if (!b) return;
    // For these buttons a check mark means that the selection suits the command, not that a tool
    // is active. The switch only works out the wanted state; the button is touched once, at the
    // end.
    const ViewDrawState& f = Flags();
    const bool contours = f.anyContourSelected, groups = f.anyGroupSelected;
    bool c = false;
    switch (id) {
        case 361:
        case 362:
        case 363:
        case 364:
        case 365:
        case 366:
        case 368:
        case 377:
        case 378:
        case 382:
            c = contours;
            break;
        case 375:
        case 376:
        case 379:
            c = groups;
            break;
        case 380:
            // Needs both kinds of selection, as contours are to go into a group.
            c = groups && contours;
            break;
        case 369:
            // Complements case 371: with a group selected, exactly one of 369 and 371 is checked,
            // depending on the photo flag. Case 370 and the STL buttons 372 to 374 divide up in
            // the same way on the STL flag.
            c = groups && !f.photoGroupSelected;
            break;
        case 371:
            c = groups && f.photoGroupSelected;
            break;
        case 370:
            c = groups && !f.stlGroupSelected;
            break;
        case 372:
        case 373:
        case 374:
            c = groups && f.stlGroupSelected;
            break;
        case 1027:
            // Checked whatever the selection, so the uncheck in Generator lasts only until the
            // rules next run.
            c = true;
            break;
        default:
            return;  // 367: no button
    }
    // GetCheck returns a number, so it is reduced to true or false before comparing; SetCheck is
    // called only when the two differ.
    if ((b->GetCheck() != 0) != c) b->SetCheck(c ? 1 : 0, TRUE);
}
