/*
 * Lays the tile templates' strands into the mesh cells and joins the pieces into whole cords.
 * MapTiles reads the cells and their tile type and rotation, samples each template segment as an
 * arc or an eased line, and appends one CordPiece per strand to cordRecords. JoinCords then works
 * on that list in place: it links pieces whose ends meet, thins repeated points, gives each cord
 * its slot and profile, and records which cords meet at each crossing. The two reversal helpers
 * are used when a piece has to be turned round before it is linked.
 */
#include <algorithm>
#include <cmath>

#include "companion/generators/CellMap.h"
#include "companion/generators/Pocket.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// One tolerance serves for matching ends, thinning samples and pairing crossings, all measured on
// mapped positions, so cells must be much larger than this for distinct points to stay distinct.
constexpr double kJoinTolerance = 0.01;
// Fifteen steps give 1.5705, just below pi / 2, so a straight segment gets 16 eased samples (k = 0
// to 15) before its exact end point is appended.
constexpr double kEaseStep = 0.1047;
constexpr int kArcSteps = 25;

const GLPoint kSquareCorners[4] = {GLPoint(-0.5, -0.5), GLPoint(0.5, -0.5), GLPoint(0.5, 0.5),
                                   GLPoint(-0.5, 0.5)};
// An equilateral triangle of side 1: its height is 0.5 + 0.366 = 0.866.
const GLPoint kTriangleCorners[3] = {GLPoint(-0.5, -0.5), GLPoint(0.5, -0.5),
                                     GLPoint(0.0, 0.366025404)};

CordControlPoint FromTemplate(const TileNode& node)
{
    CordControlPoint p;
    p.crossingSlot = node.id;
    p.over = node.over != 0;
    p.position = node.position;
    p.clockwise = node.arcReversed != 0;
    p.arc = node.isArc != 0;
    p.arcCentre = node.arcCentre;
    p.paired = node.mark != 0;
    return p;
}

// Position alone is not enough: the two ends must also agree on over, so an over end is not linked
// to an under end at the same place.
bool EndsMatch(const CordControlPoint& a, const CordControlPoint& b)
{
    return a.over == b.over && a.position.IsNear(b.position, kJoinTolerance);
}

}  // namespace

