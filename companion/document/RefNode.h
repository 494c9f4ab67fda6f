#pragma once
// One node: a key point on an element, a reference point or a query answer.
// The stream form (72 bytes, a 4-byte pointer slot) is written by the document
// format's packer; in memory it is a plain record.
#include "companion/kernel/GLPoint.h"

class VCadObject;

// Key-point codes of an element's nodes, and the other producers' codes.
enum NodeType {
    nodeStart = 0,
    nodeEnd = 1,
    nodeHandle = 2,
    nodeCentre = 3,
    nodeMid = 5,
    nodeOrigin = 6,
    nodeNearest = 7,
    nodeJoint = 11,
    nodeSplineNode = 12,
    nodeRefPoint = 13,
    nodeFree = 14,
    nodeQuarter = 16
};

struct RefNode {
    VCadObject* element = nullptr;  // not owned
    int contourIndex = -1;
    int elementIndex = -1;
    GLPoint point;
    int partIndex = -1;
    int type = 0;
    double distance = 99999.0;
    bool onElement = true;
    bool spareFlag1 = false;
    bool spareFlag2 = false;

    RefNode() = default;
    RefNode(const GLPoint& p, int t) : point(p), type(t) {}
    // Nearest first.
    bool operator()(const RefNode& a, const RefNode& b) const { return a.distance < b.distance; }
};
