#pragma once
// The program's DXF drawings (release 12, ASCII, through dxflib): one file per
// mechanism object, flat or with both faces, the "ShaftPositions" file of the
// whole mechanism as placed, and the slicing module's stack of slice contours.
// Every file is written beside its target and replaces it only once complete.
#include <dl_creationadapter.h>

#include <memory>
#include <string>
#include <vector>

#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/String.h"

class DL_Dxf;
class DL_WriterA;

namespace tessarin {
// A bevel gear's axial section, 12 points (C, A, B, D, E, G and their mirror
// images), moved right by the shift; a negative shift takes the file's,
// 1.2 |C.x| + the outside radius.
void BevelSection(const C3DObject& obj, CArray<GLPoint>& out, double shift = -1.0);
// The turn (column-major, as glMultMatrixf reads it) that brings a slicing axis
// onto +z: none for +z, for an axis a rounding away from it or for no axis.
void SliceAxisRotation(const double axis[4], float rotation[16]);
}  // namespace tessarin

class CDxfOutput : public DL_CreationAdapter {
public:
    CDxfOutput();
    ~CDxfOutput() override;
    CDxfOutput(const CDxfOutput&) = delete;
    CDxfOutput& operator=(const CDxfOutput&) = delete;

    // One object's file in the project folder, 2D or 3D by m_b2D. False (after
    // the view's message) when the file could not be written.
    bool WriteObjectDxf(C3DObject* obj);
    bool WriteObjectDxfMode2(C3DObject* obj);
    // Every object of the database, placed and turned as in the mechanism.
    bool WriteShaftPositions();

    // The slice sequence: Open, WriteSliceHeader, SetSliceFrame,
    // WriteSliceLayers per slice, Close.
    bool Open(const CString& fileName, C3DObject* model);
    void WriteSliceHeader(int layers);
    GLPoint SetSliceFrame(int originMode, const double axis[4]);
    void WriteSliceLayers(int slice, int first, int last);
    // False when the file did not come out whole (the older file then stays).
    bool Close();

    // A point times the stored rotation.
    GLPoint TransformPoint(const GLPoint& p) const;

    // The object file's path: the project folder and the object's safe name.
    static CString ObjectFileName(const CString& folder, const CString& objectName);

    BYTE m_bCrosshair = 0;
    BYTE m_bPitchCircle = 0;
    BYTE m_b2D = 1;
    C3DObject* m_pModel = nullptr;  // not owned
    C3DObject m_WorkObject;         // its contours: the transformed slices
    GLPoint m_MinCorner;
    int m_OriginMode = 0;
    double m_Axis[4] = {0.0, 0.0, 0.0, 0.0};
    float m_Rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GLPoint m_MaxCorner;

private:
    // One file being written: dxflib's document and writer on the temporary
    // file beside the target.
    struct File {
        std::unique_ptr<DL_Dxf> dxf;
        std::unique_ptr<DL_WriterA> writer;
        std::string target;
        std::string temp;
    };
    // Opens the file (its folder made first); false after the view's failure
    // message with that kind.
    static bool Begin(File& f, const CString& path, int messageKind);
    // Header and tables up to the open ENTITIES section.
    static void WriteFrame(File& f, bool millimetres, double dimexe,
                           const std::vector<std::string>& layers);
    // EOF, close, and the rename over the target when the file is whole.
    static bool Finish(File& f);

    void SetPlaneRotation();
    void TransformSlices();

    File m_Slice;  // the open slice file, if any
};
