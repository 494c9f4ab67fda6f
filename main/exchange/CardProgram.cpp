/*
 * Writes the laser program as one string, card by card: a pause, the group's contours, then a move
 * back to the origin with the laser off.
 */
#include "main/exchange/CardProgram.h"

#include <algorithm>

namespace tessarin {

CString CardProgramText(CPolylineList& rotated, const std::vector<SliceGroup>& table,
                        double cardWidth, double cardHeight)
{
    CString out;
    out += " ( Tessarin 2.0) \n ";
    out += " ( STL - Playing card convertor GCode ) \n ";
    out += " ( M0's separate all cards , run at slice desired.) \n ";
    out += " ( Laser on in G1, off in G0 as per Halvik Laser control.) \n \n ";
    // Contours centred on 0 move onto a card with its corner at 0: for 60 x 90, the point (0, 0)
    // becomes X30.000 Y45.000.
    const double dx = cardWidth / 2.0, dy = cardHeight / 2.0;
    CString line;
    for (size_t c = 0; c < table.size(); ++c) {
        line.Format(" ( Slice %d ) \n \n ", static_cast<int>(c));
        out += line;
        out += " M0  (Press Enter to continue on next card) \n ";
        // Clamps the group to existing contours; an empty group still gets its pause and return
        // move.
        for (int k = std::max(table[c].first, 0); k <= table[c].last && k < rotated.GetSize();
             ++k) {
            const CArray<GLPoint>& contour = *rotated.GetPolyline(k);
            for (int j = 0; j < contour.GetSize(); ++j) {
                // The first point is reached with the laser off, so nothing is cut between
                // contours.
                line.Format(j == 0 ? "G0  X%.3f Y%.3f \n" : "G1 X%.3f Y%.3f \n", contour[j].x + dx,
                            contour[j].y + dy);
                out += line;
            }
        }
        out += "G0 X0 Y0 \n";
    }
    out += " ( End of run ) \n  m30\n ";
    return out;
}

}  // namespace tessarin
