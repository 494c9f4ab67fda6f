// A companion document, compound file or plain stream (the undo snapshots'
// form). Whatever it holds, reading refuses it or gives a drawing whose stream
// reads back to the same bytes.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "companion/document/PlumoDoc.h"
#include "fuzz/FuzzTarget.h"
#include "shared/ZarData.h"

namespace {
// The documents made here link through a segment of this process alone.
const bool g_ownSegment =
    setenv(zardata::kSegmentNameEnv, ("ZarnFuzz" + std::to_string(getpid())).c_str(), 0) == 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CPlumoDoc::LoadedStream loaded;
    CString message;
    if (!CPlumoDoc::ReadStreamBytes(bytes, loaded, message)) return 0;
    CPlumoDoc doc;
    doc.TakeLoaded(loaded, true);
    const std::vector<BYTE> first = doc.StreamBytes();
    CPlumoDoc::LoadedStream again;
    fuzzing::Require(
        CPlumoDoc::ReadStreamBytes(std::string(first.begin(), first.end()), again, message),
        "a written document is not read back");
    CPlumoDoc second;
    second.TakeLoaded(again, true);
    fuzzing::Require(second.StreamBytes() == first, "document changes on its second round");
    return 0;
}
