// The functional module's ratio input: knots from the formula, typed entries,
// deletion, polar point files, and the knot and bump edits in the view.
#include <cmath>
#include <string>

#include "main/app/AppGlobals.h"
#include "main/gears/Functional.h"
#include "main/gears/GearPairFields.h"
#include "main/geometry/GeomRoutines2D.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/File.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

// An angle of 360 is refused because it is the same direction as 0. A NaN fails the comparisons by
// itself; isfinite is there to refuse an infinite ratio.
bool ValidKnot(double angle, double ratio)
{
    return angle >= 0.0 && angle < 360.0 && ratio > 0.0 && std::isfinite(ratio);
}

// The part after the comma as a decimal number, leading blanks allowed.
double NumberAfter(std::string_view text)
{
    return platform::ParseDouble(text);
}

// Creates the folder on each call, so the file dialog has an existing place to start in.
CString PolarFolder()
{
    const CString folder = platform::JoinPath(tessarin::DataFolder(), "PolarFiles");
    platform::CreateFolders(folder);
    return folder;
}

platform::FileChoice PolarChoice(bool open)
{
    platform::FileChoice c;
    c.open = open;
    c.defaultExt = "txt";
    c.initialName = "*.txt";
    c.initialFolder = PolarFolder();
    c.filter = "Polar Point file(*.txt)|*.txt||";
    c.mustExist = open;
    return c;
}

}  // namespace

namespace tessarin {

// A knot at 90 degrees with ratio 1.5 becomes the line " 90.0000 , 1.5000 ". The fixed four
// decimals mean a reloaded knot can differ slightly from the one in memory.
CString PolarFileText(const CArray<GLPoint>& knots, const CString& formula)
{
    CString text;
    for (int i = 0; i < knots.GetSize(); ++i) {
        CString line;
        line.Format(" %.4f , %.4f \r\n", knots[i].x, knots[i].y);
        text += line;
    }
    text += "//";
    text += formula;
    return text;
}

bool ParsePolarFile(const std::string& text, CArray<GLPoint>& knots, CString& formula,
                    bool& hasFormula)
{
    // Knots are collected here and copied out only at the end, so a bad line halfway leaves the
    // caller's list as it was.
    CArray<GLPoint> read;
    CString found;
    bool gotFormula = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a newline runs to the end of the text; pos then lies past the size
        // and ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Without this, a blank line ending in CR LF would not count as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t slashes = line.find("//");
        if (slashes != std::string::npos) {
            found = CString(line.size() > 2 ? line.substr(2).c_str() : "");
            gotFormula = true;
            break;
        }
        const size_t comma = line.find(',');
        if (line.empty() || comma == std::string::npos) break;
        const double angle = platform::ParseDouble(std::string_view(line).substr(0, comma));
        const double ratio = NumberAfter(std::string_view(line).substr(comma + 1));
        if (!ValidKnot(angle, ratio)) return false;
        // Written as a negated comparison so that a repeated angle is refused along with a falling
        // one.
        if (read.GetSize() > 0 && !(angle > read[read.GetSize() - 1].x)) return false;
        read.Add(GLPoint(angle, ratio, 0.0, 0.0));
    }
    // A text that ends before its first knot still succeeds and empties the caller's list. The
    // formula is replaced only if one was found.
    knots.Copy(read);
    if (gotFormula) formula = found;
    hasFormula = gotFormula;
    return true;
}

}  // namespace tessarin

