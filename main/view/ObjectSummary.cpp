#include "main/view/ObjectSummary.h"

#include <cmath>
#include <cstdarg>

#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/view/SummaryFields.h"

namespace tessarin {

namespace {

namespace f = summaryfields;

// The three constants are exact multiples of one another in the digits given, so a change to one
// has to be carried into the other two.
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;

double Degrees(double radians)
{
    return radians * 180.0 / kPi;
}

// Declared apart from its definition because GCC rejects a trailing attribute on a function
// definition. The attribute makes the compiler check the arguments against the format, so a
// CString must be passed through GetString().
CString Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
CString Fmt(const char* format, ...)
{
    CString s;
    va_list args;
    va_start(args, format);
    s.FormatV(format, args);
    va_end(args);
    return s;
}

double Distance3D(const GLPoint& a, const GLPoint& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return SafeSqrt(dx * dx + dy * dy + dz * dz);
}

double DistanceXY(const GLPoint& a, const GLPoint& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return SafeSqrt(dx * dx + dy * dy);
}

// Into one turn: [0, 2pi) for a >= 0, (0, 2pi] below.
double OneTurn(double a)
{
    // fmod keeps the sign of its first argument, so a negative angle comes out in (-2pi, 0] and
    // needs one turn added: -1.0 becomes about 5.2832. An angle of exactly minus one turn gives
    // 2pi, not 0.
    if (a >= 0.0) return std::fmod(a, kTwoPi);
    return std::fmod(a, -kTwoPi) + kTwoPi;
}

// Takes radians, although the text beside it shows degrees. Up to 0.8726 (about 50 degrees) the
// line is green, up to 1.4 (about 80 degrees) dark red, and above that bright red. NaN fails both
// comparisons and also comes out bright red.
int PressureColour(double v)
{
    if (v <= 0.8726) return 0x8000;
    if (v <= 1.4) return 0x80;
    return 0xFF;
}

// Entries without an initializer are null pointers, which BeltProfileName has to test before it
// builds a string from one.
const char* const kBuiltInProfiles[30] = {"T2.5SE"};
CString g_ProfileNames[30];
bool g_ProfilesSet = false;

const int kChainNumbers[14] = {25, 35, 40, 41, 50, 60, 80, 420, 425, 428, 520, 525, 530, 630};

// Past 2^53 seconds a double has no fraction left and whole seconds are not exact.
constexpr double kLargestPeriod = 9007199254740992.0;

}  // namespace

// Splits the period into whole seconds and ten-thousandths, then takes days and clock fields from
// the whole part. For example, 90061.5 gives 1 day and a rest of 3661 seconds, printed as
// "1-Days:01:01:01.5000".
CString FormatPeriod(double seconds)
{
    // This test must come before the cast below, because converting NaN or an out-of-range double
    // to an integer is undefined. Callers take the empty string as a sign to leave the line out.
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds >= kLargestPeriod) return CString();
    std::int64_t whole = static_cast<std::int64_t>(seconds);
    std::int64_t fraction = std::llround((seconds - static_cast<double>(whole)) * 10000.0);
    // Rounding can reach a full second: 59.99996 gives 59 and 10000 here, which becomes 60 and 0
    // and prints as "00:01:00.0000". Without the carry the four-digit field would print five
    // digits.
    if (fraction >= 10000) {
        whole += 1;
        fraction -= 10000;
    }
    const std::int64_t days = whole / 86400;
    const int rest = static_cast<int>(whole % 86400);
    CString text;
    if (days > 0) text.Format("%lld-Days:", static_cast<long long>(days));
    text += Fmt("%02d:%02d:%02d.%04d", rest / 3600, rest / 60 % 60, rest % 60,
                static_cast<int>(fraction));
    return text;
}

// Once a name table has been handed over it replaces the built-in one entirely; an empty entry in
// it does not fall back to the built-in name.
CString BeltProfileName(int index)
{
    if (index < 0 || index >= 30) return CString();
    if (g_ProfilesSet) return g_ProfileNames[index];
    return kBuiltInProfiles[index] ? CString(kBuiltInProfiles[index]) : CString();
}

// A non-null argument must point to at least 30 strings. They are assigned into the table held
// here, so the caller's array need not outlive the call. Null also clears the old names.
void SetBeltProfileNames(const CString* names30)
{
    g_ProfilesSet = names30 != nullptr;
    for (int i = 0; i < 30; ++i) g_ProfileNames[i] = names30 ? names30[i] : CString();
}

std::optional<int> ChainNumber(int index)
{
    if (index < 0 || index >= 14) return std::nullopt;
    return kChainNumbers[index];
}

