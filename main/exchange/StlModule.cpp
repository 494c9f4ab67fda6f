/*
 * Collects the selected objects into a list, previews them in the view and writes them as STL
 * files. RefillList ties the list box to m_Rows and sets m_pCurrent; the handlers then reframe the
 * view and ask for a redraw. Placed meshes are joined by BuildMonolithicObject, through
 * AppendPlacedMesh and PlacedVertex, into m_pCombined. m_bCombine steers the framing, while
 * m_Scope, read from the dialog by UpdateData(TRUE), steers drawing and export, so the two must be
 * kept in step.
 */
#include "main/exchange/StlModule.h"

#include <GL/gl.h>

#include <algorithm>

#include "main/exchange/ListedObjects.h"
#include "main/geometry/VectorMath.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/CrashFilter.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

namespace tessarin {

const platform::DialogTemplate& StlModuleTemplate()
{
    using platform::Ctl;
    // Built on the first call, so kRegistration can use it during static initialization whatever
    // the order of the source files.
    static const platform::DialogTemplate t{
        325,
        "STL Output Module",
        {
            {1057, Ctl::ListBox, "", "Objects to Export"},
            {1054, Ctl::Radio, "Output currently displayed.", "Combination Logic", 0, WS_GROUP},
            {1055, Ctl::Radio, "Output all individually", "Combination Logic"},
            {1056, Ctl::Radio, "Combine all selected into single stl object", "Combination Logic"},
            {2059, Ctl::Radio, "Binary", "File Type", 0, WS_GROUP},
            {2060, Ctl::Radio, "Ascii", "File Type"},
            {1058, Ctl::Button, "Export as STL('s)", "", 0, WS_GROUP},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(StlModuleTemplate(),
                                                   platform::TemplateUse::Page);

// A column-major matrix, as glMultMatrixf reads the rotation arrays.
GLPoint TimesGL(const matrix4& m, const GLPoint& v)
{
    const double in[3] = {v.x, v.y, v.z};
    double out[3];
    for (int r = 0; r < 3; ++r) {
        double sum = 0.0;
        // Row r of column c sits at c * 4 + r, so row 1 reads elements 1, 5 and 9; the translation
        // column is left out.
        for (int c = 0; c < 3; ++c) sum += static_cast<double>(m.m[c * 4 + r]) * in[c];
        out[r] = sum;
    }
    return GLPoint(out[0], out[1], out[2], v.w);
}
}  // namespace

// A vertex meets the transforms in the reverse of the order GL is given them, so the spin comes
// first and the move last; moving first would swing the object around the origin.
GLPoint PlacedVertex(C3DObject& obj, const GLPoint& v)
{
    // The view's own rule: translate, then the axis turn, then the spin.
    GLPoint p = TimesGL(obj.SpinRotation().GetRotMatrix(), v);
    // AxisRotation reports through turn whether its quaternion is to be applied.
    bool turn = false;
    const unitquaternion axis = obj.AxisRotation(&turn);
    if (turn) p = TimesGL(axis.GetRotMatrix(), p);
    return GLPoint(p.x + obj.m_Position.x, p.y + obj.m_Position.y, p.z + obj.m_Position.z,
                   obj.m_Position.w);
}

}  // namespace tessarin

BEGIN_MESSAGE_MAP(CStlModule, CPaneDialog)
ON_BN_CLICKED(1058, &CStlModule::OnExport)
ON_BN_CLICKED(1054, &CStlModule::OnSingleScope)
ON_BN_CLICKED(1055, &CStlModule::OnSingleScope)
ON_BN_CLICKED(1056, &CStlModule::OnCombineScope)
ON_LBN_SELCHANGE(1057, &CStlModule::OnSelChange)
ON_COMMAND(1026, &CStlModule::OnRefresh)
ON_UPDATE_COMMAND_UI(1058, &CStlModule::OnUpdateButton)
END_MESSAGE_MAP()

CStlModule::CStlModule()
{
    platform::RegisterTemplate(tessarin::StlModuleTemplate(), platform::TemplateUse::Page);
}

CStlModule::~CStlModule()
{
    delete m_pCombined;
}

void CStlModule::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1057, m_List);
    DDX_Radio(pDX, 1054, m_Scope);
    DDX_Radio(pDX, 2059, m_FileType);
}

