// The older program's project files: any bytes are read or refused without a
// crash, and what is read saves to bytes that read and save to themselves.
#include "fuzz/FuzzTarget.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/ProjectFile.h"

namespace {

// The loaded lists into the engine as they are (no kernel bodies), saved.
std::vector<BYTE> SaveLoaded(tessarina::LoadedProject& p)
{
    MechanismEngine& e = g_Mechanism;
    e.Clear();
    for (auto& s : p.shafts) e.m_shafts.Add(s.release());
    for (auto& s : p.parts) e.m_parts.Add(s.release());
    for (auto& s : p.plates) e.m_plates.Add(s.release());
    e.m_activePart = p.values.activePart;
    e.m_newHelixAngle = p.values.newHelixAngle;
    e.m_newHelixHand = p.values.newHelixHand;
    e.m_newHelical = p.values.newHelical;
    e.m_newHasLink = p.values.newHasLink;
    e.m_selectedPoint = p.values.selectedPoint;
    e.m_selectedPart = p.values.selectedPart;
    e.m_lanternShaftDiameter = p.values.lanternShaftDiameter;
    e.m_newThickness = p.values.newThickness;
    e.m_shaftHit = p.values.shaftHit;
    e.m_driverPart = p.values.driverPart;
    std::vector<BYTE> bytes = fuzzing::Stored([&](CArchive& ar) { tessarina::WriteProject(ar, p.name, e); });
    e.Clear();
    return bytes;
}

tessarina::ProjectRead Read(std::vector<BYTE> bytes, tessarina::LoadedProject& p)
{
    CMemFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load);
    return tessarina::ReadProject(ar, p, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tessarina::LoadedProject p;
    if (Read(std::vector<BYTE>(data, data + size), p) != tessarina::ProjectRead::ok) {
        fuzzing::Require(p.shafts.empty() && p.parts.empty() && p.plates.empty(),
                         "a refused file left records");
        return 0;
    }
    const std::vector<BYTE> once = SaveLoaded(p);
    tessarina::LoadedProject again;
    fuzzing::Require(Read(once, again) == tessarina::ProjectRead::ok, "a saved project was refused");
    fuzzing::Require(SaveLoaded(again) == once, "a saved project saved differently");
    return 0;
}