// All output passes through here, at full opacity and in the current column. The sink is used
// without a test, so ReplaceSink must not leave a null one in place when a summary is drawn.
void ObjectSummary::Line(int line, const CString& text, int colour)
{
    m_pSink->DrawTextLine(m_Column, text, line, 100.0, colour);
}

C3DObject* ObjectSummary::Master() const
{
    return m_pDatabase ? m_pDatabase->m_pSelected : nullptr;
}

// Looks the name up afresh on each call and returns null for an unknown name or when no database
// is set, so callers have to test the result before reading it.
C3DObject* ObjectSummary::Find(const CString& name) const
{
    if (!m_pDatabase) return nullptr;
    const int i = m_pDatabase->FindObjectIndex(name);
    return i >= 0 ? m_pDatabase->m_Objects[i] : nullptr;
}

// Entry point for drawing by type. A null object, a type code without a case, or an open G-code
// module that also has the input focus produces no lines at all. The individual routines can be
// called directly as well, but apart from SummarizeShaft they expect a non-null object.
void ObjectSummary::DrawObjectSummary(C3DObject* obj)
{
    if (!obj) return;
    if (m_OpenModuleType == kGCodeModule && m_bModuleShown) return;
    switch (obj->m_Type) {
        case 0:
            SummarizeRoundGear(obj);
            break;
        case 1:
            SummarizeCageSpur(obj);
            break;
        case 3:
            SummarizeCage(obj);
            break;
        case 4:
            SummarizeShaft(obj);
            break;
        case 7:
            // A type 7 object is summarized through the shaft it belongs to. The lookup is skipped
            // without a database, and SummarizeShaft accepts the resulting null and draws nothing.
            SummarizeShaft(m_pDatabase ? m_pDatabase->FindShaftOf(obj) : nullptr);
            break;
        case 9:
            SummarizeEscapement(obj);
            break;
        case 12:
            SummarizeNonCircular(obj);
            break;
        case 13:
            SummarizePulley(obj);
            break;
        case 14:
            SummarizeSprocket(obj);
            break;
        case 16:
            SummarizeSlaveItem(obj);
            break;
        case 17:
            SummarizeRack(obj);
            break;
        case 18:
            SummarizeBearing(obj);
            break;
        case 23:
            SummarizeGeneva(obj);
            break;
        case 24:
            SummarizeGravityRatchet(obj);
            break;
        case 31:
            SummarizeFunctionalGear(obj);
            break;
        case 32:
            SummarizeSliceModel(obj);
            break;
        default:
            break;
    }
}

int ObjectSummary::NameLine(C3DObject* obj, int n)
{
    Line(n, Fmt("Name: %s", obj->m_Name.GetString()));
    return n + 1;
}

int ObjectSummary::ThicknessLine(C3DObject* obj, int n)
{
    Line(n, Fmt("Thickness: %.4f", f::Thickness(obj)));
    return n + 1;
}

int ObjectSummary::PlacementLines(C3DObject* obj, int n)
{
    const GLPoint& p = obj->m_Position;
    const GLPoint& a = obj->m_Axis;
    Line(n, Fmt("3d Coordinate: %.3f,%.3f,%.3f", p.x, p.y, p.z));
    Line(n + 1, Fmt("Normal: %.3f,%.3f,%.3f", a.x, a.y, a.z));
    return n + 2;
}

int ObjectSummary::MasterRatioLine(C3DObject* obj, int n)
{
    Line(n, Fmt("Rots of Master per 1 rot of this gear: %.8f", f::RatioToMaster(obj)));
    return n + 1;
}

// One turn of the object takes the master's seconds per turn times the master turns it needs: 60 s
// and a ratio of 2.5 give 150 s, shown as "00:02:30.0000". With no master, a zero period or one
// FormatPeriod rejects, such as a negative one, n comes back unchanged and the next line moves up.
int ObjectSummary::RotationTimeLine(C3DObject* obj, int n)
{
    const C3DObject* master = Master();
    if (!master) return n;
    const double period = f::SecondsPerRotation(master) * f::RatioToMaster(obj);
    if (period == 0.0) return n;
    const CString time = FormatPeriod(period);
    if (time.IsEmpty()) return n;
    Line(n, "Time of Rotation: " + time);
    return n + 1;
}

