#include "companion/document/ConvertCurves.h"

#include <algorithm>
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/kernel/BezierFitter.h"
#include "companion/kernel/CircumCentre.h"
#include "companion/kernel/PointLanes.h"
#include "companion/kernel/SimplifyPoints.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;

double Chord()
{
    return g_bPlumoMetric ? 0.1 : 0.01;
}

double Step(double s)
{
    return std::clamp(s, 0.001, 0.1);
}

// GLPoint::Length, here where the turn test can inline it.
double Length(const GLPoint& p)
{
    const double sum = p.x * p.x + p.y * p.y + p.z * p.z;
    if (sum < 0.0) return 0.0;
    return std::sqrt(sum);
}

using zarn::Lanes;
using zarn::XY;
using zarn::ZW;

// One arc step's two legs, from the run's start a to b and to c, with their
// lengths (b's in lane 0, c's in lane 1).
struct Legs {
    Lanes bxy, bzw, cxy, czw, lengths;
};

// The cosines of the turns from each leg to the step from its far end on to
// e, b's in lane 0 and c's in lane 1: Dot4 over the product of the lengths
// (Dot4 adds x, y, z and w in that order; a squared length has no w and is
// never negative, so Length is its square root). Rounding can put a cosine a
// hair past 1, and acos would give NaN: they are clamped.
Lanes TurnCosines(const Legs& u, const GLPoint& b, const GLPoint& c, const GLPoint& e)
{
    const Lanes exy = XY(e), ezw = ZW(e);
    const Lanes vbxy = exy - XY(b), vbzw = ezw - ZW(b);
    const Lanes vcxy = exy - XY(c), vczw = ezw - ZW(c);
    const Lanes dbxy = u.bxy * vbxy, dbzw = u.bzw * vbzw;
    const Lanes dcxy = u.cxy * vcxy, dczw = u.czw * vczw;
    const Lanes dots =
        ((Lanes{dbxy[0], dcxy[0]} + Lanes{dbxy[1], dcxy[1]}) + Lanes{dbzw[0], dczw[0]}) +
        Lanes{dbzw[1], dczw[1]};
    const Lanes sbxy = vbxy * vbxy, sbzw = vbzw * vbzw;
    const Lanes scxy = vcxy * vcxy, sczw = vczw * vczw;
    const Lanes sums =
        (Lanes{sbxy[0], scxy[0]} + Lanes{sbxy[1], scxy[1]}) + Lanes{sbzw[0], sczw[0]};
    const Lanes ratio = dots / (u.lengths * Lanes{std::sqrt(sums[0]), std::sqrt(sums[1])});
    return Lanes{std::clamp(ratio[0], -1.0, 1.0), std::clamp(ratio[1], -1.0, 1.0)};
}

// Whether the turns whose cosines are c1 and c2 differ by less than tol.
// acos falls at least as steeply as its argument, and at most as steeply as
// it does at the larger of |c1| and |c2|; between those two bounds lies the
// difference the two acos calls would give, so they are made only when the
// bounds fall too near tol to tell. The margins are far above the rounding
// of acos and of the bounds themselves.
bool TurnsAgree(double c1, double c2, double tol)
{
    const double q = std::fabs(c1 - c2);
    if (q > tol + 1e-12 + tol * 1e-12) return false;
    const double m = std::max(std::fabs(c1), std::fabs(c2));
    // (1 - m)(1 + m) keeps its precision as m nears 1, where 1 - m * m would not.
    const double steepest = 1.0 / std::sqrt((1.0 - m) * (1.0 + m));
    if (q * steepest * (1.0 + 1e-9) + 1e-12 < tol) return true;
    return std::fabs(std::acos(c1) - std::acos(c2)) < tol;
}
}  // namespace

BOOL CConvertCurves::LoadContour(VCadContour* contour)
{
    m_pDrawing = DocumentDrawing();
    m_Points.clear();
    m_First = 0;
    m_bClosed = contour->GetStartPoint().IsNear(contour->GetEndPoint(), 0.01) ? 1 : 0;
    for (int i = 0; i < contour->GetCount(); ++i) {
        VCadObject& e = *contour->GetObject(i);
        switch (e.kind) {
            case VCadObject::line:
                LoadLine(e);
                break;
            case VCadObject::bezier:
                LoadBezier(e);
                break;
            case VCadObject::circle:
                LoadCircle(e);
                break;
            case VCadObject::arcKind:
                LoadArc(e);
                break;
            case VCadObject::polyline:
                LoadPolyline(e);
                break;
            default:
                break;
        }
    }
    return TRUE;
}