void CStlModule::InitModule()
{
    UpdateData(FALSE);
    m_List.ResetContent();
    // The scope starts afresh each time, while the file type is restored; stored values other than
    // 1 mean binary.
    m_Scope = 0;
    m_FileType = static_cast<int>(GetProfileInt("Settings", "LastSTLFileType", 0)) == 1 ? 1 : 0;
    m_ExtentMin = GLPoint(-50.0, -50.0, -50.0, 0.0);
    m_ExtentMax = GLPoint(50.0, 50.0, 50.0, 0.0);
    tessarin::Host().SetModuleBox(m_ExtentMin, m_ExtentMax);
    RefillList();
    UpdateData(FALSE);
    ShowViewMessage("Select Object(s) for display", 0);
}

void CStlModule::RefillList()
{
    const int n = tessarin::FillSelectedObjects(m_List, m_Rows);
    // A single listed object is the one the list shows chosen.
    m_pCurrent = n == 1 ? tessarin::RowObject(m_Rows, 0) : nullptr;
    // The combined mesh is built for several rows even while single scope is chosen, and its box
    // frames the view.
    if (n > 1) {
        m_pCurrent = tessarin::RowObject(m_Rows, 0);
        BuildMonolithicObject();
        if (m_pCombined)
            tessarin::Host().SetModuleBox(m_pCombined->m_BoundsMin, m_pCombined->m_BoundsMax);
    }
    UpdateData(FALSE);
}

void CStlModule::OnSelChange()
{
    UpdateData(TRUE);
    // An empty selection keeps the former object: m_pCurrent changes only when the row yields one.
    if (C3DObject* obj = tessarin::RowObject(m_Rows, m_List.GetCurSel())) m_pCurrent = obj;
    if (m_bCombine) {
        if (m_pCombined)
            tessarin::Host().SetModuleBox(m_pCombined->m_BoundsMin, m_pCombined->m_BoundsMax);
    } else if (m_pCurrent) {
        tessarin::SetBoxAtOrigin(*m_pCurrent);
    }
    tessarin::Host().Redraw();
}

void CStlModule::OnRefresh()
{
    RefillList();
    OnSelChange();
    tessarin::Host().Redraw();
}

void CStlModule::OnSingleScope()
{
    UpdateData(TRUE);
    // Cleared before RefillList, so its rebuild shows no message and OnSelChange frames the single
    // object.
    m_bCombine = 0;
    RefillList();
    OnSelChange();
    tessarin::Host().Redraw();
}

void CStlModule::OnCombineScope()
{
    UpdateData(TRUE);
    m_bCombine = 1;
    BuildMonolithicObject();
    tessarin::Host().Redraw();
}

void CStlModule::BuildMonolithicObject()
{
    // The pointer is cleared along with the old mesh, since a repaint below could otherwise draw a
    // deleted object.
    delete m_pCombined;
    m_pCombined = nullptr;
    if (m_bCombine) ShowViewMessage("Creating Monolithic Object from List", 0);
    // The meshes are read as the last frame left them.
    tessarin::Host().RepaintNow();
    m_pCombined = new C3DObject;
    for (int row = 0; row < m_Rows.GetSize(); ++row) {
        C3DObject* obj = tessarin::RowObject(m_Rows, row);
        if (!obj) continue;
        // The last row that yields an object stays current, and its name later goes on the
        // combined export.
        m_pCurrent = obj;
        AppendPlacedMesh(obj);
    }
    CArray<GLPoint>& v = m_pCombined->m_Vertices;
    // Without vertices the starting values below would become the bounds, so the empty object
    // keeps its own.
    if (v.IsEmpty()) return;
    GLPoint mn(999999.0, 999999.0, 999999.0, 0.0), mx(-999999.0, -999999.0, -999999.0, 0.0);
    for (int i = 0; i < v.GetSize(); ++i) {
        mn.x = std::min(mn.x, v[i].x);
        mn.y = std::min(mn.y, v[i].y);
        mn.z = std::min(mn.z, v[i].z);
        mx.x = std::max(mx.x, v[i].x);
        mx.y = std::max(mx.y, v[i].y);
        mx.z = std::max(mx.z, v[i].z);
    }
    // Vertices and bounds shift together so the mesh is centred: x from 10 to 30 has its centre at
    // 20 and becomes -10 to 10.
    const GLPoint c((mn.x + mx.x) / 2.0, (mn.y + mx.y) / 2.0, (mn.z + mx.z) / 2.0, 0.0);
    for (int i = 0; i < v.GetSize(); ++i) v[i].SubtractXYZ(c);
    mn.SubtractXYZ(c);
    mx.SubtractXYZ(c);
    m_pCombined->m_BoundsMin = mn;
    m_pCombined->m_BoundsMax = mx;
}

