/*
 * Runs the slicing pane: takes a mesh in, centres and resizes it, cuts it into contours and writes
 * those out. AdoptMesh makes the model and its engine together, OnScale changes the vertices in
 * place, and OnSlice fills the contours and the slice table that the viewer, the DXF output and
 * the card program read. Resizing drops the contours, so output needs a new slicing first. Sizes
 * and thickness pass through the dialog fields, and UpdateData moves them between controls and
 * members, cutting them to three decimals on the way.
 */
#include "main/exchange/SliceModule.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "main/exchange/CardProgram.h"
#include "main/exchange/ListedObjects.h"
#include "main/exchange/SliceModelFields.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/ViewServices.h"
#include "platform/core/Process.h"
#include "platform/core/ProfileSettings.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"

namespace f = tessarin::slicefields;

namespace tessarin {

// The template is a function-local static, so it is built on the first call, even when that call
// comes from another static's initialisation, and the returned reference stays valid. The control
// numbers must agree with the message map and DoDataExchange below.
const platform::DialogTemplate& SliceModuleTemplate()
{
    using platform::Ctl;
    static const platform::DialogTemplate t{
        387,
        "STL Slicing",
        {
            {1297, Ctl::Button, "Load STL", "Step 1/2 -- Load and Scale Object", 0, WS_GROUP},
            {1355, Ctl::Slider, "Scale %", "Step 1/2 -- Load and Scale Object"},
            {1356, Ctl::NumberEdit, "New X", "Step 1/2 -- Load and Scale Object"},
            {1090, Ctl::NumberEdit, "New Y", "Step 1/2 -- Load and Scale Object"},
            {1091, Ctl::NumberEdit, "New Z", "Step 1/2 -- Load and Scale Object"},
            {1281, Ctl::Check, "Aspect lock", "Step 1/2 -- Load and Scale Object"},
            {1354, Ctl::Button, "Scale", "Step 1/2 -- Load and Scale Object"},
            {1351, Ctl::Edit, "Slice Thickness", "Step 3 -- Slice Object"},
            {1015, Ctl::Button, "Slice", "Step 3 -- Slice Object"},
            {1016, Ctl::Button, "Reset", "Step 3 -- Slice Object"},
            {1352, Ctl::Slider, "Slice Viewer Frame", "Step 4 -- Review"},
            {1353, Ctl::Check, "Animate", "Step 4 -- Review"},
            {1275, Ctl::Check, "Cumulative", "Step 4 -- Review"},
            {1360, Ctl::Radio, "Barycentric", "Origins", 0, WS_GROUP},
            {1036, Ctl::Radio, " (0,0,0)", "Origins"},
            {1357, Ctl::Button, "DXF Out", "Output Slices", 0, WS_GROUP},
            {1361, Ctl::Button, "Analyse &/ Scale", "Playing Card output", 0, WS_GROUP},
            {1362, Ctl::Button, "G0/G1 Code", "Playing Card output"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(SliceModuleTemplate(),
                                                   platform::TemplateUse::Page);

// The position in this array is the axis number: 0 for X, 1 for Y, 2 for Z. DoDataExchange and
// OnNewSizeUpdate pair it with their own arrays of members, so all three must keep the same order.
constexpr int kNewIds[3] = {1356, 1090, 1091};

// Cut toward zero at the third decimal, as the fields show them.
double ThreeDecimals(double v)
{
    // 12.34567 becomes 12345.67, then 12345, then 12.345. Nothing is rounded up, and a value below
    // 0.001 becomes 0.
    return std::trunc(v * 1000.0) / 1000.0;
}

// The model's bounding box, as the database measures it.
void ComputeBounds(C3DObject* m)
{
    // Without an open database a temporary one does the measuring. Either way callers read the
    // result from the model's m_BoundsMin and m_BoundsMax.
    if (C3DDatabase* db = Host().Database()) {
        db->ComputeObjectBounds(m);
        return;
    }
    C3DDatabase local;
    local.ComputeObjectBounds(m);
}

// The loader's arrays go once the model has taken them, or when a file failed.
void ClearLoader(CFileLoader& loader)
{
    loader.m_Vertices.RemoveAll();
    loader.m_Normals.RemoveAll();
    loader.m_Indices.RemoveAll();
    loader.m_Colors.RemoveAll();
}

// The DXF writer's turn of the contours for the model's slicing axis.
void SetFrame(CDxfOutput& out, int originMode, C3DObject* model)
{
    // The axis comes from the model's record at each call, so the frame follows the model as it is
    // now. The mode has the numbering of the origin radio buttons: 0 for barycentric, 1 for
    // (0,0,0).
    const GLPoint axis = slicefields::SliceAxis(model);
    const double a[4] = {axis.x, axis.y, axis.z, axis.w};
    out.SetSliceFrame(originMode, a);
}

double Axis(const GLPoint& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}
}  // namespace

}  // namespace tessarin

BEGIN_MESSAGE_MAP(CSliceModule, CPaneDialog)
ON_BN_CLICKED(1297, &CSliceModule::OnLoadStl)
ON_BN_CLICKED(1015, &CSliceModule::OnSlice)
ON_BN_CLICKED(1353, &CSliceModule::OnAnimate)
ON_BN_CLICKED(1016, &CSliceModule::OnReset)
ON_BN_CLICKED(1354, &CSliceModule::OnScale)
ON_BN_CLICKED(1357, &CSliceModule::OnDxfOut)
ON_BN_CLICKED(1361, &CSliceModule::OnAnalyseScale)
ON_BN_CLICKED(1362, &CSliceModule::OnCardGCode)
ON_BN_CLICKED(1281, &CSliceModule::OnReadOptions)
ON_BN_CLICKED(1275, &CSliceModule::OnReadOptions)
ON_BN_CLICKED(1360, &CSliceModule::OnReadOptions)
ON_BN_CLICKED(1036, &CSliceModule::OnReadOptions)
ON_COMMAND(1025, &CSliceModule::OnRegenerate)
// The dialog layer reports every edit of the text as a change.
ON_EN_CHANGE(1356, &CSliceModule::OnNewXUpdate)
ON_EN_CHANGE(1090, &CSliceModule::OnNewYUpdate)
ON_EN_CHANGE(1091, &CSliceModule::OnNewZUpdate)
ON_NOTIFY(CSliderGdiCtrl::kChanged, 1352, &CSliceModule::OnFrameSlider)
ON_NOTIFY(CSliderGdiCtrl::kChanged, 1355, &CSliceModule::OnScaleSlider)
ON_UPDATE_COMMAND_UI(1353, &CSliceModule::OnUpdateAnimate)
ON_UPDATE_COMMAND_UI(1297, &CSliceModule::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1015, &CSliceModule::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1016, &CSliceModule::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1354, &CSliceModule::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1357, &CSliceModule::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1361, &CSliceModule::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1362, &CSliceModule::OnUpdateButton)
END_MESSAGE_MAP()

CSliceModule::CSliceModule()
{
    platform::RegisterTemplate(tessarin::SliceModuleTemplate(), platform::TemplateUse::Page);
}

// The module owns both the model and the engine. Deleting a null pointer does nothing, so a pane
// closed before a mesh was loaded needs no special case.
CSliceModule::~CSliceModule()
{
    // The overlay must not keep showing a model that is gone.
    if (m_pSliceModel) tessarin::Host().ClearInfoDisplay();
    delete m_pSliceModel;
    delete m_pEngine;
}

void CSliceModule::DoDataExchange(CDataExchange* pDX)
{
    // The cut happens before the transfer and in the members themselves. After UpdateData(FALSE)
    // the code therefore goes on calculating with the same three decimals that the fields show.
    m_dSliceThickness = tessarin::ThreeDecimals(m_dSliceThickness);
    m_dNewX = tessarin::ThreeDecimals(m_dNewX);
    m_dNewY = tessarin::ThreeDecimals(m_dNewY);
    m_dNewZ = tessarin::ThreeDecimals(m_dNewZ);
    DDX_Text(pDX, 1351, m_dSliceThickness);
    DDX_Control(pDX, 1352, m_FrameSlider);
    DDX_Control(pDX, 1355, m_ScaleSlider);
    DDX_Control(pDX, 1356, m_NewXEdit);
    DDX_Control(pDX, 1090, m_NewYEdit);
    DDX_Control(pDX, 1091, m_NewZEdit);
    DDX_Check(pDX, 1281, m_bAspectLock);
    DDX_Check(pDX, 1275, m_bCumulative);
    DDX_Check(pDX, 1353, m_bAnimate);
    // 1360 is the first button of its group, so m_nOrigin is the position within the group: 0 for
    // barycentric, 1 for (0,0,0).
    DDX_Radio(pDX, 1360, m_nOrigin);
    double* values[3] = {&m_dNewX, &m_dNewY, &m_dNewZ};
    // The flag leaves out the field being typed in for both directions of the exchange. The member
    // behind it is still cut to three decimals above.
    for (int a = 0; a < 3; ++a)
        if (!m_bUpdating[a]) DDX_Text(pDX, tessarin::kNewIds[a], *values[a]);
}

// Measured from the stored bounds, not from the vertices, so code that moves or scales vertices
// must bring the bounds up to date before the next call. Without a model the result is a default
// point.
GLPoint CSliceModule::Extent() const
{
    if (!m_pSliceModel) return GLPoint();
    const GLPoint& lo = m_pSliceModel->m_BoundsMin;
    const GLPoint& hi = m_pSliceModel->m_BoundsMax;
    return GLPoint(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 0.0);
}

void CSliceModule::InitModule()
{
    m_bAspectLock = 1;
    m_nOrigin = 0;
    // This first exchange attaches the edits and sliders to their members through DDX_Control, so
    // it has to come before the settings made on them below.
    UpdateData(FALSE);
    for (CNumericEdit* e : {&m_NewXEdit, &m_NewYEdit, &m_NewZEdit}) {
        e->m_nDecimalLimit = 3;
        e->m_bNegativeAllowed = false;
    }
    m_FrameSlider.SetRange(0, 1, 0, 0, FALSE);
    m_FrameSlider.SetCaption("Slice Viewer Frame");
    m_ScaleSlider.SetRange(0.1, 10, 2, 1, TRUE);
    m_ScaleSlider.SetCaption("Scale %");
    // OnRegenerate reads the controls back into the members, so the members are written out first.
    UpdateData(FALSE);
    OnRegenerate();
    m_FrameSlider.SetPos(m_FrameSlider.GetPos(), TRUE);
    m_ScaleSlider.SetPos(m_ScaleSlider.GetPos(), TRUE);
}

// Until a mesh is adopted the extents hold their starting values, 9999 for the minimum and -9999
// for the maximum, and that inverted box is what the host receives.
void CSliceModule::OnRegenerate()
{
    UpdateData(TRUE);
    tessarin::Host().SetModuleBox(m_ExtentMin, m_ExtentMax);
    tessarin::Host().Redraw();
}

void CSliceModule::OnReadOptions()
{
    UpdateData(TRUE);
}

// Replaces the model, and with it everything that refers to the old one. The old model is deleted
// before the arrays are copied, so they must not belong to it. Null normals leave the new model
// without any.
void CSliceModule::AdoptMesh(const CArray<GLPoint>& vertices, const CArray<GLPoint>* normals,
                             const CArray<int>& indices, const CString& name)
{
    tessarin::ModuleHost& host = tessarin::Host();
    delete m_pSliceModel;
    m_pSliceModel = new C3DObject;
    C3DObject* m = m_pSliceModel;
    m->m_Type = f::kSliceModelType;
    f::SetSliceCount(m, 0);
    f::SetSliceThickness(m, 0.0);
    // The host is handed the new model straight after the old one is deleted, before the redraw at
    // the end.
    host.SetInfoObjects(m, nullptr);
    m->m_Vertices.Append(vertices);
    host.ShowProgress(1, -1);
    if (normals) m->m_Normals.Append(*normals);
    host.ShowProgress(2, -1);
    m->m_Indices.Append(indices);
    host.ShowProgress(3, -1);
    m->m_Name = name;
    m->m_bColorOrder = 0;
    m->m_Material = 25;

    tessarin::ComputeBounds(m);
    const GLPoint lo = m->m_BoundsMin, hi = m->m_BoundsMax;
    // The midpoint of the box moves to the origin. With X running from 10 to 30 the centre is 20,
    // and the vertices then run from -10 to 10. OnScale relies on this: multiplying coordinates
    // keeps a centred model centred.
    const GLPoint centre(lo.x + (hi.x - lo.x) / 2.0, lo.y + (hi.y - lo.y) / 2.0,
                         lo.z + (hi.z - lo.z) / 2.0, 0.0);
    for (int i = 0; i < m->m_Vertices.GetSize(); ++i) m->m_Vertices[i].SubtractXYZ(centre);
    // The bounds shift by the same amount as the vertices, which saves measuring the mesh a second
    // time.
    m->m_BoundsMin.SubtractXYZ(centre);
    m->m_BoundsMax.SubtractXYZ(centre);
    host.ShowProgress(5, -1);

    m_ExtentMin = m->m_BoundsMin;
    m_ExtentMax = m->m_BoundsMax;
    host.SetModuleBox(m_ExtentMin, m_ExtentMax);
    // The engine is constructed on one particular model, so a new model needs a new engine. The
    // slice table holds contour numbers of the old model and is emptied too; -1 means that no
    // slice is selected.
    delete m_pEngine;
    m_pEngine = new CSliceEngine(m);
    m_SliceTable.clear();
    m_nCurrentSlice = -1;
    host.ShowProgress(0, -1);
    host.Redraw();

    m_bAnimate = 0;
    const GLPoint e = Extent();
    m_dNewX = e.x;
    m_dNewY = e.y;
    m_dNewZ = e.z;
    // Factor 1 matches the size fields, which have just been given the model's own extent.
    m_ScaleSlider.SetPos(1, TRUE);
    // The proposal is a hundredth of the height in Z: a model 50 high gets 0.5. The exchange that
    // follows cuts it to three decimals.
    m_dSliceThickness = e.z / 100.0;
    UpdateData(FALSE);
}

void CSliceModule::OnLoadStl()
{
    CFileDialog dlg(TRUE, "STL's", "*.stl", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "STL's(*.stl)|*.stl||", this);
    // A cancelled choice keeps the model already loaded.
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    CString line;
    line.Format(" Opening File: %s  ", path.GetString());
    tessarin::ViewLog(line);
    const bool named = path.Find(".stl") >= 0 || path.Find(".STL") >= 0;
    if (!named || !m_Loader.ReadStl(path)) {
        // The model already loaded stays, with its engine and slices.
        AfxMessageBox("File unsupported.");
        tessarin::ClearLoader(m_Loader);
        return;
    }
    tessarin::Host().ShowProgress(0, 5);
    // Named after its file: a binary header's text is often blank or a writer's stamp.
    const CString stem(std::filesystem::path(path.GetString()).stem().string().c_str());
    AdoptMesh(m_Loader.m_Vertices, &m_Loader.m_Normals, m_Loader.m_Indices,
              stem.IsEmpty() ? m_Loader.m_Name : stem);
    tessarin::ClearLoader(m_Loader);
}

// The mesh is copied into the module's own model, so later scaling leaves the source object as it
// was. No normals are passed on.
void CSliceModule::CreateSliceObject(C3DObject* source)
{
    if (!source) return;
    AdoptMesh(source->m_Vertices, nullptr, source->m_Indices, source->m_Name);
}

// Only proposes a size; the vertices change when OnScale runs. The position is a plain factor on
// the current extent: a 40 x 20 x 10 model at 1.5 proposes 60 x 30 x 15. After a scaling the same
// factor applies to the new size.
void CSliceModule::OnScaleSlider(NMHDR*, LRESULT*)
{
    if (!m_pSliceModel) return;
    m_bAnimate = 0;
    const double factor = std::fabs(static_cast<float>(m_ScaleSlider.GetPos()));
    const GLPoint e = Extent();
    m_dNewX = factor * e.x;
    m_dNewY = factor * e.y;
    m_dNewZ = factor * e.z;
    UpdateData(FALSE);
    tessarin::Host().Redraw();
}

void CSliceModule::OnNewXUpdate()
{
    OnNewSizeUpdate(0);
}

void CSliceModule::OnNewYUpdate()
{
    OnNewSizeUpdate(1);
}

void CSliceModule::OnNewZUpdate()
{
    OnNewSizeUpdate(2);
}

// Takes the number from the text of the edit, derives the other two sizes if the lock is on, and
// writes them to their fields. Changes reported for this axis during that write return at the
// flag.
void CSliceModule::OnNewSizeUpdate(int axis)
{
    if (m_bUpdating[axis] || !m_pSliceModel) return;
    CString text;
    GetDlgItemText(tessarin::kNewIds[axis], text);
    double value = 0.0;
    // Text that is not a number, or not above zero, leaves the sizes as they were, as can happen
    // halfway through typing. The negated comparison turns away NaN as well.
    if (!platform::ParseDialogDouble(text, value) || !(value > 0.0)) return;
    double* values[3] = {&m_dNewX, &m_dNewY, &m_dNewZ};
    *values[axis] = value;
    const GLPoint e = Extent();
    const double own = tessarin::Axis(e, axis);
    // An axis without extent has no ratio to keep: the lock leaves it alone.
    if (m_bAspectLock && own > 0.0) {
        // The ratio comes from the model's extent, not from the other fields, so cutting to three
        // decimals does not build up from one keystroke to the next. For a 40 x 20 x 10 model, 60
        // typed for X gives 1.5, hence Y 30 and Z 15.
        for (int a = 0; a < 3; ++a)
            if (a != axis && tessarin::Axis(e, a) > 0.0)
                *values[a] = tessarin::Axis(e, a) * (value / own);
    }
    m_bUpdating[axis] = true;
    UpdateData(FALSE);
    m_bUpdating[axis] = false;
}

// Turns the three size fields into one factor per axis and applies them to the vertices about the
// origin. The factors may differ, since the aspect lock acts while sizes are typed and not here.
void CSliceModule::OnScale()
{
    m_bAnimate = 0;
    if (!m_pSliceModel) {
        ShowViewMessage("No STL Loaded.", 0);
        return;
    }
    UpdateData(TRUE);
    tessarin::ModuleHost& host = tessarin::Host();
    // The old extent has to be taken before the loop changes anything: 40 wide with 60 in the
    // field gives a factor of 1.5.
    const GLPoint e = Extent();
    // An axis without extent stays as it is.
    const double sx = e.x > 0.0 ? m_dNewX / e.x : 1.0;
    const double sy = e.y > 0.0 ? m_dNewY / e.y : 1.0;
    const double sz = e.z > 0.0 ? m_dNewZ / e.z : 1.0;
    CArray<GLPoint>& v = m_pSliceModel->m_Vertices;
    host.ShowProgress(0, v.GetSize());
    for (int i = 0; i < v.GetSize(); ++i) {
        v[i].x *= sx;
        v[i].y *= sy;
        v[i].z *= sz;
    }
    // The contours were cut from the old size and no longer lie on the mesh.
    f::Contours(m_pSliceModel).RemoveAll();
    ShowViewMessage("STL Resized.", 0);
    // Extent reads these bounds, so without a new measurement the next factor would be worked out
    // from the old size.
    tessarin::ComputeBounds(m_pSliceModel);
    m_ExtentMin = m_pSliceModel->m_BoundsMin;
    m_ExtentMax = m_pSliceModel->m_BoundsMax;
    host.SetModuleBox(m_ExtentMin, m_ExtentMax);
    host.ShowProgress(0, -1);
    m_pSliceModel->MarkForRebuild();
    host.Redraw();
}

// Cuts the model afresh with the thickness in the field. The triangle index is built anew each
// time, before the cut, because OnScale may have changed the vertices since the last one.
void CSliceModule::OnSlice()
{
    UpdateData(TRUE);
    if (!m_pEngine || !m_pSliceModel) {
        ShowViewMessage("No File Loaded.", 0);
        return;
    }
    f::Contours(m_pSliceModel).RemoveAll();
    m_pEngine->BuildTriangleIndex();
    f::SetSliceThickness(m_pSliceModel, m_dSliceThickness);
    m_pEngine->Slice(m_dSliceThickness);
    m_nSliceCount = m_pEngine->m_nPlanes;
    m_FrameSlider.SetPos(0, FALSE);
    // Positions count from zero, so 20 slices give 0 to 19. OnFrameSlider uses the position
    // directly as an index into the slice table.
    m_FrameSlider.SetLimits(0, f::SliceCount(m_pSliceModel) - 1, TRUE, TRUE);
    // Built after the cut, from the level stored for each contour. An entry holds the first and
    // last contour number of a slice, both included, so a slice with several outlines is still one
    // entry.
    m_SliceTable = tessarin::BuildSliceTable(f::Levels(m_pSliceModel));
    tessarin::Host().Redraw();
}

// Fits an already sliced model to a playing card, then slices it again. The existing contours are
// needed first because the fit is measured on them as turned by the DXF writer, not on the mesh.
void CSliceModule::OnAnalyseScale()
{
    if (!m_pSliceModel) return;
    if (f::Contours(m_pSliceModel).GetSize() == 0) {
        ShowViewMessage("Slice First", 0);
        return;
    }
    m_nOrigin = 1;
    m_bAspectLock = 1;
    UpdateData(FALSE);
    m_DxfOut.m_pModel = m_pSliceModel;
    tessarin::SetFrame(m_DxfOut, 1, m_pSliceModel);
    const bool metric = g_bMetric != 0;
    // The inch values are the millimetre values divided by 25.4; the margin is 20 / 25.4 = 0.7874.
    // It is taken once from each dimension, leaving 42 x 68.5 mm to fill.
    m_CardSize = metric ? GLPoint(62.0, 88.5, 0.0, 0.0) : GLPoint(62.0 / 25.4, 88.5 / 25.4, 0, 0);
    m_dCardMargin = metric ? 20.0 : 0.7874015748031497;
    const GLPoint lo = m_DxfOut.m_MinCorner, hi = m_DxfOut.m_MaxCorner;
    // The larger ratio decides, so both directions fit. Contours 84 wide and 68.5 high give 2 and
    // 1, so the factor is 0.5 and the result 42 x 34.25.
    const double e = (hi.x - lo.x) / (m_CardSize.x - m_dCardMargin);
    const double d = (hi.y - lo.y) / (m_CardSize.y - m_dCardMargin);
    const double s = 1.0 / std::max(e, d);
    // Contours of no width or height cannot be fitted to the card.
    if (!std::isfinite(s)) return;
    m_dNewX = s * (hi.x - lo.x);
    m_dNewY = s * (hi.y - lo.y);
    m_dNewZ = s * (hi.z - lo.z);
    m_dSliceThickness = metric ? 0.3 : 0.0118;
    // OnScale begins by reading the fields, so the new sizes must be in the controls before it is
    // called.
    UpdateData(FALSE);
    OnScale();
    ShowViewMessage("Model scaled to playing card deck size.", 0);
    CString text;
    // An estimate from height and thickness, cut to a whole number: 15.1 at 0.3 gives 50.33, shown
    // as 50. The cut itself follows below.
    text.Format("Approximately %d cards required.", static_cast<int>(m_dNewZ / m_dSliceThickness));
    ShowViewMessage(text, 0);
    tessarin::Host().Redraw();
    // OnScale has removed the contours, so the model is sliced again at its new size and is then
    // ready for the card program.
    OnSlice();
}

// Writes to the project folder under the model's name without asking for a path. The size fields
// and options are read first, so the origin chosen in the dialog is the one used.
void CSliceModule::OnDxfOut()
{
    UpdateData(TRUE);
    if (!m_pSliceModel) return;
    if (f::Contours(m_pSliceModel).GetSize() == 0) {
        ShowViewMessage("No Sliced created.", 0);
        return;
    }
    tessarin::ModuleHost& host = tessarin::Host();
    CString path;
    path.Format("%s%s.dxf", host.ProjectFolder().GetString(),
                host.SafeFileName(m_pSliceModel->m_Name).GetString());
    if (!m_DxfOut.Open(path, m_pSliceModel)) {
        ShowViewMessage("File Creation Failure.", 0);
        return;
    }
    m_DxfOut.WriteSliceHeader(f::Levels(m_pSliceModel).GetSize());
    // The writer is shared with the card functions, which set origin mode 1, so the frame is set
    // again here from the user's choice.
    tessarin::SetFrame(m_DxfOut, m_nOrigin, m_pSliceModel);
    host.ShowProgress(0, static_cast<int>(m_SliceTable.size()));
    for (size_t i = 0; i < m_SliceTable.size(); ++i) {
        m_DxfOut.WriteSliceLayers(static_cast<int>(i), m_SliceTable[i].first, m_SliceTable[i].last);
        host.ShowProgress(static_cast<int>(i), -1);
    }
    host.ShowProgress(0, -1);
    // A failure is reported by the writer.
    if (m_DxfOut.Close()) tessarin::ShowWrittenFile(path);
}

// Works from the contours and table of the last slicing and uses origin mode 1 whatever the radio
// buttons say. Without contours it returns before a file is asked for.
void CSliceModule::OnCardGCode()
{
    m_bAnimate = 0;
    if (!m_pSliceModel || f::Contours(m_pSliceModel).GetSize() == 0) return;
    const CString ext = g_ProfileSettings.GetString("Postext", ".tap");
    CString proposed;
    proposed.Format("*%s", ext.GetString());
    CFileDialog dlg(FALSE, ext.GetString(), proposed.GetString(),
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Tap Files(*.tap)|*.tap|Nc(*.nc)|*.nc|txt(*.txt)|*.txt||", nullptr);
    const CString folder = tessarin::Host().ProjectFolder();
    // The dialog structure keeps only the pointer, so the folder string must live until DoModal
    // has returned.
    dlg.m_ofn.lpstrInitialDir = folder.GetString();
    if (dlg.DoModal() != IDOK) {
        ShowViewMessage("GCode file creation failed.", 0);
        ShowViewMessage("GCode failure.", 0);
        return;
    }
    const CString path = dlg.GetPathName();
    // CardProgramText takes its contours from the writer's work object, so the model and the frame
    // are set before the text is made.
    m_DxfOut.m_pModel = m_pSliceModel;
    tessarin::SetFrame(m_DxfOut, 1, m_pSliceModel);
    const CString text = tessarin::CardProgramText(m_DxfOut.m_WorkObject.m_Contours, m_SliceTable,
                                                   m_CardSize.x, m_CardSize.y);
    // In text mode, written beside the target and renamed over it once whole.
    std::string bytes;
    // Each line feed gains a carriage return, as the text is handed over as bytes: "A\nB" grows
    // from three to four.
    for (const char* c = text.GetString(); *c; ++c) {
        if (*c == '\n') bytes += '\r';
        bytes += *c;
    }
    if (!platform::WriteWholeFileAtomic(path.GetString(), bytes)) {
        ShowViewMessage("GCode output file open failure.", 0);
        return;
    }
    platform::ShellOpenDocument(path);
}

// Removes the contours but keeps the mesh and its present size. Without contours the view is no
// longer split, and both outputs decline until the next slicing.
void CSliceModule::OnReset()
{
    if (!m_pSliceModel) return;
    f::Contours(m_pSliceModel).RemoveAll();
    tessarin::Host().Redraw();
}

// One redraw is enough to start the animation, since DrawModuleScene asks for the next frame
// itself while m_bAnimate is set.
void CSliceModule::OnAnimate()
{
    UpdateData(TRUE);
    tessarin::Host().Redraw();
}

// Other handlers clear m_bAnimate without writing the controls; this brings the check box back in
// step.
void CSliceModule::OnUpdateAnimate(CCmdUI* ui)
{
    ui->SetCheck(m_bAnimate);
}

// Moving the slider stops the animation, which would otherwise step on from the chosen slice at
// the next frame. The position is cut to a whole number, so 3.7 selects slice 3.
void CSliceModule::OnFrameSlider(NMHDR*, LRESULT*)
{
    m_bAnimate = 0;
    m_nCurrentSlice = static_cast<int>(m_FrameSlider.GetPos());
    tessarin::Host().Redraw();
}

// Clears the overlay before naming the slice model, so the order matters: the other way round the
// model would be cleared again.
void CSliceModule::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    tessarin::ModuleHost& host = tessarin::Host();
    host.ShowToolsTab();
    host.ClearInfoDisplay();
    if (m_pSliceModel) host.SetInfoObjects(m_pSliceModel, nullptr);
    host.SetRotationAllowed(true);
    host.DefaultView();
}

// Takes the slice model off the overlay when the pane loses the focus; OnSetFocus puts it back.
void CSliceModule::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    tessarin::ModuleHost& host = tessarin::Host();
    host.SetRotationAllowed(true);
    host.SetSimulationRunning(false);
    host.ClearInfoDisplay();
    host.DefaultView();
}

void CSliceModule::TraceGridOutlines(double level)
{
    if (!m_pSliceModel || m_SampleGrid.empty()) return;
    // A grid that is not columns x rows would be read past its end.
    if (m_nGridColumns <= 0 || m_nGridRows <= 0 ||
        static_cast<size_t>(m_nGridColumns) * static_cast<size_t>(m_nGridRows) !=
            m_SampleGrid.size())
        return;
    // The tracer works directly on the grid's storage, so m_SampleGrid must not be resized while
    // it is in use.
    CGridOutline tracer(m_SampleGrid.data(), m_nGridColumns, m_nGridRows);
    CPolylineList& contours = f::Contours(m_pSliceModel);
    // Samples already visited are passed over, so that an outline is not started again from
    // another of its points. A negative side means that the sample offers no edge to start from.
    for (int i = 0; i < static_cast<int>(m_SampleGrid.size()); ++i) {
        if (m_SampleGrid[static_cast<size_t>(i)].visited != 0.0) continue;
        const int side = tracer.FindEdgeDirection(i, level);
        if (side < 0) continue;
        // The index one past the last contour gives each outline an entry of its own; contours
        // already in the model are kept.
        tracer.TraceOutline(*contours.GetPolyline(contours.GetSize()), i, side);
    }
}