// Lists the slaves that still resolve by name; a link to an unknown object uses up no line. The
// ratio is own teeth over slave teeth, so 40 driving 20 prints "1:2.0000", and it stays at 1 when
// either side has no teeth, as with a shaft. Passing withoutShafts leaves out slaves of type 4.
int ObjectSummary::DriveLines(C3DObject* obj, int n, bool withoutShafts)
{
    for (int i = 0; i < obj->m_Slaves.GetSize(); ++i) {
        const CSlaveLink& link = obj->m_Slaves[i];
        const C3DObject* other = Find(link.m_Name);
        if (!other) continue;
        if (withoutShafts && other->m_Type == 4) continue;
        double r = 1.0;
        if (f::Teeth(obj) > 0.0 && f::Teeth(other) > 0.0) r = f::Teeth(obj) / f::Teeth(other);
        Line(n++, Fmt("Drives %s : ratio 1:%.4f", link.m_Name.GetString(), r));
    }
    return n;
}

// Writes its two lines only when both info objects are set and obj is the first of them, so the
// pair's values appear under one of the two summaries. The ratio is the second object's over the
// first's: 3.0 and 1.5 print 2.00000000.
int ObjectSummary::PairLines(C3DObject* obj, int n)
{
    if (!m_pInfoObject || !m_pInfoObject2 || obj != m_pInfoObject) return n;
    Line(n, Fmt("Center Dist:%.4f",
                Distance3D(m_pInfoObject->m_Position, m_pInfoObject2->m_Position)));
    Line(n + 1, Fmt("Selected Objects Ratio:%.8f",
                    f::RatioToMaster(m_pInfoObject2) / f::RatioToMaster(m_pInfoObject)));
    return n + 2;
}

// Null is allowed here because the shaft lookup for a type 7 object can come back empty. Driven
// objects are listed by name alone, without the ratio DriveLines would add.
void ObjectSummary::SummarizeShaft(C3DObject* obj)
{
    if (!obj) return;
    int n = NameLine(obj, 2);
    n = PlacementLines(obj, n);
    n = MasterRatioLine(obj, n);
    n = RotationTimeLine(obj, n);
    for (int i = 0; i < obj->m_Slaves.GetSize(); ++i) {
        const CSlaveLink& link = obj->m_Slaves[i];
        if (!Find(link.m_Name)) continue;
        Line(n++, Fmt("------------Drives Object named %s ", link.m_Name.GetString()));
    }
    Line(n++, Fmt("Current Angle: %.3f", f::RotationAngle(obj)));
    PairLines(obj, n);
}

void ObjectSummary::SummarizeSlaveItem(C3DObject* obj)
{
    Line(2, "Type: Slave Item.");
    int n = NameLine(obj, 3);
    n = ThicknessLine(obj, n);
    n = PlacementLines(obj, n);
    n = MasterRatioLine(obj, n);
    n = RotationTimeLine(obj, n);
    DriveLines(obj, n, false);
}

void ObjectSummary::SummarizeSliceModel(C3DObject* obj)
{
    Line(2, "Type: Slice Model");
    // For a slice model the thickness field holds the number of slices, hence the cast to an
    // integer; the thickness of one slice comes from a field of its own.
    Line(3, Fmt("Slices: %d", static_cast<int>(f::Thickness(obj))));
    Line(4, Fmt("Slice Thickness: %.4f", f::SliceThickness(obj)));
    const GLPoint& lo = obj->m_BoundsMin;
    const GLPoint& hi = obj->m_BoundsMax;
    Line(5, Fmt("Dimensions: X:%.4f", hi.x - lo.x));
    Line(6, Fmt("-                  Y:%.4f", hi.y - lo.y));
    Line(7, Fmt("-                  Z:%.4f", hi.z - lo.z));
}

