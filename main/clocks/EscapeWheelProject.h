#pragma once
// The escapement designers' hand-over of their wheel to a project that holds
// nothing but plates, and the links of its parts.
class C3DDatabase;
class C3DObject;
class CMeshBuilder;

namespace tessarin {

// The wheel, named "Ratchet" and extruded to its thickness, becomes the
// project's escape wheel and driving object, on a shaft of its own.
void AddDrivingEscapeWheel(C3DDatabase* db, C3DObject* wheel, CMeshBuilder& mesh, double thickness);
// obj joins master's slaves as a part it drives (kind 3), under the name the
// database gave it.
void LinkEscapementPart(C3DDatabase* db, C3DObject* master, C3DObject* obj);

}  // namespace tessarin