// Turns the formula for the pinion angle into knots by taking its slope over equal steps of the
// wheel angle. Edits and motion end first, then the controls are read so that the text now in the
// formula field is used.
void CFunctional::OnAnalyseEquation()
{
    m_bForce = true;
    EndEditModes();
    StopAndReset();
    ReadControls();
    m_Knots.RemoveAll();
    int n = 4;
    if (m_Samples.Attached() && m_Samples.GetCurSel() >= 0) {
        CString text;
        m_Samples.GetLBText(m_Samples.GetCurSel(), text);
        n = platform::ParseInt(text.GetString());
    }
    // A count below 2 would make n / 2 zero and the step infinite.
    if (n < 2) n = 4;
    // Half a turn is split into n / 2 steps: 4 gives knots at 0, 90, 180 and 270 degrees, 10 gives
    // one every 36 degrees. An odd count would act as the even one below it.
    const double h = kPi / (n / 2);
    int errorPos = 0;
    CString errorText;
    // Evaluates the formula at t, passed in as constant 1. On an error it shows the parser's
    // message and drops the knots made so far, so a formula that fails partway leaves none;
    // Regenerate still runs afterwards.
    auto value = [&](double t, double& v) {
        m_Parser.SetFunctConst(1, t);
        errorPos = 0;
        v = m_Parser.Evaluate(m_Formula, errorPos, errorText, false);
        if (errorPos == 0) return true;
        m_Knots.RemoveAll();
        ShowViewMessage(errorText, 0);
        return false;
    };
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double t = 0.0; t < kTwoPi; t += h) {
        // Summing h can leave t a hair below a full turn. Such a step would add a knot at about
        // 360 degrees, doubling the one at 0.
        if (std::fabs(t - kTwoPi) < 9.99999997e-7) continue;
        double first = 0, second = 0;
        if (!value(t, first) || !value(t + h, second)) break;
        // The ratio is the mean slope across the step. If the formula gives 0 at t = 0 and 2 at t
        // = 1.5708, the knot at 0 degrees gets 2 / 1.5708 = 1.273.
        double ratio = (second - first) / h;
        // Not a number reads as the smallest ratio, like one below it.
        if (std::isnan(ratio) || ratio < m_RatioMin) ratio = m_RatioMin;
        if (ratio > m_RatioMax) ratio = m_RatioMax;
        m_Knots.Add(GLPoint(t * 180.0 / kPi, ratio, 0.0, 0.0));
    }
    Regenerate();
}

void CFunctional::OnAddKnot()
{
    m_bForce = true;
    StopAndReset();
    ReadControls();
    const std::string entry(m_Entry.GetString());
    const size_t comma = entry.find(',');
    double angle = 0, ratio = 0;
    if (comma != std::string::npos) {
        // Typed angles are cut to whole degrees while the ratio keeps its decimals: "45.9,1.25"
        // becomes 45 and 1.25.
        angle = std::trunc(platform::ParseDouble(std::string_view(entry).substr(0, comma)));
        ratio = NumberAfter(std::string_view(entry).substr(comma + 1));
    }
    if (entry.empty() || comma == std::string::npos || !ValidKnot(angle, ratio)) {
        ShowViewMessage("Corrupted entry - Enter angle,ratio", 0);
        return;
    }
    const GLPoint knot(angle, ratio, 0.0, 0.0);
    const int n = m_Knots.GetSize();
    if (n == 0) {
        m_Knots.Add(knot);
        Regenerate();
        return;
    }
    // Finds the place that keeps the angles rising; the first case that fits ends the search. With
    // knots at 0, 90 and 180, typing 45 inserts at index 1 and typing 90 replaces that knot's
    // ratio. Typing 270 reaches the last knot, whose next angle wraps to 0, and is appended.
    for (int j = 0; j < n; ++j) {
        const double a = m_Knots[j].x;
        const double next = m_Knots[(j + 1) % n].x;
        if (a == angle) {
            m_Knots[j].y = ratio;
        } else if (angle < a) {
            m_Knots.InsertAt(j, knot);
        } else if (a < angle && angle < next) {
            m_Knots.InsertAt(j + 1, knot);
        } else if (a < angle && j == n - 1) {
            m_Knots.Add(knot);
        } else {
            continue;
        }
        Regenerate();
        return;
    }
}

void CFunctional::OnDeleteKnot()
{
    m_bForce = true;
    StopAndReset();
    // The selected row is used directly as the knot index, so the list must show the knots in
    // array order.
    const int sel = m_KnotList.Attached() ? m_KnotList.GetCurSel() : -1;
    if (sel < 0) {
        if (AfxMessageBox("Delete all Points?", MB_OKCANCEL) == IDOK) {
            m_Knots.RemoveAll();
            // The pitch curve and both outlines go with the knots, so no shape from the deleted
            // points is left behind.
            m_pWheel->m_PitchCurve.m_Samples.RemoveAll();
            for (C3DObject* g : {m_pWheel, m_pPinion}) {
                g->m_Outline.RemoveAll();
                g->m_ShaftDiameter = 0;
            }
        }
    } else if (sel < m_Knots.GetSize()) {
        m_Knots.RemoveAt(sel);
    }
    Regenerate();
}

