/*
 * Turns settings into a gear outline in a fixed order: check the values, set up the tooth system,
 * build one tooth, repeat it round the gear, then decorate and thin. Escape wheels, pin wheels,
 * conjugate and cycloidal gears leave early with what their own builder made. The profile carries
 * the state between the steps, with m_work and m_pitchOutline as scratch arrays.
 */
#include "older/engine/GearBuild.h"

#include <cmath>

#include "older/engine/ConjugateTooth.h"
#include "older/engine/CycloidalTooth.h"
#include "older/engine/GearProfile.h"
#include "older/engine/InvoluteTooth.h"
#include "older/engine/PulleyTooth.h"
#include "older/engine/RatchetTooth.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "older/engine/ToothSystem.h"

namespace {

constexpr double kPi = 3.1415926538;
// The designers' spins stop at 1,000 teeth; far beyond that is no gear.
constexpr double kMaxTeeth = 10000.0;

double ShaftDiameter(const GearProfile& p)
{
    double d = p.m_shaftDiameter;
    // The service may change the diameter; the main path stores the result in the profile, the
    // cycloidal path just passes it on.
    tessarina::GetServices().GetShaftDiameter(d);
    return d;
}

// Bit j of the removal mask, which has 32 bits for any number of teeth.
bool ToothPresent(const GearProfile& p, int j)
{
    // Mask 5 keeps teeth 0 and 2 and drops tooth 1; tooth 32 reads bit 0 again. Families 1 and 2
    // use the same field as a table row.
    return (static_cast<std::uint32_t>(p.m_tableIndex) >> (j % 32)) & 1u;
}

bool Buildable(const GearProfile& p, double pitch, double teeth, double pressureAngle)
{
    if (!std::isfinite(teeth) || !std::isfinite(pressureAngle)) return false;
    if (teeth > kMaxTeeth) return false;
    if (!(pressureAngle >= 0.0 && pressureAngle < 90.0)) return false;
    if (p.m_family == 1) return p.m_tableIndex >= 0 && p.m_tableIndex < tessarina::kBeltRows;
    if (p.m_family == 2) return p.m_tableIndex >= 0 && p.m_tableIndex < tessarina::kChainRows;
    return std::isfinite(pitch) && pitch > 0.0;
}

}  // namespace

