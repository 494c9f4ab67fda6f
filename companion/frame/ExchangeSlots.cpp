#include "companion/frame/ExchangeSlots.h"

#include <memory>

#include "companion/document/PlumoExchange.h"
#include "companion/exchange/DXFReader.h"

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
}

void ClearExchangeSlots()
{
    PlumoExchange& x = GetPlumoExchange();
    x.DxfReader = nullptr;
    x.DxfReadEnd = nullptr;
}

}  // namespace zarn