void CFunctional::OnLoadPolarFile()
{
    m_bForce = true;
    platform::FileChoice choice = PolarChoice(true);
    std::string bytes;
    CArray<GLPoint> knots;
    CString formula = m_Formula;
    bool hasFormula = false;
    // The knots change only once the whole file has been read and found sound.
    if (!platform::Prompts().ChooseFile(choice) ||
        !platform::ReadWholeFile(choice.path.GetString(), bytes) ||
        !tessarin::ParsePolarFile(bytes, knots, formula, hasFormula)) {
        AfxMessageBox("Polar Load failed.");
        return;
    }
    m_Knots.Copy(knots);
    // A file without a formula keeps the present one. The controls are filled before Regenerate so
    // the field agrees with m_Formula.
    if (hasFormula) {
        m_Formula = formula;
        FillControls();
    }
    Regenerate();
}

void CFunctional::OnSavePolarFile()
{
    if (m_KnotRadii.GetSize() == 0) {
        ShowViewMessage("No polar data existing.", 0);
        return;
    }
    platform::FileChoice choice = PolarChoice(false);
    const CString text = tessarin::PolarFileText(m_Knots, m_Formula);
    if (!platform::Prompts().ChooseFile(choice) ||
        !platform::WriteWholeFileAtomic(choice.path.GetString(),
                                        std::string(text.GetString(), text.GetLength())))
        AfxMessageBox("Polar Save failed.");
}

void CFunctional::OnKnotEdit()
{
    m_bBumpEdit = false;
    m_bDragging = false;
    // Two samples or fewer are refused before the toggle, so the mode stays as it was.
    if (m_pWheel->m_PitchCurve.m_Samples.GetSize() <= 2) {
        ShowViewMessage("Not enough data to edit", 0);
        return;
    }
    const bool was = m_bKnotEdit;
    m_bKnotEdit = !m_bKnotEdit;
    m_Selected = -1;
    if (was) {
        tessarin::Host().ClearHint();
        ShowViewMessage(" Knot Editing ended. ", 0);
    }
    // The wheel has to stand at angle 0 while editing, because the mouse handlers compare the
    // cursor's direction with the sample angles without allowing for any turn.
    StopAndReset();
    if (m_bKnotEdit) tessarin::Host().SetHint("Knot Edit Mode in Effect");
}

void CFunctional::OnBumpEdit()
{
    m_bKnotEdit = false;
    m_Selected = -1;
    const bool was = m_bBumpEdit;
    m_bBumpEdit = !m_bBumpEdit;
    if (m_pWheel->m_Outline.GetSize() == 0) return;
    if (was) {
        tessarin::Host().ClearHint();
        ShowViewMessage(" Bump Editing ended. ", 0);
    }
    StopAndReset();
    if (m_bBumpEdit) {
        m_bDragging = false;
        tessarin::Host().SetHint("Bump Edit Mode in Effect");
        // The bump circle scales with the gear: a reference pitch radius of 27 gives a circle of
        // 6.75.
        m_BumpRadius = 0.25 * tessarin::gearfields::ReferencePitchRadius(m_pWheel);
    }
}

void CFunctional::OnViewLButtonDown(GLPoint p)
{
    if (m_bKnotEdit) {
        const CArray<PitchSample>& s = m_pWheel->m_PitchCurve.m_Samples;
        const int n = s.GetSize();
        double d = std::atan2(p.y, p.x);
        // atan2 returns angles from -pi to pi; the lower half is moved up to match samples counted
        // from 0 to a full turn.
        if (d < 0.0) d += kTwoPi;
        m_Selected = -1;
        for (int j = 0; j < n; ++j) {
            const double f = s[j].angle;
            double g = s[(j + 1) % n].angle;
            // After the last sample comes the first one, a full turn further on. With samples at
            // 270 and 0 degrees, a press at 300 picks the one at 270 and a press at 320 the one at
            // 0.
            if (g < f) g += kTwoPi;
            if (!(f <= d && d <= g)) continue;
            m_Selected = g - d <= d - f ? (j + 1) % n : j;
            const int k = m_Selected;
            // The neighbours' angles limit the drag so that knots cannot change places. The first
            // knot is limited by 0 and the last by a full turn, since their other neighbour lies
            // across the wrap.
            m_DragLow = k == 0 ? 0.0 : s[k - 1].angle;
            m_DragHigh = s[(k + 1) % n].angle;
            if (m_DragHigh < m_DragLow) m_DragHigh = kTwoPi;
            // The press counts as a first move, so the knot jumps to the cursor at once.
            OnViewMouseMove(p);
            break;
        }
    } else if (m_bBumpEdit) {
        m_bDragging = true;
    }
}

