/*
 * Helpers between a wheel dialog and the rest of the program: its edits, the stored settings, the
 * preview, the project database and the view. StoredFaceWidth and TakeFaceWidth share the settings
 * section and let g_bMetric pick the key, so a metric and an inch width are remembered separately.
 * HandWheelToProject finishes a wheel and swaps the caller's pointer for a blank record. The view
 * functions act on the shared host.
 */
#include "main/drives/DriveModule.h"

#include <GL/gl.h>

#include <cmath>

#include "main/drives/BeltLen.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/SummaryFields.h"
#include "platform/core/Numbers.h"
#include "platform/core/SettingsStore.h"

namespace tessarin {

namespace {
constexpr const char* kSection = "Settings";
}

int TeethInEdit(const CWnd& dlg, int id)
{
    CString text;
    dlg.GetDlgItemText(id, text);
    return platform::ParseInt(text.GetString());
}

CString StoredFaceWidth(const char* metricKey, const char* inchKey)
{
    return g_bMetric ? GetProfileString(kSection, metricKey, "5.0")
                     : GetProfileString(kSection, inchKey, ".25");
}

double TakeFaceWidth(const CWnd& dlg, int id, const char* metricKey, const char* inchKey)
{
    CString text;
    dlg.GetDlgItemText(id, text);
    double width = platform::ParseUserDouble(text.GetString());
    // Written as a negated test so that a value that is not a number also becomes 0.1. Only the
    // returned width is corrected: a typed 0 is stored as 0.
    if (!(width > 0.0)) width = 0.1;
    WriteProfileString(kSection, g_bMetric ? metricKey : inchKey, text.GetString());
    return width;
}

void PullInside(CArray<GLPoint>& points, double radius)
{
    double largest = 0.0;
    for (int i = 0; i < points.GetSize(); ++i)
        largest = std::fmax(largest, std::hypot(points[i].x, points[i].y));
    if (largest <= radius) return;
    // Every point moves by the same distance, which keeps radial depths: with radius 50, points at
    // 52 and 48 go to 50 and 46.
    const double excess = largest - radius;
    for (int i = 0; i < points.GetSize(); ++i) {
        const GLPoint& p = points[i];
        // Angle and radius are both taken before the assignment below, because p refers to the
        // array element it overwrites.
        const double a = std::atan2(p.y, p.x);
        const double r = std::hypot(p.x, p.y) - excess;
        points[i] = GLPoint(std::cos(a) * r, std::sin(a) * r, 0.0, 0.0);
    }
}

void DrawWheelPreview(C3DObject& obj)
{
    obj.DrawOutline();
    const CArray<GLPoint>& space = obj.m_Outline3;
    if (space.GetSize() < 2) return;
    // sqrt(2 R^2) at 45 degrees: clear of the wheel, up and to the right.
    const double d = std::sqrt(2.0 * obj.m_TipRadius * obj.m_TipRadius);
    const double dx = d * std::cos(0.78539816345);
    const double dy = d * std::sin(0.78539816345);
    glBegin(GL_LINES);
    // GL_LINES takes points in pairs, so inner points are sent twice. The space stays open, with
    // no line from last to first.
    for (int i = 0; i + 1 < space.GetSize(); ++i) {
        glVertex3d(space[i].x + dx, space[i].y + dy, space[i].z);
        glVertex3d(space[i + 1].x + dx, space[i + 1].y + dy, space[i + 1].z);
    }
    glEnd();
}

bool HandWheelToProject(C3DObject*& wheel, CMeshBuilder& mesh)
{
    auto& host = Host();
    C3DDatabase* db = host.Database();
    if (!db || !wheel) return false;
    mesh.BuildExtrusion(wheel, false);
    // The first wheel drives; later ones may keep a fixed distance to their partner.
    if (!db->OnlyPlates()) {
        CBeltLen question;
        question.DoModal();
        wheel->m_MotionParams[0] = question.m_Distance;
    }
    db->StartPlaceObject(wheel);
    // The old record now belongs to the placement. The caller deletes whatever its pointer holds,
    // so it must get a new one, which is blank until regenerated.
    wheel = new C3DObject;
    return true;
}

void SetWheelTableIndex(C3DObject& obj, int index)
{
    obj.SetRecordValue<int>(summaryfields::kChainType, index);
}

int WheelTableIndex(const C3DObject& obj)
{
    return obj.GetRecordValue<int>(summaryfields::kChainType);
}

void TakeViewForModule(C3DObject* info)
{
    auto& host = Host();
    host.ShowToolsTab();
    host.SetRotationAllowed(true);
    host.ClearInfoDisplay();
    // Set after the clearing above, which would otherwise wipe it; a null info leaves the overlay
    // empty.
    if (info) host.SetInfoObjects(info, nullptr);
    host.SetSimulationRunning(false);
    host.DefaultView();
}

void LeaveViewFromModule()
{
    auto& host = Host();
    host.SetRotationAllowed(true);
    host.SetSimulationRunning(false);
    host.ClearInfoDisplay();
    host.DefaultView();
}

}  // namespace tessarin