void CStlModule::AppendPlacedMesh(C3DObject* obj)
{
    if (!obj || !m_pCombined) return;
    // Taken before any vertex is added: with 100 vertices already there, the object's index 2
    // becomes 102.
    const int base = m_pCombined->m_Vertices.GetSize();
    const CArray<GLPoint>& v = obj->m_Vertices;
    for (int i = 0; i < v.GetSize(); ++i)
        m_pCombined->m_Vertices.Add(tessarin::PlacedVertex(*obj, v[i]));
    // A mesh without indices is vertex triples; once combined it needs them.
    if (obj->m_Indices.IsEmpty()) {
        // Leftover vertices make no triangle: of 7, the triples at 0 and 3 are indexed and the
        // seventh is not.
        for (int i = 0; i + 2 < v.GetSize(); i += 3)
            for (int k = 0; k < 3; ++k) m_pCombined->m_Indices.Add(base + i + k);
        return;
    }
    for (int i = 0; i < obj->m_Indices.GetSize(); ++i)
        m_pCombined->m_Indices.Add(obj->m_Indices[i] + base);
}

void CStlModule::WriteOne(C3DObject* obj, const CString& folder)
{
    CString text;
    text.Format("%s Submitted for output.", obj->m_Name.GetString());
    ShowViewMessage(text, 0);
    tessarin::Host().RepaintNow();
    CString path;
    path.Format("%s%s.stl", folder.GetString(),
                tessarin::Host().SafeFileName(obj->m_Name).GetString());
    const bool written =
        m_FileType == 1 ? m_Loader.WriteAsciiStl(obj, path) : m_Loader.WriteBinaryStl(obj, path);
    if (written) tessarin::ShowWrittenFile(path);
}

void CStlModule::OnExport()
{
    // The radios are read first, because the branches below and the stored settings use their
    // values.
    UpdateData(TRUE);
    if (!m_pCurrent && m_Rows.IsEmpty()) {
        ShowViewMessage("No Item Selected.", 0);
        return;
    }
    WriteProfileInt("Settings", "LastSTLType", m_Scope);
    WriteProfileInt("Settings", "LastSTLFileType", m_FileType);
    const CString folder = tessarin::Host().ProjectFolder();
    if (m_Scope == 0) {
        // No row chosen yet: say so rather than do nothing.
        if (m_pCurrent)
            WriteOne(m_pCurrent, folder);
        else
            ShowViewMessage("No Item Selected.", 0);
    } else if (m_Scope == 1) {
        for (int row = 0; row < m_Rows.GetSize(); ++row) {
            C3DObject* obj = tessarin::RowObject(m_Rows, row);
            if (!obj) continue;
            // Kept current so that a repaint during WriteOne draws the object being written.
            m_pCurrent = obj;
            WriteOne(obj, folder);
        }
    } else if (m_Scope == 2 && m_pCombined) {
        m_bCombine = 1;
        if (m_pCurrent) m_pCombined->m_Name = m_pCurrent->m_Name;
        m_Loader.SaveStl(m_pCombined, m_FileType == 0);
    }
}

void CStlModule::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    tessarin::OutputModuleFocus(true);
}

void CStlModule::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    tessarin::Host().DefaultView();
}

void CStlModule::DrawModuleScene()
{
    g_TraceCode = 913;
    // The guard covers the combined mesh too; it is drawn only while some row object is current.
    if (!m_pCurrent) return;
    if (m_Scope == 2 && m_pCombined) {
        glPushMatrix();
        m_pCombined->ApplyTransform();
        m_pCombined->DrawSolid(false);
        glPopMatrix();
        return;
    }
    tessarin::DrawAtOrigin(*m_pCurrent, [this] {
        glPushMatrix();
        m_pCurrent->ApplyTransform();
        m_pCurrent->DrawSolid(false);
        glPopMatrix();
    });
}