// Builds the longest summary, with lines that come and go by subtype (0 spur to 4 bevel) and tooth
// form. The tool diameter is worked out first but printed last, after the optional blocks have
// settled the line number.
void ObjectSummary::SummarizeRoundGear(C3DObject* obj)
{
    const int sub = f::SubType(obj);
    const int form = f::ToothForm(obj);
    double tool = f::At<double>(obj, f::kMaxToolDiameter);
    // The sine of 90 degrees minus the helix angle is its cosine, so the stored diameter shrinks
    // with the helix: 2.0 at 0.5236 rad (30 degrees) becomes about 1.732.
    if (sub == 1 && obj->m_HelixAngle != 0.0) tool *= std::sin(kHalfPi - obj->m_HelixAngle);
    // Tooth form 1 replaces the stored value, and any helix correction, with half the chord of one
    // tooth pitch on the root circle. With 12 teeth and a root radius of 10 that is sin(15
    // degrees) * 10, about 2.588.
    if (form == 1) tool = std::sin(kPi / f::Teeth(obj)) * f::RootRadius(obj);

    static const char* const kSubTypes[] = {"Spur", "Helical", "Knuckle", "Herringbone", "Bevel"};
    Line(2, "Type: Round Gear");
    int n = NameLine(obj, 3);
    Line(n++, Fmt("SubType: %s", sub >= 0 && sub <= 4 ? kSubTypes[sub] : ""));
    if (sub == 1 || sub == 3) Line(n++, Fmt("Helical Angle: %.2f", Degrees(obj->m_HelixAngle)));
    // A bevel keeps its cone angle in the helix angle field, so that field is printed under
    // another label here. The cone, tip and dedendum angles are stored in radians and converted;
    // the shaft angle is printed as stored.
    if (sub == 4) {
        static const char* const kFaces[] = {"Straight", "Helical", "Zerol"};
        const int face = f::At<int>(obj, f::kFaceType);
        Line(n++, Fmt("Shaft Angle: %.2f", f::At<double>(obj, f::kBevelShaftAngle)));
        // Divides the pitch radius by the tangent of the pitch angle, which has to be in radians:
        // a radius of 20 at 0.7854 rad (45 degrees) gives about 20.
        Line(n++, Fmt("Center Distance(From outide pitchline): %.4f",
                      f::PitchRadius(obj) / std::tan(f::At<double>(obj, f::kBevelPitchAngle))));
        Line(n++, Fmt("Cone Angle: %.2f", Degrees(obj->m_HelixAngle)));
        Line(n++, Fmt("Tip Diameter: %.2f", f::At<double>(obj, f::kTipDiameter)));
        Line(n++, Fmt("Inner Tip Diameter: %.2f", f::At<double>(obj, f::kInnerTipDiameter)));
        Line(n++, Fmt("Axial Face Width: %.2f", f::At<double>(obj, f::kAxialFaceWidth)));
        Line(n++, Fmt("Tip Angle: %.2f", Degrees(f::At<double>(obj, f::kTipAngle))));
        Line(n++, Fmt("Dedendum Angle: %.2f", Degrees(f::At<double>(obj, f::kDedendumAngle))));
        Line(n++, Fmt("Face Type: %s", face >= 0 && face <= 2 ? kFaces[face] : ""));
    }
    // Spur (0) and herringbone (3) gears get no hand line. A stored hand of 0 means right-handed.
    if (sub == 1 || sub == 2 || sub == 4)
        Line(n++, obj->m_Hand == 0 ? "Right-Handed" : "Left-Handed");
    if (f::At<BYTE>(obj, f::kGleasonFlag)) Line(n++, "Using Gleason equations.");
    Line(n++, Fmt("DP: %.2f", f::DiametralPitch(obj)));
    Line(n++, Fmt("Module: %.2f", f::Module(obj)));
    Line(n++, Fmt("Tooth Count: %.0f", f::Teeth(obj)));
    Line(n++, Fmt("Press. Ang: %.1f", f::At<double>(obj, f::kNominalPressureAngle)));
    Line(n++, Fmt("Addendum: %.4f", f::Addendum(obj)));
    Line(n++, Fmt("Dedendum: %.4f", f::Dedendum(obj)));
    Line(n++, Fmt("Outside Diam: %.4f", 2.0 * f::OutsideRadius(obj)));
    Line(n++, Fmt("Outside Radius: %.4f", f::OutsideRadius(obj)));
    Line(n++, Fmt("Pitch Diam: %.4f", 2.0 * f::At<double>(obj, f::kReferencePitchRadius)));
    const double shift = f::At<double>(obj, f::kShiftCoefficient);
    // Helical gears show these working values even without a shift. Other subtypes show them only
    // for a non-zero shift, and not for tooth form 1.
    if (sub == 1 || (shift != 0.0 && form != 1)) {
        Line(n++, Fmt("EX-Pitch Diam: %.4f", 2.0 * f::PitchRadius(obj)));
        Line(n++, Fmt("EX-Press. Ang: %.1f", f::At<double>(obj, f::kWorkingPressureAngle)));
        Line(n++, Fmt("Shift Coefficient: %.4f", shift));
    }
    Line(n++, Fmt("Base Diam: %.4f", 2.0 * f::BaseRadius(obj)));
    Line(n++, Fmt("Root Radius: %.4f", f::RootRadius(obj)));
    Line(n++, Fmt("FaceWidth: %.4f", f::Thickness(obj)));
    // Stub factor 1.0 and width factor 0.5 are the neutral values, so these lines appear only when
    // a tooth has been altered. Tooth form 1 shows neither.
    if (form != 1) {
        const double stub = f::At<double>(obj, f::kStubFactor);
        const double width = f::At<double>(obj, f::kWidthModification);
        if (stub != 1.0) Line(n++, Fmt("Tooth Stubbing: %.4f", stub));
        if (width != 0.5) Line(n++, Fmt("Tooth Width Mod: %.4f", width));
    }
    // While the user works in the mechanism palette, placement, master ratio, turning time and
    // driven objects are left out. The pair lines and the tool diameter below still follow.
    if (!m_bModuleViewMode) {
        n = PlacementLines(obj, n);
        n = MasterRatioLine(obj, n);
        n = RotationTimeLine(obj, n);
        n = DriveLines(obj, n, true);
    }
    n = PairLines(obj, n);
    Line(n, Fmt("Max Tool Diam:%.4f", tool));
}