void CPocket::MapTiles()
{
    for (const KnotCell& cell : cells) {
        if (abort) return;
        // Cells without any shared edge are classified as type -1 and get no strands; the check
        // also keeps a type without a template out of the index below.
        if (cell.tileType < 0 || static_cast<size_t>(cell.tileType) >= tile.m_TileSlots.size())
            continue;
        CellMap map;
        if (cell.quad) {
            double source[8], target[8];
            for (int j = 0; j < 4; ++j) {
                // The rotation shifts which cell corner receives template corner j. With rotation
                // 1, template corners 0 and 1 land on cell corners 1 and 2, so the template's edge
                // 0 lies on the cell's edge 1, as ClassifyCells intends.
                const CellCorner& c = cell.corners[(j + cell.rotation) % 4];
                source[2 * j] = kSquareCorners[j].x;
                source[2 * j + 1] = kSquareCorners[j].y;
                target[2 * j] = c.x;
                target[2 * j + 1] = c.y;
            }
            map.SetFromQuads(source, target);
        } else {
            GLPoint target[3];
            for (int j = 0; j < 3; ++j) {
                const CellCorner& c = cell.corners[(j + cell.rotation) % 3];
                target[j] = GLPoint(c.x, c.y);
            }
            map.SetFromTriangles(kTriangleCorners, target);
        }
        // Every sample goes through this map, not just the segment ends, so curves bend with a
        // distorted cell. MapBilinear changes its arguments in place, hence the local copies.
        auto toCell = [&](const GLPoint& p) {
            if (!cell.quad) return map.Map(p);
            double x = p.x, y = p.y;
            map.MapBilinear(x, y);
            return GLPoint(x, y);
        };

        for (const TileStrand& strand : tile.m_TileSlots[static_cast<size_t>(cell.tileType)]) {
            CordPiece piece;
            piece.profile = strand.profile;
            piece.slot = strand.tag;
            for (const TileNode& node : strand.nodes)
                piece.controlPoints.push_back(FromTemplate(node));
            const size_t n = piece.controlPoints.size();
            if (n > 0) {
                piece.segments.resize(n - 1);
                for (size_t m = 0; m + 1 < n; ++m) {
                    CordControlPoint& cur = piece.controlPoints[m];
                    const CordControlPoint& next = piece.controlPoints[m + 1];
                    // The template position is saved before it is overwritten with the mapped one,
                    // because the arc and line below are computed in template coordinates. The
                    // next point is still unmapped at this time.
                    const GLPoint from = cur.position;
                    cur.position = toCell(from);
                    std::vector<GLPoint>& segment = piece.segments[m];
                    if (next.arc) {
                        const GLPoint& r0 = next.arcCentre;
                        const double r = from.Distance2D(r0);
                        const double a0 = std::atan2(from.y - r0.y, from.x - r0.x);
                        const double a1 =
                            std::atan2(next.position.y - r0.y, next.position.x - r0.x);
                        // The two folds always leave the smaller angle between the ends, at most
                        // pi. From a0 = pi / 2 to a1 = 0 clockwise: a1 - a0 = -pi / 2, plus 2 pi
                        // gives 3 pi / 2, folded back to pi / 2, and theta then falls from pi / 2
                        // to 0.
                        double sweep = next.clockwise ? a1 - a0 : a0 - a1;
                        if (sweep < 0.0) sweep += kTwoPi;
                        if (sweep > kPi) sweep = kTwoPi - sweep;
                        const double step = sweep / kArcSteps;
                        for (int k = 0; k <= kArcSteps; ++k) {
                            const double t = k == kArcSteps ? sweep : std::min(k * step, sweep);
                            const double theta = next.clockwise ? a0 - t : a0 + t;
                            segment.push_back(toCell(
                                GLPoint(r0.x + r * std::cos(theta), r0.y + r * std::sin(theta))));
                        }
                    } else {
                        const double vx = next.position.x - from.x, vy = next.position.y - from.y;
                        const double length = std::hypot(vx, vy);
                        const double ux = length > 0.0 ? vx / length : 0.0;
                        const double uy = length > 0.0 ? vy / length : 0.0;
                        // Eased: denser towards the end of the segment.
                        for (int k = 0; k * kEaseStep <= kPi / 2.0; ++k) {
                            const double s = length * std::sin(k * kEaseStep);
                            segment.push_back(toCell(GLPoint(from.x + ux * s, from.y + uy * s)));
                        }
                        segment.push_back(toCell(next.position));
                    }
                }
                // The loop maps only the start of each segment, so the final point is still in
                // template coordinates here.
                CordControlPoint& last = piece.controlPoints.back();
                last.position = toCell(last.position);
            }
            cordRecords.push_back(std::move(piece));
        }
    }
}

void CPocket::ReverseControlPoints(CordPiece& piece)
{
    // An arc's data belong to the point it ends at; reversed, the arc ends at
    // the point before and turns the other way. Each point takes the data of
    // its successor, so runs of arcs keep every one of their centres.
    const std::vector<CordControlPoint>& in = piece.controlPoints;
    const size_t n = in.size();
    std::vector<CordControlPoint> out(in.rbegin(), in.rend());
    for (size_t i = 0; i < n; ++i) {
        CordControlPoint& p = out[i];
        if (i == 0) {
            p.arc = false;
            continue;
        }
        // In the reversed list the predecessor of out[i] is in[n - i]. With three points and an
        // arc from 1 to 2, out[1] is the old point 1 and takes the arc data of the old point 2.
        // Reading from the untouched input matters, since the copies are changed as the loop goes.
        const CordControlPoint& ending = in[n - i];
        p.arc = ending.arc;
        if (ending.arc) {
            p.arcCentre = ending.arcCentre;
            p.clockwise = !ending.clockwise;
        }
    }
    piece.controlPoints = std::move(out);
}

// Must go together with ReverseControlPoints: turning both the points in each segment and the
// order of the segments keeps segment k running from control point k to k + 1.
void CPocket::ReverseSegments(CordPiece& piece)
{
    for (std::vector<GLPoint>& s : piece.segments) std::reverse(s.begin(), s.end());
    std::reverse(piece.segments.begin(), piece.segments.end());
}

