/*
 * Holds knot patterns for square and triangular cells and the outlines that give their cords a
 * body. The constructor builds the outlines; the pattern slots stay empty until BuildTile fills
 * them, and each strand then records the profile index current at that moment, so SetCordSettings
 * has to come before BuildTile. PlaceProfile works separately from the slots: it scales, turns and
 * moves one outline to a place on a cord. It also writes the spin back into the shared profile, so
 * calls on one object must not overlap.
 */
#include "companion/generators/Tile.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "companion/generators/FillGeometry.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Shorthand for one node in the pattern tables. An arc flag describes the piece that arrives at
// the node, so the first node of a strand is never an arc.
struct NodeSpec {
    GLPoint at;
    bool over;
    bool arc;
    GLPoint centre;
};

NodeSpec Over(const GLPoint& p)
{
    return {p, true, false, GLPoint()};
}
NodeSpec Under(const GLPoint& p)
{
    return {p, false, false, GLPoint()};
}
NodeSpec OverArc(const GLPoint& p, const GLPoint& c)
{
    return {p, true, true, c};
}
NodeSpec UnderArc(const GLPoint& p, const GLPoint& c)
{
    return {p, false, true, c};
}

// Appends one strand to the slot, in the order the nodes are listed. The centre is copied only for
// arcs; other nodes keep the default one.
void AddStrand(std::vector<TileStrand>& slot, int profile, std::initializer_list<NodeSpec> nodes)
{
    TileStrand s;
    s.profile = profile;
    for (const NodeSpec& n : nodes) {
        TileNode t;
        t.over = n.over ? 1 : 0;
        t.position = n.at;
        t.isArc = n.arc ? 1 : 0;
        if (n.arc) t.arcCentre = n.centre;
        s.nodes.push_back(t);
    }
    slot.push_back(std::move(s));
}

void AddRing(CordProfile& p, double x, double z)
{
    p.outline.emplace_back(x, 0.0, z, 0.0);
}

}  // namespace

CTile::CTile() : m_TileSlots(8)
{
    BuildTemplates();
}

void CTile::BuildTemplates()
{
    // The profile list doubles as the built flag, so a second call adds nothing and the indices 0
    // to 5 keep their meaning.
    if (!m_Profiles.empty()) return;

    CordProfile thin;
    thin.height = 0.2;
    AddRing(thin, -0.5, -0.1);
    AddRing(thin, -0.5, 0.1);
    AddRing(thin, 0.5, 0.1);
    AddRing(thin, 0.5, -0.1);
    m_Profiles.push_back(thin);

    CordProfile thick;
    thick.height = 0.4;
    AddRing(thick, -0.5, -0.2);
    AddRing(thick, -0.5, 0.2);
    AddRing(thick, 0.5, 0.2);
    AddRing(thick, 0.5, -0.2);
    m_Profiles.push_back(thick);

    // The angles are summed step by step, so the point counts are those of the
    // accumulated values, not of an exact division.
    CordProfile pipe;
    pipe.height = 1.0;
    // Steps of 0.2 from 0 to 6.2 give 32 points; the closing gap, about 0.08, is shorter than the
    // others.
    for (double t = 0.0; t < 2.0 * kPi; t += 0.2)
        AddRing(pipe, 0.5 * std::cos(t), 0.5 * std::sin(t));
    m_Profiles.push_back(pipe);

    CordProfile half;
    half.height = 0.5;
    // The 16 points cover the upper half circle, and lowering them by 0.25 centres the outline on
    // z = 0, as its height of 0.5 requires.
    for (double t = 0.0; t < kPi; t += 0.2)
        AddRing(half, 0.5 * std::cos(t), 0.5 * std::sin(t) - 0.25);
    m_Profiles.push_back(half);

    CordProfile notch;
    notch.height = 1.0;
    notch.rotating = 1;
    for (double t = 0.0; t < kPi - 0.1; t += 0.2)
        AddRing(notch, 0.5 * std::cos(t), 0.5 * std::sin(t));
    // This single point at radius 0.3 cuts the notch into the round outline. The loops on either
    // side stop and resume about 0.1 short of pi to leave room for it.
    AddRing(notch, 0.3 * std::cos(kPi), 0.3 * std::sin(kPi));
    for (double t = kPi + 0.1; t < 2.0 * kPi; t += 0.2)
        AddRing(notch, 0.5 * std::cos(t), 0.5 * std::sin(t));
    m_Profiles.push_back(notch);

    CordProfile race;
    race.height = 0.6;
    AddRing(race, -0.5, -0.3);
    AddRing(race, -0.5, 0.3);
    // The lower half of a circle about (0, 0.3) hollows the top of the block: the groove runs from
    // x = -0.4 to 0.4 and reaches down to z = -0.1, above the base at -0.3.
    for (double t = kPi; t <= 2.0 * kPi; t += kPi / 10.0)
        AddRing(race, 0.4 * std::cos(t), 0.4 * std::sin(t) + 0.3);
    AddRing(race, 0.5, 0.3);
    AddRing(race, 0.5, -0.3);
    m_Profiles.push_back(race);
}

