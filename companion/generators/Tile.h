#pragma once
// The Celtic fill's canonical knot tiles, its cord cross-sections and the copy
// of the per-cord settings that the fill's stages read. One lives in each fill
// engine and is only ever used from that fill's worker thread.
#include <vector>

#include "companion/kernel/GLPoint.h"

struct TileNode {
    int id = -1;             // numbered by the fill once placed
    unsigned char over = 0;  // the cord lies on top here
    GLPoint position;        // tile coordinates, z = w = 0
    unsigned char arcReversed = 0;
    unsigned char isArc = 0;  // the piece ending here is an arc about arcCentre
    GLPoint arcCentre;
    unsigned char mark = 0;  // the fill's own flag

    bool operator==(const TileNode&) const = default;
};

struct TileStrand {
    int profile = 0;              // cord profile index
    int tag = 0;                  // the fill's own use
    std::vector<TileNode> nodes;  // in the order the cord runs

    bool operator==(const TileStrand&) const = default;
};

struct CordProfile {
    std::vector<GLPoint> outline;  // x across the cord (-0.5 .. 0.5), z the height, y = 0
    double height = 0.0;           // z extent of the outline
    unsigned char rotating = 0;    // spins about the cord's direction as it runs
    double spin = 0.0;             // radians, as last placed
};

class CTile {
public:
    // Slots 0-4 are square cells, 5-7 triangular ones.
    std::vector<std::vector<TileStrand>> m_TileSlots;
    std::vector<CordProfile> m_Profiles;

    std::vector<double> m_CordModFrequency;
    std::vector<double> m_CordModAmplitude;
    std::vector<bool> m_CordAsymmetric;
    std::vector<bool> m_CordRemoved;
    std::vector<double> m_CordThickness;
    std::vector<int> m_CordProfile;

    CTile();
    ~CTile() = default;

    // Builds the six profiles once.
    void BuildTemplates();
    // Copies every given list; a null list keeps the previous copy, except the
    // profile indices, which are always cleared first.
    void SetCordSettings(const std::vector<double>* thickness, const std::vector<int>* profileIndex,
                         const std::vector<double>* modFrequency,
                         const std::vector<double>* modAmplitude,
                         const std::vector<bool>* asymmetric, const std::vector<bool>* removed);
    // Square slot for a cell with that many connected edges; slots above 4 are
    // triangles. A count without a pattern leaves the slot empty.
    void BuildTile(int slot, int neighbours, bool opposite);
    void BuildTriangleTile(int slot, int neighbours);
    // Replaces out with one ring of the profile across the cord at position.
    // Angles in radians; an index past either end takes the nearest profile.
    void PlaceProfile(std::vector<GLPoint>& out, int profile, double offset,
                      const GLPoint& direction, double heading, double tilt, double width,
                      double height, const GLPoint& position, double phase, double turns);

private:
    std::vector<TileStrand>* ClearSlot(int slot);
    int StrandProfile() const;
};
