#include "main/cam/BenchItem.h"

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/gl/Glew.h"

namespace tessarin {

BenchServices& GetBenchServices()
{
    static BenchServices services;
    return services;
}

double BenchClearance()
{
    if (auto f = GetBenchServices().ClampDist) return f();
    return g_bMetric ? 12.5 : 0.5;
}

void SetOverlayInfoItem(CBenchItem* item)
{
    if (auto f = GetBenchServices().SetInfoItem) f(item);
}

}  // namespace tessarin

namespace {
constexpr double kHandlePixels = 10.0;
}

CBenchItem::CBenchItem() = default;

CBenchItem::CBenchItem(C3DObject& obj) : m_pObject(&obj), m_ObjectName(obj.m_Name)
{
    if (auto f = tessarin::GetBenchServices().BenchCorner) m_Position = f();
    m_SavedPosition = obj.m_Position;
    const double c = tessarin::BenchClearance();
    // The clearance rectangle's lower-left corner starts on the bench corner.
    const double minX = obj.m_BoundsMin.x - obj.m_Position.x - c;
    const double minY = obj.m_BoundsMin.y - obj.m_Position.y - c;
    if (minX < 0) m_Position.x -= minX;
    if (minY < 0) m_Position.y -= minY;
    UpdateExtents();
}

CBenchItem::~CBenchItem()
{
    DeleteAllPaths(true);
}

void CBenchItem::UpdateExtents()
{
    if (!m_pObject) return;
    const C3DObject& o = *m_pObject;
    const GLPoint ref = o.m_Type == 28 ? GLPoint(0, 0, 0, 0) : o.m_Position;
    const double c = tessarin::BenchClearance();
    GLPoint hi = o.m_BoundsMax - ref;
    GLPoint lo = o.m_BoundsMin - ref;
    hi.x += c;
    hi.y += c;
    lo.x -= c;
    lo.y -= c;
    double pw = 0.0, ph = 0.0;
    if (CPathPoints::s_pfnPixelSize) CPathPoints::s_pfnPixelSize(&pw, &ph);
    const double ex = kHandlePixels * pw, ey = kHandlePixels * ph;
    m_Handles.m_Grips.RemoveAll();
    m_Handles.m_Grips.Add({GLPoint(hi.x + ex, hi.y + ey, 0, 0), kUpperRight});
    m_Handles.m_Grips.Add({GLPoint(hi.x + ex, lo.y - ey, 0, 0), kLowerRight});
    m_Handles.m_Grips.Add({GLPoint(lo.x - ex, hi.y + ey, 0, 0), kUpperLeft});
    m_Handles.m_Grips.Add({GLPoint(lo.x - ex, lo.y - ey, 0, 0), kLowerLeft});
    m_ExtentsMax = hi + m_Position;
    m_ExtentsMin = lo + m_Position;
}

bool CBenchItem::ObjectExists() const
{
    auto f = tessarin::GetBenchServices().Database;
    const C3DDatabase* db = f ? f() : nullptr;
    return db && !m_ObjectName.IsEmpty() && db->FindObject(m_ObjectName) != nullptr;
}

void CBenchItem::DeleteAllPaths(bool quiet)
{
    for (int i = 0; i < m_Paths.GetSize(); ++i) delete m_Paths[i];
    m_Paths.RemoveAll();
    InvalidatePathList();
    if (!quiet) RedrawView(true);
}

void CBenchItem::DrawOnRotaryAxis(const GLPoint& offset, double a, bool upright,
                                  void (*draw)(C3DObject&))
{
    if (!m_pObject) return;
    C3DObject& o = *m_pObject;
    const GLPoint position = o.m_Position, axis = o.m_Axis;
    const double angle = o.m_Angle, extra = o.m_AngleOffset;
    o.m_Position = m_Position + offset;
    o.m_Position.z = 0;
    o.m_Angle = upright ? 3.1415926538 : -1.5707963269;
    // An even count would put a tooth, not a space, on top.
    const double teeth = o.m_Teeth;
    if (teeth >= 1 && teeth < 2147483647.0 && static_cast<int>(teeth) % 2 == 0)
        o.m_Angle += 3.1415926538 / teeth;
    if (!upright && o.m_Type == 13) o.m_Angle = 1.5707963269;
    o.m_AngleOffset = a;
    o.m_Axis = GLPoint(0, 0, -1, 0);
    if (draw) {
        draw(o);
    } else {
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
        glPushMatrix();
        o.DrawOutline();
        glPopMatrix();
        glPopAttrib();
    }
    o.m_Axis = axis;
    o.m_Position = position;
    o.m_Angle = angle;
    o.m_AngleOffset = extra;
}

void CBenchItem::InvalidatePathList()
{
    if (m_PathList != 0) glDeleteLists(m_PathList, 1);
    m_PathList = 0;
}