void CConvertCurves::LoadLine(const VCadObject& e)
{
    m_Points.push_back(e.GetFirstPoint());
    m_Points.push_back(e.GetLastPoint());
}

void CConvertCurves::LoadBezier(VCadObject& e)
{
    e.spline.SetTolerances(0.01, -0.999);
    const int k = e.GetPointCount() / 3;
    for (int i = 0; i < k; ++i) {
        for (const GLPoint& p : e.spline.Flatten(i, i + 1)) m_Points.push_back(p);
    }
}

void CConvertCurves::LoadCircle(const VCadObject& e)
{
    const GLPoint c = e.GetPoint(1);
    const double r = e.GetPoint(0).Distance(c);
    const double s = Step(kTwoPi * r / Chord());
    for (double t = 0.0; t < e.arc.sweep; t += s)
        m_Points.emplace_back(c.x + r * std::cos(t), c.y + r * std::sin(t));
    m_Points.emplace_back(c.x + r * std::cos(e.arc.sweep), c.y + r * std::sin(e.arc.sweep));
}

void CConvertCurves::LoadArc(const VCadObject& e)
{
    const GLPoint start = e.GetPoint(0), c = e.GetPoint(1);
    const double r = start.Distance(c);
    const double sweep = e.arc.sweep;
    const double s = Step(sweep * r / Chord());
    const double a0 = std::atan2(start.y - c.y, start.x - c.x);
    auto at = [&](double a) {
        m_Points.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    };
    if (e.arc.ccw) {
        for (double a = a0; a < a0 + sweep; a += s) at(a);
        at(a0 + sweep);
    } else {
        for (double a = a0; a > a0 - sweep; a -= s) at(a);
        at(a0 - sweep);
    }
}

void CConvertCurves::LoadPolyline(const VCadObject& e)
{
    for (const ElementPoint& p : e.points) m_Points.push_back(p.point);
}

BOOL CConvertCurves::SetPoints(const std::vector<GLPoint>& points)
{
    m_Points = points;
    m_First = 0;
    return TRUE;
}

void CConvertCurves::Convert(CDrawing* drawing)
{
    Fitting fitting;
    Prepare(ViewCurveSettings(), fitting);
    Build(drawing, fitting);
}

void CConvertCurves::Prepare(const CurveSettings& settings, Fitting& fitting)
{
    fitting = Fitting{};
    std::vector<GLPoint>& run = m_Points;
    if (run.size() < 2) {
        run.clear();
        return;
    }
    // Repeated points go in one pass: erasing them one by one moved the
    // whole tail each time.
    m_First = 0;
    double longest = 0.0;
    size_t longestAt = 0;
    size_t kept = 0;
    for (size_t i = 0; i + 1 < run.size(); ++i) {
        if (run[i] == run[i + 1]) continue;
        if (m_bClosed) {
            const double len = Length(run[i] - run[i + 1]);
            if (len > longest) {
                longest = len;
                longestAt = kept;
            }
        }
        run[kept++] = run[i];
    }
    run[kept++] = run.back();
    run.resize(kept);
    if (run.size() < 2) {
        run.clear();
        return;
    }
    if (m_bClosed && run.front() != run.back()) run.push_back(run.front());
    if (m_bClosed && longestAt > 0) {
        // The longest segment becomes the closing one: no corner is lost.
        // The run turns in place to start after that segment and ends on
        // its new start again.
        const size_t k = longestAt, m = run.size() - 1;
        const GLPoint start = run[k + 1];
        std::rotate(run.begin(), run.begin() + static_cast<long>(k + 1),
                    run.begin() + static_cast<long>(m));
        run[m] = start;
    }

    double tol = settings.polyArcTolerance / 5.0;
    if (!g_bPlumoMetric) tol /= 25.4;
    // The thinned points go straight back into the run's own room, which the
    // caller may hand on to the next conversion: after the first point, which
    // stays, unless the first kept point repeats it.
    const GLPoint first = run.front(), last = run.back();
    const size_t before = run.size();
    const size_t thinned =
        before > 2 ? SimplifyPointsInto(run.data(), before, tol, run.data() + 1) : before;
    fitting.made = true;
    fitting.before = static_cast<int>(before);
    fitting.after = static_cast<int>(thinned);
    if (before > 2) {
        if (run[1] != first) {
            run.resize(thinned + 1);
        } else {
            run.erase(run.begin());
            run.resize(thinned);
        }
    } else if (run.front() != first) {
        // A run this short is its own thinning; only a point that equals
        // nothing, not even itself, is repeated.
        run.insert(run.begin(), first);
    }
    if (run.back() != last) run.push_back(last);

    // The run is consumed from m_First on. Points that start no arc wait
    // just before it, from pendingAt, until an arc or the end takes them
    // as lines or Beziers.
    size_t pendingAt = 0;
    auto flushPending = [&](int count) {
        const size_t waiting = m_First - pendingAt;
        m_First = pendingAt;
        Piece& piece = fitting.pieces.emplace_back();
        piece.first = m_First;
        piece.count = count;
        if (waiting >= 20 && settings.allowBeziers) {
            piece.kind = Piece::beziers;
            FitBeziers(count, piece.fitted);
        } else {
            piece.kind = Piece::lines;
        }
    };
    while (Remaining() >= 2) {
        int kind = noRun;
        int m = std::min(FindArcRun(kind, settings), static_cast<int>(Remaining()));
        if (m < 6) kind = noRun;
        if (kind != noRun) {
            const size_t arcAt = m_First;
            if (pendingAt < arcAt) flushPending(static_cast<int>(arcAt - pendingAt));
            fitting.pieces.push_back({Piece::arc, arcAt, m, {}});
            m_First = arcAt;
            pendingAt = arcAt + static_cast<size_t>(m);
        }
        m_First += static_cast<size_t>(m);
    }
    if (pendingAt < m_First) flushPending(static_cast<int>(run.size() - pendingAt) - 1);
    m_First = 0;
}