void CTile::SetCordSettings(const std::vector<double>* thickness,
                            const std::vector<int>* profileIndex,
                            const std::vector<double>* modFrequency,
                            const std::vector<double>* modAmplitude,
                            const std::vector<bool>* asymmetric, const std::vector<bool>* removed)
{
    m_CordProfile.clear();
    if (thickness) m_CordThickness = *thickness;
    if (profileIndex) m_CordProfile = *profileIndex;
    if (modFrequency) m_CordModFrequency = *modFrequency;
    if (modAmplitude) m_CordModAmplitude = *modAmplitude;
    if (asymmetric) m_CordAsymmetric = *asymmetric;
    if (removed) m_CordRemoved = *removed;
}

int CTile::StrandProfile() const
{
    // Without settings the strands take the first profile rather than reading
    // past an empty list.
    return m_CordProfile.empty() ? 0 : m_CordProfile.front();
}

std::vector<TileStrand>* CTile::ClearSlot(int slot)
{
    if (slot < 0) return nullptr;
    // Growing the list can move the slots, so a pointer returned earlier must not be used after a
    // call with a higher slot number.
    if (m_TileSlots.size() < static_cast<size_t>(slot) + 1) m_TileSlots.resize(slot + 1);
    std::vector<TileStrand>& strands = m_TileSlots[slot];
    strands.clear();
    return &strands;
}

// The slot is cleared before the count is checked, so an unsuitable count removes the old pattern
// too. With opposite set, any count but 0 selects the pattern for edges B and T.
void CTile::BuildTile(int slot, int neighbours, bool opposite)
{
    if (slot > 4) {
        BuildTriangleTile(slot, neighbours);
        return;
    }
    std::vector<TileStrand>* strands = ClearSlot(slot);
    if (!strands || neighbours == 0) return;
    if (!opposite && (neighbours < 1 || neighbours > 4)) return;
    const int pattern = opposite ? 5 : neighbours;  // 5: two opposite edges

    // B, R, T and L are the midpoints of the cell's edges. In each pattern, every connected edge
    // has one strand that starts there on top and one that ends there underneath, so that over and
    // under alternate along the cords.
    const GLPoint B(0.0, -0.5), R(0.5, 0.0), T(0.0, 0.5), L(-0.5, 0.0), O(0.0, 0.0);
    const int p = StrandProfile();
    std::vector<TileStrand>& s = *strands;
    switch (pattern) {
        case 1:
            // With one connected edge the cord turns back on itself: it leaves B on top, rounds
            // the centre at a radius of about 0.354 and returns to B underneath.
            AddStrand(s, p,
                      {Over(B), Over(GLPoint(0.25, -0.25)), UnderArc(GLPoint(-0.25, 0.25), O),
                       UnderArc(GLPoint(-0.25, -0.25), O), Under(B)});
            break;
        case 2:
            AddStrand(s, p, {Over(B), Under(R)});
            // The centre lies halfway between R and B, so the return path is a half circle bulging
            // round the direct line of the other strand.
            AddStrand(s, p, {Over(R), UnderArc(B, GLPoint(0.25, -0.25))});
            break;
        case 3:
            AddStrand(s, p, {Over(B), Under(R)});
            AddStrand(s, p, {Over(R), Under(T)});
            AddStrand(s, p,
                      {Over(T), Over(GLPoint(-0.25, 0.25)), UnderArc(GLPoint(-0.25, -0.25), O),
                       Under(B)});
            break;
        case 4:
            AddStrand(s, p, {Over(B), Under(R)});
            AddStrand(s, p, {Over(R), Under(T)});
            AddStrand(s, p, {Over(T), Under(L)});
            AddStrand(s, p, {Over(L), Under(B)});
            break;
        case 5:  // two opposite edges, B and T
            AddStrand(
                s, p,
                {Over(B), Over(GLPoint(0.25, -0.25)), UnderArc(GLPoint(0.25, 0.25), O), Under(T)});
            AddStrand(s, p,
                      {Over(T), Over(GLPoint(-0.25, 0.25)), UnderArc(GLPoint(-0.25, -0.25), O),
                       Under(B)});
            break;
    }
}