// Uses fixed line numbers, which works because the one optional line, the thickness, comes last. A
// thickness of zero or less is left out.
void ObjectSummary::SummarizeCage(C3DObject* obj)
{
    Line(2, "Type: Cage");
    Line(3, Fmt("Mod: %.4f", f::Module(obj)));
    Line(4, Fmt("DP: %.4f", f::DiametralPitch(obj)));
    Line(5, Fmt("Pins: %.0f", f::Teeth(obj)));
    Line(6, Fmt("Pin Dia: %.4f", f::PinDiameter(obj)));
    Line(7, Fmt("Outside Dia.: %.4f", 2.0 * f::OutsideRadius(obj)));
    if (f::Thickness(obj) > 0.0) ThicknessLine(obj, 8);
}

void ObjectSummary::SummarizeCageSpur(C3DObject* obj)
{
    Line(2, "Type: Cage Spur");
    Line(3, Fmt("Mod: %.4f", f::Module(obj)));
    Line(4, Fmt("DP: %.4f", f::DiametralPitch(obj)));
    Line(5, Fmt("Teeth: %.0f", f::Teeth(obj)));
    Line(6, Fmt("Outside Dia.: %.4f", 2.0 * f::OutsideRadius(obj)));
    Line(7, Fmt("Pitch Dia.: %.4f", 2.0 * f::PitchRadius(obj)));
    Line(8, Fmt("Pin Dia: %.4f", f::PinDiameter(obj)));
    if (f::Thickness(obj) > 0.0) ThicknessLine(obj, 9);
}

void ObjectSummary::SummarizeRack(C3DObject* obj)
{
    Line(2, "Type: Rack");
    Line(3, Fmt("Mod: %.4f", f::Module(obj)));
    Line(4, Fmt("DP: %.4f", f::DiametralPitch(obj)));
    Line(5, Fmt("Teeth: %.0f", f::Teeth(obj)));
    Line(6, Fmt("Addendum: %.4f", f::Addendum(obj)));
    Line(7, Fmt("Dedendum: %.4f", f::Dedendum(obj)));
    ThicknessLine(obj, 8);
    // The length is the tooth pitch, pi times the module, times the tooth count, in millimetres.
    // Module 2 with 30 teeth gives 188.4956, or 7.4211 inches after the division when the metric
    // flag is off.
    double length = f::Module(obj) * f::Teeth(obj) * kPi;
    if (!m_bMetric) length /= 25.4;
    Line(9, Fmt("Length: %.4f", length));
}