void CFunctional::OnViewMouseMove(GLPoint p)
{
    CPitchCurve& curve = m_pWheel->m_PitchCurve;
    // Outside knot editing each move goes to ApplyBump, even with no button down, because the bump
    // centre follows the cursor.
    if (!m_bKnotEdit || m_Knots.GetSize() == 0) return ApplyBump(p);
    // Sample and knot with the same index describe the same point, so the index has to be valid in
    // both arrays.
    if (m_Selected < 0 || m_Selected >= curve.m_Samples.GetSize() ||
        m_Selected >= m_Knots.GetSize())
        return;
    double a = std::atan2(p.y, p.x);
    // Just below the x axis the first knot is held at 0; adding a full turn would throw it to the
    // far end of its range.
    if (a < 0.0) a = m_Selected == 0 ? 0.0 : a + kTwoPi;
    // The scale converts a distance in the view to a radius of the curve; ApplyBump divides by it
    // to go the other way.
    const double rho = ClampRadius(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) * curve.m_Scale);
    // The margin of 0.01 radians, about 0.57 degrees, keeps a dragged knot from landing on its
    // neighbour's angle.
    if (a < m_DragLow + 0.01) a = m_DragLow + 0.01;
    if (a > m_DragHigh - 0.01) a = m_DragHigh - 0.01;
    curve.m_Samples[m_Selected].angle = a;
    curve.m_Samples[m_Selected].value = rho;
    m_Knots[m_Selected].x = a * 180.0 / kPi;
    // The knot stores a ratio, so the radius is converted back: with centre distance 54 and order
    // 1, a radius of 27 gives 1 and 30 gives 30 / 24 = 1.25.
    m_Knots[m_Selected].y = RatioFromRadius(rho);
    curve.Rebuild();
    // During the drag only the wheel's curve and outline follow; Regenerate waits until the button
    // is released.
    RefillWheelOutline(0.06);
    tessarin::Host().Redraw(true);
}

// Pushes the samples inside the bump circle along their own rays from the wheel's centre to the
// circle's edge. Angles stay unchanged, so the order of the samples does too.
void CFunctional::ApplyBump(const GLPoint& p)
{
    m_BumpCentre = p;
    if (!m_bDragging) return;
    CPitchCurve& curve = m_pWheel->m_PitchCurve;
    const double r = m_BumpRadius;
    bool changed = false;
    for (int j = 0; j < curve.m_Samples.GetSize(); ++j) {
        PitchSample& s = curve.m_Samples[j];
        const double v = s.value / curve.m_Scale;
        const double sx = v * std::cos(s.angle), sy = v * std::sin(s.angle);
        if (std::hypot(sx - p.x, sy - p.y) > r) continue;
        const double len = std::hypot(sx, sy);
        // A sample at the centre has no direction to move in, and the division below would fail.
        if (!(len > 0.0)) continue;
        // The ray is carried on for three radii past the sample. The circle is only two radii
        // across, so the end point always lies outside it.
        const double ex = sx + 3.0 * r * sx / len, ey = sy + 3.0 * r * sy / len;
        int count = 0;
        double pts[4] = {};
        IntersectSegmentCircle2D(0.0, 0.0, ex, ey, p.x, p.y, r, &count, pts);
        if (count < 1) continue;
        const double d1 = std::hypot(pts[0] - sx, pts[1] - sy);
        // A missing second crossing counts as very far away, so the first one is taken.
        const double d2 = count > 1 ? std::hypot(pts[2] - sx, pts[3] - sy) : 1e300;
        // The nearer crossing decides between pushing out and pushing in. For a sample at 27 and a
        // circle of 6.75 centred on its ray at 25, the crossings are 18.25 and 31.75, and it moves
        // out to 31.75. Centred at 29, it moves in to 22.25.
        const double* q = d2 <= d1 ? pts + 2 : pts;
        const double value = ClampRadius(std::hypot(q[0], q[1]) * curve.m_Scale);
        s.value = value;
        if (j < m_Knots.GetSize()) m_Knots[j].y = RatioFromRadius(value);
        changed = true;
    }
    if (!changed) return;
    curve.Rebuild();
    RefillWheelOutline(0.06);
}

void CFunctional::OnViewLButtonUp(GLPoint /*p*/)
{
    // Releasing the button matters only in bump mode or with a knot selected; other clicks in the
    // view do not trigger a rebuild.
    if (!m_bBumpEdit && m_Selected < 0) return;
    m_bDragging = false;
    m_Selected = -1;
    // Forced, because the drag changed knots and curve directly while the numbers in the controls
    // stayed the same.
    m_bForce = true;
    Regenerate();
}