void CConvertCurves::Build(CDrawing* drawing, const Fitting& fitting)
{
    m_pDrawing = drawing;
    std::vector<GLPoint>& run = m_Points;
    if (!fitting.made) {
        run.clear();
        return;
    }
    if (g_pPlumoDoc) {
        g_pPlumoDoc->m_nPointsBefore += fitting.before;
        g_pPlumoDoc->m_nPointsAfter += fitting.after;
    }

    m_pContour = new VCadContour;
    m_pContour->selection = 1;
    CDrawing* docDrawing = DocumentDrawing();
    if (docDrawing && !docDrawing->m_bHasSelection) {
        SetViewAnchorContour(m_pContour);
        docDrawing->m_bHasSelection = true;
    }
    if (m_pGroup) {
        m_pContour->groups.push_back(m_pGroup);
        m_pGroup->contours.push_back(m_pContour);
        m_pGroup->selected = 1;
    }

    const int n = static_cast<int>(run.size());
    SetFrameProgress(0, n);
    for (const Piece& piece : fitting.pieces) {
        m_First = piece.first;
        switch (piece.kind) {
            case Piece::arc:
                MakeArc(piece.count);
                break;
            case Piece::beziers:
                AppendFitted(piece.fitted);
                break;
            default:
                MakeLines(piece.count);
                break;
        }
        SetFrameProgress(static_cast<int>(piece.first) + piece.count, 0);
    }
    run.clear();
    m_First = 0;
    SetFrameProgress(0, 0);

    m_pContour->drawing = docDrawing;
    if (m_pContour->GetCount() == 0) {
        const BYTE saved = g_bBulkEdit;
        g_bBulkEdit = 1;
        if (m_pGroup) {
            auto& list = m_pGroup->contours;
            list.erase(std::remove(list.begin(), list.end(), m_pContour), list.end());
        }
        if (ViewAnchorContour() == m_pContour) {
            SetViewAnchorContour(nullptr);
            if (docDrawing) docDrawing->m_bHasSelection = false;
        }
        delete m_pContour;
        g_bBulkEdit = saved;
    } else if (m_pDrawing && m_bBuiltLater) {
        m_pDrawing->AddContour(m_pContour, true);
        m_pContour->filed = true;
    } else if (m_pDrawing) {
        m_pDrawing->AddContour(m_pContour, false);
    } else {
        delete m_pContour;
    }
    m_pContour = nullptr;
}

int CConvertCurves::FindArcRun(int& kind)
{
    return FindArcRun(kind, ViewCurveSettings());
}