void ObjectSummary::SummarizeNonCircular(C3DObject* obj)
{
    int n = 2;
    switch (f::KindCode(obj)) {
        case 1: {
            const double e = obj->m_Eccentricity;
            const double alpha = f::At<double>(obj, f::kWorkingPressureAngle);
            Line(n++,
                 Fmt("Type: NonCircular Centrode - Order %.0f.", f::At<double>(obj, f::kOrder)));
            Line(n++, Fmt("Major-Axis Radius: %.4f", f::At<double>(obj, f::kMajorAxisRadius)));
            Line(n++, Fmt("Minor-Axis Radius: %.4f", f::At<double>(obj, f::kMinorAxisRadius)));
            Line(n++, Fmt("Eccentricity: %.4f", e));
            // The stored value is a factor around 1, shown as its deviation: 1.25 prints 0.2500.
            Line(n++,
                 Fmt("Modification Coeff: %.4f", f::At<double>(obj, f::kModificationValue) - 1.0));
            Line(n++, Fmt("Module: %.4f", f::Module(obj)));
            Line(n++, Fmt("DP: %.4f", f::DiametralPitch(obj)));
            Line(n++, Fmt("Pressure: %.4f", alpha));
            // Adds 90 degrees minus atan(sqrt(1 - e*e) / e) to the nominal angle. With 20 degrees
            // and an eccentricity of 0.5 the arctangent is 60 degrees, so the result is 50. An
            // eccentricity above 1 makes the root, and so the printed value, NaN.
            const double maxPressure =
                ((alpha * kPi / 180.0 + kHalfPi) - std::atan(std::sqrt(1.0 - e * e) / e)) * 180.0 /
                kPi;
            Line(n++, Fmt("Max Pressure: %.4f", maxPressure));
            const double shift = f::At<double>(obj, f::kShiftCoefficient);
            const double stub = f::At<double>(obj, f::kStubFactor);
            if (shift != 0.0) Line(n++, Fmt("Shift: %.4f", shift));
            if (stub != 0.0) Line(n++, Fmt("Stub: %.4f", stub));
            // Shaft and spoke lines apply to external gears only.
            if (!obj->m_Internal) {
                Line(n++, Fmt("Shaft Diameter: %.4f", f::ShaftDiameter(obj)));
                Line(n++, Fmt("Spokes: %d", f::At<int>(obj, f::kSpokeCount)));
            }
            break;
        }
        case 3:
            Line(n++, Fmt("Type: NonCircular Logarithmic - Pitch: %.3f", f::PitchValue(obj)));
            Line(n++, Fmt("Maximum Pitch Radius: %.4f", f::PitchRadius(obj)));
            Line(n++, Fmt("Minimum Pitch Radius: %.4f", f::BaseRadius(obj)));
            break;
        case 2:
            Line(n++, Fmt("Type: Roots Blower - Pitch: %.3f", f::PitchRadius(obj)));
            Line(n++, Fmt("Maximum Radius: %.4f", f::OutsideRadius(obj)));
            break;
        default:
            break;
    }
    Line(n++, Fmt("Teeth: %d", static_cast<int>(f::Teeth(obj))));
    n = NameLine(obj, n);
    n = ThicknessLine(obj, n);
    Line(n++, Fmt("Maxima:  X: %.4f, %.4f", obj->m_BoundsMin.x, obj->m_BoundsMax.x));
    Line(n++, Fmt("Maxima:  Y: %.4f, %.4f", obj->m_BoundsMin.y, obj->m_BoundsMax.y));
    n = PlacementLines(obj, n);
    // Shown whenever a pair is selected, whichever object is being summarized, and measured in the
    // XY plane so a difference in z does not count. PairLines differs on both points.
    if (m_pInfoObject && m_pInfoObject2)
        Line(n++, Fmt("CenterDistance: %.4f",
                      DistanceXY(m_pInfoObject->m_Position, m_pInfoObject2->m_Position)));
    if (!m_bModuleViewMode) n = MasterRatioLine(obj, n);
    n = RotationTimeLine(obj, n);
    DriveLines(obj, n, false);
}

