#pragma once
// The companion's document: its drawing, the stream it is kept in, and the
// point optimiser's counters.
#include <memory>
#include <string>
#include <vector>

#include "companion/document/Drawing.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CArchive;

class CPlumoDoc {
public:
    CPlumoDoc() = default;
    CPlumoDoc(const CPlumoDoc&) = delete;
    CPlumoDoc& operator=(const CPlumoDoc&) = delete;
    ~CPlumoDoc() { delete m_pToolObject; }

    // Re-fits every selected contour with lines, arcs, circles and Beziers.
    void OptimizeSelection();

    // The document stream: "Zarn", 1.01, the stored layer value, the drawing.
    // Loading through it shows the refusal and raises the archive's error.
    void Serialize(CArchive& ar);

    // A whole stream read apart from the open document.
    struct LoadedStream {
        int storedLayer = 0;
        std::unique_ptr<CDrawing> drawing;
    };
    static const char* const kWrongType;
    static const char* const kOldFormat;
    static const char* const kDamaged;
    // False with the message to show for another file type, another version
    // or a damaged stream; nothing of the open document is touched.
    static bool ReadStream(CArchive& ar, LoadedStream& out, CString& message);
    // A compound file (its "Contents" stream) or a plain stream file.
    static bool ReadStreamFile(const char* path, LoadedStream& out, CString& message);
    static bool ReadStreamBytes(const std::string& fileBytes, LoadedStream& out, CString& message);
    // Takes what was read: replace empties the drawing first, otherwise the
    // contours are added to those present.
    void TakeLoaded(LoadedStream& loaded, bool replace);
    std::vector<BYTE> StreamBytes();
    // A compound file with the stream as "Contents", or the plain stream;
    // written beside the target and renamed over it.
    bool WriteStreamFile(const char* path, bool compound, CString& message);

    // Clears the view's tool-step flag and deletes everything in the drawing.
    void ClearDrawing();

    CDrawing m_Drawing;
    // The drawing tools' element under construction; never null.
    VCadObject* m_pToolObject = new VCadObject;
    // Read from the file; new contours' elements take it as their layer.
    int m_StoredLayer = 0;
    int m_nPointsBefore = 0;
    int m_nPointsAfter = 0;
};
