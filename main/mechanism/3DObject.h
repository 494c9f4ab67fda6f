#pragma once
// One part of a mechanism (gear, rack, shaft, escapement part, plate, image,
// slice model ...). Designers fill one and hand it to the database, which owns
// it; the simulation, placement, view, tree and output modules read and write
// its fields directly. The parameter blocks it derives from are the stored
// bytes of the project file (ObjectBlocks.h).
#include <cstring>
#include <type_traits>

#include "main/geometry/GLPoint.h"
#include "main/geometry/PolylineList.h"
#include "main/geometry/VectorMath.h"
#include "main/mechanism/MeshEdge.h"
#include "main/mechanism/ObjectName.h"
#include "main/mechanism/ObjectBlocks.h"
#include "main/mechanism/PitchCurve.h"
#include "main/mechanism/SlaveLinkArray.h"
#include "platform/core/Archive.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

class C3DObject : public ObjectBlock392,
                  public ObjectBlock1760,
                  public ObjectBlock4384,
                  public ObjectBlock5816,
                  public ObjectDecorationBlock {
public:
    C3DObject();
    C3DObject(const C3DObject&) = delete;
    C3DObject& operator=(const C3DObject&) = delete;
    virtual ~C3DObject();

    // The next draw deletes and regenerates the display list and texture.
    void MarkForRebuild() { m_Rebuild = 1; }

    // The placement rotations the drawing multiplies onto the model-view matrix
    // (after translating by m_Position). AxisRotation normalises m_Axis in place
    // and turns local -z onto it; hasRotation is false when the axis is -z or
    // zero and nothing is to be multiplied. SpinRotation turns by m_Angle +
    // m_AngleOffset about local -z. Their GetRotMatrix() goes to glMultMatrixf as it is.
    unitquaternion AxisRotation(bool* hasRotation);
    unitquaternion SpinRotation() const;

    // Drawing into the current GL context (3DObjectDraw.cpp). Draw pushes the
    // model-view matrix and draws the wireframe or the solid through the display
    // list; its argument plays no part.
    void Draw(bool unused = false);
    void DrawSolid(bool immediate);
    void DrawWireframe();
    void DrawOutline();
    void DrawMarkers();
    void DrawContourHighlight(const GLPoint& centre, double angle);
    void UpdateTexture();
    void ApplyTransform();
    void DeleteDisplayList();

    // Stored form in a project file (always the form of file version 2001).
    // Fills m_SavedBounds from the bounding box and, for type 31, stores the
    // pitch curve into m_PitchPoints first.
    void WriteRecord(CArchive& ar);
    // Reads one stored object; null after the view message "Project File Error"
    // when the record is broken or does not fit in what is left of the file.
    static C3DObject* ReadRecord(CArchive& ar, int fileVersion);

    // Access to designer parameters by record offset (392-5703, 5816-8511),
    // for the bytes that carry no name here. T is an arithmetic type.
    template <class T>
    T GetRecordValue(int offset) const
    {
        T v{};
        if (const BYTE* p = RecordBytes(offset, sizeof(T))) std::memcpy(&v, p, sizeof v);
        return v;
    }
    template <class T>
    void SetRecordValue(int offset, T v)
    {
        static_assert(std::is_arithmetic_v<T>);
        if (BYTE* p = const_cast<BYTE*>(RecordBytes(offset, sizeof(T))))
            std::memcpy(p, &v, sizeof v);
    }

    // Owned members (not part of the stored blocks).
    CArray<GLPoint> m_Outline;
    CArray<GLPoint> m_Outline2;
    CPolylineList m_Contours;
    CArray<GLPoint> m_Outline3;
    CArray<GLPoint> m_PitchPoints;
    CArray<GLPoint> m_Vertices;
    CArray<GLPoint> m_Normals;
    CArray<int> m_Indices;
    CArray<MeshEdge> m_Edges;
    CArray<GLPoint> m_ExtraPoints;
    CSlaveLinkArray m_Slaves;
    CSlaveLinkArray m_AuxLinks;
    CArray<int> m_AuxIndices;
    CObjectName m_Name = "None";
    GLPoint m_Axis{0.0, 0.0, -1.0, 0.0};
    GLPoint m_Position;
    int m_Type = 15;
    BYTE* m_pAux = nullptr;  // owned, new[]
    double m_MoveDistance = 0.0;
    GLPoint m_WorkPoint;
    BYTE m_Textured = 0;
    COLORREF m_OutlineColour = 0;

    // The live GL ids and pixel buffer; their slots in the stored block carry 0.
    UINT m_ListId = 0;
    UINT m_TextureId = 0;
    BYTE* m_pPixels = nullptr;  // owned, new[]; m_PixelBytes long

    // Bounding box written for storage: min x, max x, min y, max y, min z, max z.
    double m_SavedBounds[6] = {};
    GLPoint m_BoundsMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_BoundsMax{-9999.0, -9999.0, -9999.0, 0.0};

    // Tail (not stored).
    BYTE m_Rebuild = 0;
    CPitchCurve m_PitchCurve;
    double m_Spare8560[2] = {};
    BYTE m_ForceShaft = 0;
    // Colours of an imported STL mesh (red, green, blue in x, y, z; three equal
    // entries per coloured triangle) and whether its file put red in the low bits.
    CArray<GLPoint> m_Colors;
    BYTE m_bColorOrder = 0;

private:
    const BYTE* RecordBytes(int offset, size_t width) const;
};