// The live block needs both the functional module open and its values supplied. Without them n
// stays at 2 and the summary starts with the module line. With them, the part flag separates the
// gear (clear) from the pinion (set), and each branch leaves n on the first line after its own.
void ObjectSummary::SummarizeFunctionalGear(C3DObject* obj)
{
    int n = 2;
    const FunctionalLiveValues* live =
        m_OpenModuleType == kFunctionalModule ? m_pFunctionalLive : nullptr;
    if (live) {
        const int points = f::At<int>(obj, f::kControlPoints);
        const double limit = f::LimitedRotation(obj);
        const double pinionAngle = live->m_pPinion ? f::RotationAngle(live->m_pPinion) : 0.0;
        Line(2, Fmt("Control Points: %d", points));
        Line(3, Fmt("Current Rotation: %.2f", Degrees(OneTurn(f::RotationAngle(obj)))));
        if (!f::PartFlag(obj)) {
            // Shows the pinion's turn counted backwards: at 1.5708 rad (90 degrees) it prints
            // 270.00. With no pinion the angle is taken as 0 and the line reads 360.00.
            Line(4, Fmt("Current Slave Conversion: %.2f", 360.0 - Degrees(OneTurn(pinionAngle))));
            n = 5;
            // A limit of 0 means unrestricted rotation and adds no line. Otherwise the notice is
            // drawn in red and pushes the lines after it down by one.
            if (limit != 0.0) {
                Line(n++, Fmt("Limited Rotation  %.2f - 360 Degree rotation", Degrees(limit)),
                     0xFF);
            }
            Line(n, Fmt("Max Left Pressure Angle: %.4f", Degrees(live->m_MaxLeftPressure)),
                 PressureColour(live->m_MaxLeftPressure));
            Line(n + 1, Fmt("Max Right Pressure Angle: %.4f", Degrees(live->m_MaxRightPressure)),
                 PressureColour(live->m_MaxRightPressure));
            // Taken as the pinion's distance from the origin of the coordinates, and left at 0
            // when there is no pinion.
            double dist = 0.0;
            if (live->m_pPinion) {
                const GLPoint& p = live->m_pPinion->m_Position;
                dist = SafeSqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            }
            // Line n + 2 stays blank between the pressure angles and the distance. Advancing by 4
            // counts that blank, so the common lines below do not overwrite the distance.
            Line(n + 3, Fmt("Center Distance: %.4f", dist));
            n += 4;
        } else {
            Line(4, Fmt("Current Speed Ratio: %.4f", live->m_SpeedRatio));
            Line(5, Fmt("Max Speed Ratio: %.4f", live->m_MaxSpeedRatio));
            Line(6, Fmt("Min Speed Ratio: %.4f", live->m_MinSpeedRatio));
            // The current pressure angles are used for the pinion, whereas the gear branch shows
            // the maxima. The colour is chosen from the radian value, not from the degrees in the
            // text.
            Line(7, Fmt("Pressure Angle Left: %.4f", Degrees(live->m_LeftPressure)),
                 PressureColour(live->m_LeftPressure));
            n = 8;
            if (limit != 0.0) {
                Line(n++, Fmt("Limited Rotation  0 - %.2f Degree rotation", Degrees(limit)), 0xFF);
            }
            Line(n++, Fmt("Pressure Angle Right: %.4f", Degrees(live->m_RightPressure)),
                 PressureColour(live->m_RightPressure));
        }
    }
    Line(n++, Fmt("Mod: %.4f, DP: %.4f", f::Module(obj), f::DiametralPitch(obj)));
    Line(n++, Fmt("Teeth: %.0f", f::Teeth(obj)));
    Line(n++, Fmt("Major Radius: %.4f", f::OutsideRadius(obj)));
    Line(n++, Fmt("Minor Radius: %.4f", f::At<double>(obj, f::kMinorRadius)));
    if (m_pInfoObject && m_pInfoObject2)
        Line(n, Fmt("Center Distance: %.4f",
                    Distance3D(m_pInfoObject->m_Position, m_pInfoObject2->m_Position)));
}

// Kinds 0 to 4 report the pendulum swing, stored in radians, and kinds 5 to 7 the impulse and
// release distances. Other kinds add neither, and the pair and time lines move up.
void ObjectSummary::SummarizeEscapement(C3DObject* obj)
{
    Line(2, "Type: Escapement Assembly.");
    NameLine(obj, 3);
    Line(4, Fmt("Teeth: %d", static_cast<int>(f::Teeth(obj))));
    Line(5, Fmt("Ratchet Radius: %.2f", f::OutsideRadius(obj)));
    int n = 6;
    const int kind = f::KindCode(obj);
    if (kind >= 0 && kind <= 4) {
        Line(n++, Fmt("Pendulum Swing: +/- %.2f degrees",
                      Degrees(f::At<double>(obj, f::kPendulumSwing))));
    } else if (kind >= 5 && kind <= 7) {
        Line(n++, Fmt("Ratchet/Impulse Dist: %.3f", f::At<double>(obj, f::kImpulseDistance)));
        Line(n++,
             Fmt("Ratchet/Release Pallet Dist: %.3f", f::At<double>(obj, f::kReleaseDistance)));
    }
    n = PairLines(obj, n);
    RotationTimeLine(obj, n);
}

void ObjectSummary::SummarizeGeneva(C3DObject* obj)
{
    // The part flag tells the two halves of the mechanism apart: set for the cross, clear for the
    // driver.
    Line(2, Fmt("Type: Geneva Mech: %s", f::PartFlag(obj) ? "Cross" : "Driver"));
    int n = NameLine(obj, 3);
    n = ThicknessLine(obj, n);
    n = PlacementLines(obj, n);
    n = MasterRatioLine(obj, n);
    n = RotationTimeLine(obj, n);
    DriveLines(obj, n, false);
}

void ObjectSummary::SummarizeGravityRatchet(C3DObject* obj)
{
    Line(2, Fmt("Type: Gravity Rathet: %s", f::PartFlag(obj) ? "Pawl" : "Ratchet"));
    int n = NameLine(obj, 3);
    n = ThicknessLine(obj, n);
    n = PlacementLines(obj, n);
    Line(n++, Fmt("Distance to Pawl: %.3f", f::At<double>(obj, f::kPawlDistance)));
    n = MasterRatioLine(obj, n);
    n = RotationTimeLine(obj, n);
    // The ratio is fixed at 1:1 here and not worked out from tooth counts, which is why DriveLines
    // is not used.
    for (int i = 0; i < obj->m_Slaves.GetSize(); ++i) {
        const CSlaveLink& link = obj->m_Slaves[i];
        if (Find(link.m_Name)) Line(n++, Fmt("Drives %s : ratio 1:1", link.m_Name.GetString()));
    }
}

