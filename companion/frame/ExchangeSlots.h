#pragma once
// The file exchange the document's commands reach through PlumoExchange:
// filled when the program starts, emptied when it ends.
namespace zarn {

void FillExchangeSlots();
void ClearExchangeSlots();

}  // namespace zarn