int BuildGearProfile(bool metric, GearProfile* profile, bool pinWheel, double pitch, double teeth,
                     double pressureAngle)
{
    if (!profile) return 0;
    GearProfile& p = *profile;
    if (!Buildable(p, pitch, teeth, pressureAngle)) return 0;
    // Zero and negative counts pass the check above and become 3 here, before the count is divided
    // by.
    p.m_teeth = teeth < 3.0 ? 3.0 : teeth;
    p.m_metric = metric;
    p.m_pressureAngle = pressureAngle;

    if (p.m_family == 1) {
        SetupPulleyToothSystem(p, p.m_tableIndex);
    } else if (p.m_family == 2) {
        SetupSprocketToothSystem(p, p.m_tableIndex);
    } else if (metric) {
        SetupMetricToothSystem(p, pitch);
    } else {
        SetupInchToothSystem(p, pitch);
    }
    if (p.m_baseDiameter < 0.0 || p.m_rootDiameter < 0.0) return 0;

    if (p.m_escapeWheel) {
        if (p.m_escapementKind == 1 || p.m_escapementKind == 2) {
            BuildEscapeWheelTooth(p);
        } else {
            BuildRatchetTooth(p);
        }
        p.m_startAngle = 0.0;
        p.m_decorationCount = p.m_decorate.m_outlineCount;
        p.m_endAngle = kPi;
        return 0;
    }
    if (pinWheel) {
        BuildPinWheel(p);
        p.m_pinWheelBuilt = true;
        return 0;
    }
    if (p.m_conjugate) {
        if (p.m_fromMate && !p.m_mate) return 0;
        // When the mate is still unset, the build returns before this flag is cleared, so it stays
        // due. Once built, later calls do nothing until the flag is raised again.
        if (!p.m_conjugateDirty) return 0;
        p.m_conjugateDirty = false;
        p.m_angularPitch = 360.0 / p.m_teeth;
        if (p.m_fromMate) {
            BuildImaginaryConjugate(p);
        } else {
            BuildPitchCircleOutline(p);
        }
        return 0;
    }

    p.m_formRadius = ComputeFormRadius(p);
    // An involute starts at the base circle, so with a larger root circle the flank begins at the
    // root instead: root 48 over base 46 gives 24.
    if (p.m_rootDiameter > p.m_baseDiameter) p.m_formRadius = p.m_rootDiameter / 2.0;
    p.m_outline.RemoveAll();
    p.m_angularPitch = 360.0 / p.m_teeth;

    const bool cycloidal = p.m_cycloidal && !p.m_internal && !p.m_mateInternal;
    if (p.m_family == 1) {
        BuildPulleyTooth(p);
    } else if (p.m_family == 2) {
        BuildSprocketTooth(p);
    } else if (cycloidal) {
        BuildCycloidalTooth(p);
        p.m_startAngle = 0.0;
        p.m_endAngle = kPi;
        // A roll that never reached the tooth's middle left nothing to decorate.
        if (p.m_outline.GetSize() < 3) return 0;
        p.m_decorate.BuildOutlines(p.m_spokeCount, p.m_spokeType, false, p.m_decorationMode,
                                   p.m_rootDiameter / 2.0, ShaftDiameter(p));
        p.m_decorationCount = p.m_decorate.m_outlineCount;
        return 0;
    } else {
        BuildInvoluteFlank(p);
        // The space outline waits in m_work while the rest of the tooth is built and is then
        // appended, so m_work has to keep its points until then.
        p.m_work.RemoveAll();
        p.m_work.Append(p.m_spaceOutline);
        p.m_spaceOutline.RemoveAll();
        // Below zero the flanks have crossed inside the outside circle, so the tooth is not
        // repeated.
        if (p.m_tipThicknessAngle < 0.0) return 1;
        BuildTipArc(p);
        BuildSecondFlank(p);
        BuildRootSegment(p);
        p.m_spaceOutline.Append(p.m_work);
        p.m_work.RemoveAll();
    }

    p.m_startAngle = -(p.m_tipThicknessAngle * 0.5 + p.m_tipInvolute);
    const GLPoint centre;
    const double turn = p.m_startAngle * 180.0 / kPi;
    for (int i = 0; i < p.m_outline.GetSize(); ++i) p.m_outline[i].Rotate(turn, centre);
    p.m_startAngle = 0.0;
    // Half a turn plus half a pitch, 189 degrees for 20 teeth; UpdateFollowerAngle adds it to an
    // external follower's phase so that a tooth meets a gap.
    p.m_endAngle = kPi / p.m_teeth + kPi;
    if (p.m_outline.GetSize() < 3) return 0;

    ReplicateTooth(p);
    const double shaft = ShaftDiameter(p);
    p.m_shaftDiameter = shaft;
    double radius = p.m_rootDiameter / 2.0;
    // A ring has its body outside the teeth, so decoration starts from the outside radius and
    // spokes are dropped.
    if (p.m_internal) {
        radius = p.m_outsideRadius;
        p.m_spokeCount = 0;
    }
    p.m_decorate.BuildOutlines(p.m_spokeCount, p.m_spokeType, p.m_internal, p.m_decorationMode,
                               radius, shaft);
    p.m_decorationCount = p.m_decorate.m_outlineCount;
    SimplifyOutline(p.m_outline, p.m_metric);
    p.m_pitchOutline.RemoveAll();

    if (p.m_spaceOutline.IsEmpty()) return 0;
    const GLPoint& first = p.m_spaceOutline[0];
    const GLPoint& last = p.m_spaceOutline[p.m_spaceOutline.GetUpperBound()];
    const double a0 = std::atan2(first.y, first.x);
    const double a1 = std::atan2(last.y, last.x);
    const double h = (a1 - a0) * 0.5;
    // Turns the middle of the space onto the +Y axis: ends at 80 and 90 degrees give a turn of 5.
    const double toY = 90.0 - (h + a0) * 180.0 / kPi;
    for (int i = 0; i < p.m_spaceOutline.GetSize(); ++i) p.m_spaceOutline[i].Rotate(toY, centre);
    return 0;
}

void ReplicateTooth(GearProfile& p)
{
    // A fraction is dropped so that the steps close the circle: 20.5 teeth give 20 steps of 18
    // degrees.
    const int n = static_cast<int>(p.m_teeth);
    const double step = 360.0 / n;
    double cut = 99999.0;
    p.m_pitchOutline.RemoveAll();
    p.m_pitchOutline.Append(p.m_outline);
    const int c = p.m_pitchOutline.GetSize();
    p.m_outline.RemoveAll();
    const bool removal = p.m_toothRemoval != 0.0;
    double a = 0.0;
    for (int j = 0; j < n; ++j, a += step) {
        bool nextRemoved = false, previousRemoved = false;
        const bool present = ToothPresent(p, j);
        if (removal && !present) {
            cut = p.m_missingToothRadius;
            // Neighbours matter only when this tooth is itself removed, and they wrap round
            // between the last tooth and the first.
            nextRemoved = !ToothPresent(p, j + 1 == n ? 0 : j + 1);
            previousRemoved = !ToothPresent(p, j == 0 ? n - 1 : j - 1);
        }
        const double rad = a * kPi / 180.0;
        const double ca = std::cos(rad), sa = std::sin(rad);
        for (int k = 0; k < c; ++k) {
            const GLPoint& q = p.m_pitchOutline[k];
            const double x = q.x * ca - q.y * sa;
            const double y = q.x * sa + q.y * ca;
            const double d = std::sqrt(x * x + y * y);
            // A removed tooth loses what rises above the cut radius. Towards a removed neighbour
            // its whole half goes onto that circle, dips included, so a run of missing teeth
            // follows one arc. Each point keeps its angle.
            const bool cutBack = (d > cut && !present) || (nextRemoved && k > c / 2) ||
                                 (previousRemoved && k < c / 2);
            if (cutBack) {
                const double t = std::atan2(y, x);
                p.m_outline.Add(GLPoint(cut * std::cos(t), cut * std::sin(t), 0.0, 0.0));
            } else {
                p.m_outline.Add(GLPoint(x, y, q.z, q.w));
            }
        }
    }
    p.m_pitchOutline.RemoveAll();
}