void ObjectSummary::SummarizePulley(C3DObject* obj)
{
    Line(2, "Type: Pulley");
    int n = NameLine(obj, 3);
    Line(n++, Fmt("SubType: %s", BeltProfileName(f::KindCode(obj)).GetString()));
    Line(n++, Fmt("Tooth Count: %.0f", f::Teeth(obj)));
    Line(n++, Fmt("Outside Diam: %.4f", 2.0 * f::OutsideRadius(obj)));
    Line(n++, Fmt("Outside Radius: %.4f", f::OutsideRadius(obj)));
    Line(n++, Fmt("Pitch Radius: %.4f", f::PitchRadius(obj)));
    Line(n++, Fmt("Root Radius: %.4f", f::RootRadius(obj)));
    Line(n++, Fmt("FaceWidth: %.4f", f::Thickness(obj)));
    const double onBelt = f::TeethOnBelt(obj);
    // Only values strictly between 0 and 1000 are shown; zero, negative or larger ones leave the
    // line out.
    if (onBelt > 0.0 && onBelt < 1000.0) Line(n++, Fmt("Teeth On Belt: %.4f", onBelt));
    if (!m_bModuleViewMode) {
        n = PlacementLines(obj, n);
        n = MasterRatioLine(obj, n);
        n = RotationTimeLine(obj, n);
        // Resolved by name: a stored index goes stale when an object is deleted.
        for (int i = 0; i < obj->m_Slaves.GetSize(); ++i) {
            const CSlaveLink& link = obj->m_Slaves[i];
            const C3DObject* other = Find(link.m_Name);
            if (!other) continue;
            // Unlike DriveLines as the round gear calls it, this loop keeps driven shafts in the
            // list. A driven object without teeth gets the ratio 1, which also avoids a division
            // by zero.
            const double r = f::Teeth(other) > 0.0 ? f::Teeth(obj) / f::Teeth(other) : 1.0;
            Line(n++, Fmt("Drives %s : ratio 1:%.4f", link.m_Name.GetString(), r));
        }
    }
    PairLines(obj, n);
}

void ObjectSummary::SummarizeSprocket(C3DObject* obj)
{
    Line(2, "Type: Sprocket");
    int n = NameLine(obj, 3);
    // A chain type outside the table gives no number, and the line is then written with an empty
    // value so the lines below keep their places.
    const std::optional<int> chain = ChainNumber(f::At<int>(obj, f::kChainType));
    Line(n++, chain ? Fmt("SubType: %d", *chain) : CString("SubType: "));
    Line(n++, Fmt("Tooth Count: %.0f", f::Teeth(obj)));
    Line(n++, Fmt("Outside Radius: %.4f", f::OutsideRadius(obj)));
    Line(n++, Fmt("Outside Diam: %.4f", 2.0 * f::OutsideRadius(obj)));
    Line(n++, Fmt("Pitch Radius: %.4f", f::PitchRadius(obj)));
    Line(n++, Fmt("Root Radius: %.4f", f::RootRadius(obj)));
    Line(n++, Fmt("FaceWidth: %.4f", f::Thickness(obj)));
    const double links = f::TeethOnBelt(obj);
    // The chain length depends on the same range test as the link count, so the two lines appear
    // or vanish together.
    if (links > 0.0 && links < 1000.0) {
        Line(n++, Fmt("Chain Links: %.4f", links));
        Line(n++, Fmt("Chain Length: %.4f", f::At<double>(obj, f::kChainLength)));
    }
    if (!m_bModuleViewMode) {
        n = PlacementLines(obj, n);
        double ratio = f::RatioToMaster(obj);
        // The ratio is printed inverted, as turns of this object per master turn: 0.4 shows
        // 2.50000000. Zero is replaced to keep the division finite and shows 10000.00000000.
        if (ratio == 0.0) ratio = 0.0001;
        Line(n++, Fmt("Master  Ratio 1: %.8f", 1.0 / ratio));
        n = RotationTimeLine(obj, n);
        n = DriveLines(obj, n, true);
    }
    PairLines(obj, n);
}

void ObjectSummary::SummarizeBearing(C3DObject* obj)
{
    Line(2, "Type: Bearing");
    Line(3, Fmt("Inside Diam: %.4f", f::ShaftDiameter(obj)));
    Line(4, Fmt("Ouside Diam: %.4f", f::OutsideRadius(obj)));
}

}  // namespace tessarin