void CTile::BuildTriangleTile(int slot, int neighbours)
{
    std::vector<TileStrand>* strands = ClearSlot(slot);
    if (!strands || neighbours < 1 || neighbours > 3) return;

    // The equilateral triangle of side 1 with its base on y = -0.5.
    const double h = std::sqrt(3.0) / 2.0;
    // r is the distance from the centre G to each side, about 0.289. R and L, at 30 and 150
    // degrees from G, are therefore the midpoints of the slanted sides, as B is of the base.
    const double r = h / 3.0;
    const GLPoint G(0.0, h / 3.0 - 0.5);
    const GLPoint B(0.0, -0.5);
    const GLPoint R(G.x + r * std::cos(kPi / 6.0), G.y + r * std::sin(kPi / 6.0));
    const GLPoint L(G.x + r * std::cos(5.0 * kPi / 6.0), G.y + r * std::sin(5.0 * kPi / 6.0));
    const int p = StrandProfile();
    std::vector<TileStrand>& s = *strands;
    switch (neighbours) {
        case 1:
            // Two quarter arcs of equal radius, centred left and right of G, form a leaf from B up
            // to G.y + r and back.
            AddStrand(s, p,
                      {Over(B), OverArc(GLPoint(0.0, G.y + r), GLPoint(G.x - r, G.y)),
                       UnderArc(B, GLPoint(G.x + r, G.y))});
            break;
        case 2:
            AddStrand(s, p, {Over(B), UnderArc(R, L)});
            AddStrand(s, p, {Over(R), UnderArc(B, GLPoint((R.x + B.x) / 2.0, (R.y + B.y) / 2.0))});
            break;
        case 3:
            // The three side midpoints are 0.5 apart, so an arc from one to another can be centred
            // on the third with radius 0.5.
            AddStrand(s, p, {Over(B), UnderArc(R, L)});
            AddStrand(s, p, {Over(R), UnderArc(L, B)});
            AddStrand(s, p, {Over(L), UnderArc(B, R)});
            break;
    }
}

void CTile::PlaceProfile(std::vector<GLPoint>& out, int profile, double offset,
                         const GLPoint& direction, double heading, double tilt, double width,
                         double height, const GLPoint& position, double phase, double turns)
{
    out.clear();
    if (m_Profiles.empty()) return;
    // An index past either end takes the nearest profile: a negative one would
    // read before the list.
    if (profile < 0) profile = 0;
    if (profile >= static_cast<int>(m_Profiles.size()))
        profile = static_cast<int>(m_Profiles.size()) - 1;
    CordProfile& prof = m_Profiles[profile];
    // The height is relative to the outline's own extent: the thin profile, 0.2 high, placed at
    // height 0.4 has its z values doubled.
    const double zScale = height / prof.height;
    const GLPoint yAxis(0.0, 1.0, 0.0, 0.0);
    const GLPoint xAxis(1.0, 0.0, 0.0, 0.0);
    const GLPoint origin(0.0, 0.0);
    const GLPoint shift = direction * static_cast<float>(offset);
    out.reserve(prof.outline.size());
    for (const GLPoint& p : prof.outline) {
        GLPoint q = p;
        // Scaling has to come before the turns, while x still runs across the cord and z is still
        // its height. Spin about y, tilt about x and heading about z follow in that order, and the
        // shifts come last so that the turns stay about the cord's own centre.
        q.z = q.z * zScale;
        q.x = q.x * width;
        if (prof.rotating) {
            // The phase counts in full circles multiplied by turns: a phase of 0.25 with turns at
            // 2 gives a spin of pi.
            const double spin = phase * kPi * 2.0 * turns;
            prof.spin = spin;
            RotateAboutAxis(q, spin * 180.0 / kPi, yAxis);
        }
        if (tilt != 0.0) RotateAboutAxis(q, tilt * 180.0 / kPi, xAxis);
        q.Rotate(heading * 180.0 / kPi, origin);
        q += shift;
        q += position;
        out.push_back(q);
    }
}
