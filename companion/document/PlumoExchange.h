#pragma once
// What the document's file, solid and photo commands take from the file
// exchange library and the STL and photo pipelines. Each library fills its
// entries when the program starts; left empty, a writer writes nothing and a
// loader finds nothing, so the commands run on their own in tests.
#include <functional>

#include "platform/core/String.h"

class CDrawing;
class CPhotoImage;
class DL_CreationInterface;
class VCadContour;
class VCadGroup;

struct PlumoExchange {
    // CDXFReader: the creation interface dxflib reports a file's entities to,
    // aimed at the drawing that receives them as contours.
    std::function<DL_CreationInterface*(CDrawing* target)> DxfReader;
    // The file was read to its end: what the reader still holds (a chain of
    // short lines) goes into the drawing.
    std::function<void()> DxfReadEnd;
    // CDXFExport: WriteFile creates the file and writes what comes before the
    // entities (false when it cannot be created), WriteContour one contour's
    // entities, Finish the closing sections.
    std::function<bool(const CString& path)> DxfWriteFile;
    std::function<void(VCadContour* contour)> DxfWriteContour;
    std::function<void()> DxfFinish;
    // CBoardExport::Save: format 1 SVG, any other EPS, of the selected contours.
    std::function<void(int format, const CString& path)> BoardSave;
    // CFileLoader::ImportStl and MakeGroup: the new solid group, already in
    // the drawing's group list; null when nothing was read.
    std::function<VCadGroup*(const CString& path, CDrawing& drawing)> ImportStl;
    // CFileLoader::ExportStl: asks for the file and writes the group's solid.
    std::function<void(VCadGroup* group)> ExportStl;
    // CPhotoImage::Load: its own file dialog and messages; false when no
    // picture was loaded.
    std::function<bool(CPhotoImage& photo)> LoadPhoto;
};

PlumoExchange& GetPlumoExchange();
