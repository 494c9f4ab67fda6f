// A companion document, compound file or plain stream (the undo snapshots'
// form). Whatever it holds, reading refuses it or gives a drawing whose stream
// reads back to the same bytes.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "companion/document/CadGroup.h"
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
    // A group's solid centre is what its record holds, also once the drawing
    // has learnt its groups' contours.
    std::vector<GLPoint> centres;
    for (const VCadGroup* g : loaded.drawing->m_Groups) centres.push_back(g->solid.centre);
    CPlumoDoc doc;
    doc.TakeLoaded(loaded, true);
    for (size_t i = 0; i < centres.size() && i < doc.m_Drawing.m_Groups.size(); ++i) {
        const VCadGroup* g = doc.m_Drawing.m_Groups[i];
        if (!g->hasOutline && !g->photo) continue;
        const GLPoint& c = g->solid.centre;
        fuzzing::Require(std::memcmp(&c, &centres[i], sizeof c) == 0, "a group's solid centre changed");
    }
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
