#include "companion/frame/ExchangeSlots.h"

#include <memory>

#include "companion/document/PhotoImage.h"
#include "companion/document/PlumoExchange.h"
#include "companion/exchange/BoardExport.h"
#include "companion/exchange/DXFExport.h"
#include "companion/exchange/DXFReader.h"
#include "companion/exchange/FileLoader.h"

namespace zarn {

void FillExchangeSlots()
{
    // One receiver for the program's life; each import starts it afresh.
    auto reader = std::make_shared<CDXFReader>();
    PlumoExchange& x = GetPlumoExchange();
    x.DxfReader = [reader](CDrawing* target) -> DL_CreationInterface* {
        reader->BeginImport(target);
        return reader.get();
    };
    x.DxfReadEnd = [reader] { reader->EndImport(); };
    // One writer too; each export opens and closes its own file.
    auto writer = std::make_shared<CDXFExport>();
    x.DxfWriteFile = [writer](const CString& path) { return writer->WriteFile(path); };
    x.DxfWriteContour = [writer](VCadContour* contour) { writer->WriteContour(contour); };
    x.DxfFinish = [writer] { writer->Finish(); };
    x.BoardSave = [](int format, const CString& path) { CBoardExport().Save(format, path); };
    // A loader per command: nothing of one import outlives it.
    x.ImportStl = [](const CString& path, CDrawing& drawing) {
        CFileLoader loader;
        loader.ImportStl(path);
        return loader.MakeGroup(drawing);
    };
    x.ExportStl = [](VCadGroup* group) { CFileLoader().ExportStl(group, true); };
    x.LoadPhoto = [](CPhotoImage& photo) { return photo.Load(); };
}

void ClearExchangeSlots()
{
    PlumoExchange& x = GetPlumoExchange();
    x.DxfReader = nullptr;
    x.DxfReadEnd = nullptr;
    x.DxfWriteFile = nullptr;
    x.DxfWriteContour = nullptr;
    x.DxfFinish = nullptr;
    x.BoardSave = nullptr;
    x.ImportStl = nullptr;
    x.ExportStl = nullptr;
    x.LoadPhoto = nullptr;
}

}  // namespace zarn
