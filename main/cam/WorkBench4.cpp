#include "main/cam/WorkBench4.h"

#include <cmath>
#include <initializer_list>

#include "main/cam/BenchItem.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ProfileSettings.h"
#include "platform/core/Prompt.h"

namespace {

constexpr double kTwoPi = 6.2831853076;
constexpr int kBlankPoints = 100;

CString Key(const char* name, bool metric)
{
    CString k(name);
    k += metric ? "M" : "I";
    return k;
}

}  // namespace

CWorkBench4::CWorkBench4()
{
    m_pStock = new C3DObject;
    m_pStock->m_Name = "Stock";
}

CWorkBench4::~CWorkBench4()
{
    delete m_pItem;
    delete m_pStock;
}

void CWorkBench4::LoadSettings()
{
    const bool mm = g_bMetric != 0;
    CProfileSettings& s = g_ProfileSettings;
    m_Depth = s.GetDouble(Key("WorkBench4Depth", mm), mm ? 5.0 : 0.5);
    m_SafeZ = s.GetDouble(Key("WorkBench4SafeZ", mm), mm ? 10.0 : 0.25);
    m_Clearance = s.GetDouble(Key("WorkBench4Clear", mm), 0.0);
    m_FinalPass = s.GetDouble(Key("WorkBench4Final", mm), 0.0);
    m_Segments = s.GetInt("WorkBench4Segments", 8);
    m_bUniDirectional = s.GetInt("WorkBench4Uni", 0) != 0;
    m_bMaintainDepth = s.GetInt("WorkBench4DMain", 0) != 0;
    m_bTangentReverse = s.GetInt("WorkBench4TangRev", 0) != 0;
    m_bSimReverse = s.GetInt("WorkBench4SimR", 0) != 0;
}

void CWorkBench4::SaveSettings() const
{
    const bool mm = g_bMetric != 0;
    CProfileSettings& s = g_ProfileSettings;
    s.SetDouble(Key("WorkBench4Depth", mm), m_Depth);
    s.SetDouble(Key("WorkBench4SafeZ", mm), m_SafeZ);
    s.SetDouble(Key("WorkBench4Clear", mm), m_Clearance);
    s.SetDouble(Key("WorkBench4Final", mm), m_FinalPass);
    s.SetInt("WorkBench4Segments", m_Segments);
    s.SetInt("WorkBench4Uni", m_bUniDirectional ? 1 : 0);
    s.SetInt("WorkBench4DMain", m_bMaintainDepth ? 1 : 0);
    s.SetInt("WorkBench4TangRev", m_bTangentReverse ? 1 : 0);
    s.SetInt("WorkBench4SimR", m_bSimReverse ? 1 : 0);
}

void CWorkBench4::SendObject(C3DObject& obj)
{
    m_JobTime = 0.0;
    const bool bevel = obj.m_Type == 0 && obj.m_GearStyle == 4;
    if (obj.m_Outline3.GetSize() == 0 || obj.m_Type == 4 || bevel) {
        ShowViewMessage("Object ignored as non-4th axis objects", 0);
        return;
    }
    if (m_pItem) {
        if (AfxMessageBox("Replace current 4th object? ", MB_YESNO) != IDYES) return;
        Clear();
    }
    ClearShapedPasses();
    ClearToothPasses();
    m_pItem = new CBenchItem(obj);
    PlaceObjectAtOrigin();
    if (auto f = platform::GetBenchServices().ViewPreset5B) f();

    const double r = obj.m_TipRadius;
    C3DObject& stock = *m_pStock;
    stock.m_Outline.RemoveAll();
    for (int i = 0; i < kBlankPoints; ++i) {
        const double b = i * (kTwoPi / kBlankPoints);
        stock.m_Outline.Add(GLPoint(std::cos(b) * r, std::sin(b) * r, 0, 0));
    }
    stock.m_TipRadius = r;
    m_Depth = obj.m_Thickness;
    stock.m_Thickness = 0.99 * obj.m_Thickness;
    if (auto f = platform::GetBenchServices().BuildExtrusion) f(stock);
    stock.m_Name = "Stock";
    stock.MarkForRebuild();
    stock.m_Type = 15;
    stock.m_Transparency = 0.8f;
    stock.m_Material = 23;
}

void CWorkBench4::PlaceObjectAtOrigin()
{
    if (!m_pItem) return;
    CBenchItem& it = *m_pItem;
    it.m_ExtentsMin = it.m_ExtentsMin - it.m_Position;
    it.m_ExtentsMax = it.m_ExtentsMax - it.m_Position;
    it.m_Position = GLPoint(0, 0, 0, 0);
    RedrawView(false);
}

void CWorkBench4::Clear()
{
    platform::SetOverlayInfoItem(nullptr);
    delete m_pItem;
    m_pItem = nullptr;
}

void CWorkBench4::ClearShapedPasses()
{
    ClearOperations({kShapedCutter});
}

void CWorkBench4::ClearToothPasses()
{
    ClearOperations({kTangential, kRooting, kRootWalls});
}

void CWorkBench4::ClearOperations(std::initializer_list<int> ops)
{
    bool inJob = false;
    for (int op : ops) {
        inJob = inJob || m_OpPaths[op].GetSize() > 0;
        m_PassLists[op].RemoveAll();
        m_OpPaths[op].RemoveAll();
    }
    if (inJob) {
        m_JobPath.RemoveAll();
        m_JobList = 0;
    }
    for (int& f : m_TurnFlags) f = 0;
    for (double& l : m_MoveLengths) l = 0.0;
}