// Grows cord a with every later piece that fits one of its ends, then finishes all cords. Pieces
// without control points are passed over but stay in the list.
void CPocket::JoinCords()
{
    std::vector<CordPiece>& cords = cordRecords;
    for (size_t a = 0; a < cords.size();) {
        bool joined = false;
        for (size_t i = a + 1; i < cords.size();) {
            CordPiece& A = cords[a];
            CordPiece& B = cords[i];
            if (A.controlPoints.empty() || B.controlPoints.empty()) {
                ++i;
                continue;
            }
            // Joining keeps both copies of the meeting point: pieces of 3 and 4 points give 7
            // points but only 5 segments. The thinning of control points further down drops one
            // copy, which restores one point more than segments.
            auto prepend = [&] {
                A.controlPoints.insert(A.controlPoints.begin(), B.controlPoints.begin(),
                                       B.controlPoints.end());
                A.segments.insert(A.segments.begin(), B.segments.begin(), B.segments.end());
            };
            auto append = [&] {
                A.controlPoints.insert(A.controlPoints.end(), B.controlPoints.begin(),
                                       B.controlPoints.end());
                A.segments.insert(A.segments.end(), B.segments.begin(), B.segments.end());
            };
            bool match = true;
            if (EndsMatch(A.controlPoints.front(), B.controlPoints.front())) {
                ReverseControlPoints(B);
                ReverseSegments(B);
                prepend();
            } else if (EndsMatch(A.controlPoints.front(), B.controlPoints.back())) {
                prepend();
            } else if (EndsMatch(A.controlPoints.back(), B.controlPoints.front())) {
                append();
            } else if (EndsMatch(A.controlPoints.back(), B.controlPoints.back())) {
                ReverseControlPoints(B);
                ReverseSegments(B);
                append();
            } else {
                match = false;
            }
            if (match) {
                // The following piece moves into index i, so i stays put. Cord a lies before the
                // erased place and is not moved.
                cords.erase(cords.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
            } else {
                ++i;
            }
        }
        const CordPiece& A = cords[a];
        const bool closed =
            !A.controlPoints.empty() && EndsMatch(A.controlPoints.front(), A.controlPoints.back());
        // Pieces rejected earlier in the scan may fit the new ends, so the same cord is scanned
        // again. This terminates, because each repeat needs a join and each join shortens the
        // list.
        if (joined && !closed) continue;  // an open cord may take further pieces
        ++a;
    }

    const size_t widths = tile.m_CordThickness.size();
    const size_t profiles = tile.m_CordProfile.size();
    for (size_t j = 0; j < cords.size(); ++j) {
        CordPiece& cord = cords[j];
        for (std::vector<GLPoint>& segment : cord.segments)
            for (size_t k = 0; k + 1 < segment.size();) {
                // The earlier point of a close pair goes, so a segment always keeps its last
                // point.
                if (segment[k].IsNear(segment[k + 1], kJoinTolerance))
                    segment.erase(segment.begin() + static_cast<std::ptrdiff_t>(k));
                else
                    ++k;
            }
        // Slots cycle over the widths: with three widths, cord 4 gets slot 1. The strand's own
        // slot is replaced here, while its profile survives if the tile lists none.
        cord.slot = widths ? static_cast<int>(j % widths) : 0;
        if (profiles) cord.profile = tile.m_CordProfile[j % profiles];

        std::vector<CordControlPoint>& cp = cord.controlPoints;
        for (size_t k = 0; k + 1 < cp.size();) {
            if (!cp[k].position.IsNear(cp[k + 1].position, kJoinTolerance)) {
                ++k;
                continue;
            }
            // An arc's centre and direction are stored at its end point, so the copy carrying them
            // must survive. If neither copy ends an arc, the earlier one is dropped.
            const bool arcK = cp[k].arc, arcNext = cp[k + 1].arc;
            if (arcK && arcNext) {
                // Both end arcs: both stay, and the scan moves on.
                ++k;
            } else if (arcK) {
                cp.erase(cp.begin() + static_cast<std::ptrdiff_t>(k + 1));
            } else {
                cp.erase(cp.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
    }

    // Runs after all slots are assigned, since each point of a pair stores the other cord's slot.
    // A cord may meet itself, so its own points are searched too, except the point in question.
    for (size_t l = 0; l < cords.size(); ++l)
        for (size_t m = 0; m < cords[l].controlPoints.size(); ++m) {
            CordControlPoint& pm = cords[l].controlPoints[m];
            if (pm.paired) continue;
            bool found = false;
            for (size_t n = 0; n < cords.size() && !found; ++n)
                for (size_t q = 0; q < cords[n].controlPoints.size(); ++q) {
                    if (n == l && q == m) continue;
                    CordControlPoint& pq = cords[n].controlPoints[q];
                    if (!pq.position.IsNear(pm.position, kJoinTolerance)) continue;
                    pq.crossingSlot = cords[l].slot;
                    pm.crossingSlot = cords[n].slot;
                    pq.paired = pm.paired = true;
                    found = true;
                    break;
                }
        }
}
