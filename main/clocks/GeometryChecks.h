#pragma once
// The checks the clock designers make on a finished design: whether every
// point and radius a generator wrote into an object is a number, and the
// emptying of an object whose design failed.
class C3DObject;

namespace tessarin {

// Outlines, contours, construction points, motion parameters, position and
// the radius fields all numbers.
bool ObjectGeometryFinite(C3DObject* o);
// Outlines, contours and construction points emptied, and every value the
// failed design left as no number back to 0, so that the next design starts
// from numbers.
void ClearObjectGeometry(C3DObject* o);

}  // namespace tessarin