int CConvertCurves::FindArcRun(int& kind, const CurveSettings& settings)
{
    const GLPoint* p = m_Points.data() + m_First;
    const int size = static_cast<int>(Remaining());
    if (size < 4) return size;
    if (!settings.allowArcs && !settings.allowBeziers) return 1;
    kind = noRun;
    // Without arcs the first step already ends the search.
    if (!settings.allowArcs) return 1;
    int last = 1;
    const GLPoint& a = p[0];
    // The legs from a to b and to c, and their lengths, serve three ends e in turn.
    Legs legs{};
    for (int i = 3; i < size; ++i) {
        const GLPoint& b = p[static_cast<size_t>(i / 3)];
        const GLPoint& c = p[static_cast<size_t>(2 * (i / 3))];
        const GLPoint& e = p[static_cast<size_t>(i)];
        if (i % 3 == 0) {
            const GLPoint ub = b - a, uc = c - a;
            legs = {XY(ub), ZW(ub), XY(uc), ZW(uc), Lanes{Length(ub), Length(uc)}};
        }
        const Lanes turns = TurnCosines(legs, b, c, e);
        if (TurnsAgree(turns[0], turns[1], settings.allowArcTol)) {
            last = i;
            kind = arcRun;
            continue;
        }
        return kind == arcRun && last >= 6 ? CheckArcRun(last) : last;
    }
    return last;
}

int CConvertCurves::CheckArcRun(int k)
{
    const GLPoint* p = m_Points.data() + m_First;
    const GLPoint& A = p[0];
    const GLPoint& B = p[static_cast<size_t>(k)];
    const GLPoint& C = p[static_cast<size_t>(k / 2)];
    GLPoint centre;
    if (!FloatCircumCentre(A, B, C, true, centre)) return 1;
    const float ax = static_cast<float>(A.x), ay = static_cast<float>(A.y);
    const float ox = static_cast<float>(centre.x), oy = static_cast<float>(centre.y);
    const float r = std::sqrt((ox - ax) * (ox - ax) + (oy - ay) * (oy - ay));
    const double tol = g_bPlumoMetric ? 0.01 : 0.001;
    for (int j = 0; j <= k; ++j) {
        if (std::fabs(p[static_cast<size_t>(j)].Distance2D(centre) - r) > tol) return j < 2 ? 1 : j;
    }
    return k;
}

void CConvertCurves::MakeArc(int k)
{
    const GLPoint* p = m_Points.data() + m_First;
    auto* e = new VCadObject;
    if (k == static_cast<int>(Remaining()) - 1 && p[0].IsNear(p[static_cast<size_t>(k)], 0.01)) {
        e->Reset(VCadObject::circle3Point);
        e->AddPoint(p[0]);
        e->AddPoint(p[static_cast<size_t>(k / 2)]);
        e->AddPoint(p[static_cast<size_t>(k / 3)]);
        e->UpdateArcFromPoints();
    } else {
        e->Reset(VCadObject::arcKind);
        e->AddPoint(p[0]);
        e->AddPoint(p[static_cast<size_t>(k)]);
        e->AddPoint(p[static_cast<size_t>(k / 2)]);
    }
    m_pContour->AppendObject(e);
}

void CConvertCurves::MakeBeziers(int k)
{
    std::vector<CadObj> fitted;
    FitBeziers(k, fitted);
    AppendFitted(fitted);
}

void CConvertCurves::FitBeziers(int k, std::vector<CadObj>& fitted) const
{
    CArray<GLPoint> pts;
    pts.SetSize(k + 1);
    std::copy_n(m_Points.begin() + static_cast<long>(m_First), k + 1, pts.GetData());
    CBezierFitter fitter;
    fitter.Fit(pts, g_bPlumoMetric ? 0.005 : 0.00001);
    fitted.assign(fitter.m_Results.GetData(),
                  fitter.m_Results.GetData() + fitter.m_Results.GetSize());
}

void CConvertCurves::AppendFitted(const std::vector<CadObj>& fitted)
{
    for (const CadObj& piece : fitted) {
        auto* e = new VCadObject;
        if (piece.kind == 1)
            e->SetLine(piece.points[0], piece.points[1]);
        else
            e->SetBezier({piece.points[0], piece.points[1], piece.points[2], piece.points[3]});
        m_pContour->AppendObject(e);
    }
}

void CConvertCurves::MakeLines(int k)
{
    // The lines join the contour together: one by one, its list grew a few
    // times over for every result.
    thread_local std::vector<VCadObject*> made;
    made.clear();
    made.reserve(static_cast<size_t>(std::max(k, 0)));
    const GLPoint* p = m_Points.data() + m_First;
    for (int i = 0; i < k; ++i) {
        auto* e = new VCadObject;
        e->SetLine(p[i], p[i + 1]);
        made.push_back(e);
    }
    m_pContour->AppendObjects(made.data(), static_cast<int>(made.size()));
    made.clear();
}

void PathToGLPoints(const ClipperLib::Path& path, CArray<GLPoint>& out)
{
    out.RemoveAll();
    for (const ClipperLib::IntPoint& v : path)
        out.Add(GLPoint(static_cast<double>(v.X) / 65536.0, static_cast<double>(v.Y) / 65536.0, 0.0,
                        0.0));
}
