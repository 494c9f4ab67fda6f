/*
 * Stores a set as a header string and its fields in one fixed order, and reads it back into a
 * local copy that is checked before the caller's set changes. The byte-string pair runs the same
 * two routines over a memory file.
 */
#include "older/dialogs/ParamSet.h"

#include <cmath>
#include <vector>

#include "platform/core/Archive.h"
#include "platform/core/File.h"

namespace tessarina {

void WriteParamSet(CArchive& ar, const ParamSet& s)
{
    ar << CString(kParamSetHeader);
    // The order and the C++ types here are the format, and ReadParamSet must repeat both: 11
    // doubles and 7 ints make 116 bytes after the header.
    ar << s.pitchValue << s.gearTeeth << s.pressureAngle << s.pinionTeeth << s.shaftDiameter
       << s.legRatio << s.rimRatio << s.wheelShift << s.wheelStub << s.pinionShift << s.pinionStub
       << s.pinionWidth << s.decorationFlag << s.spokeCount << s.metric << s.spokesOn << s.epicyclic
       << s.wheelInternal;
}

namespace {
bool Plausible(const ParamSet& s)
{
    // Finiteness comes first, because a NaN would slip through both comparisons of the wheel's
    // count below.
    for (double v :
         {s.pitchValue, s.gearTeeth, s.pressureAngle, s.shaftDiameter, s.legRatio, s.rimRatio,
          s.wheelShift, s.wheelStub, s.pinionShift, s.pinionStub, s.pinionWidth})
        if (!std::isfinite(v)) return false;
    // The wheel's count becomes an int: out of range that would be undefined.
    if (s.gearTeeth < 0 || s.gearTeeth > kMaxSetTeeth) return false;
    return s.pinionTeeth >= 0 && s.pinionTeeth <= kMaxSetTeeth;
}
}  // namespace

ParamSetRead ReadParamSet(CArchive& ar, ParamSet& out)
{
    ParamSet s;
    try {
        CString header;
        ar >> header;
        // Other text around the name in the header is accepted.
        if (header.Find(kParamSetHeader) < 0) return ParamSetRead::WrongType;
        ar >> s.pitchValue >> s.gearTeeth >> s.pressureAngle >> s.pinionTeeth >> s.shaftDiameter >>
            s.legRatio >> s.rimRatio >> s.wheelShift >> s.wheelStub >> s.pinionShift >>
            s.pinionStub >> s.pinionWidth >> s.decorationFlag >> s.spokeCount >> s.metric >>
            s.spokesOn >> s.epicyclic >> s.wheelInternal;
    } catch (CException* e) {
        // The cause has to be read before Delete disposes of the exception.
        const auto* a = dynamic_cast<CArchiveException*>(e);
        const bool ended = a && a->m_cause == CArchiveException::endOfFile;
        e->Delete();
        return ended ? ParamSetRead::Short : ParamSetRead::WrongType;
    }
    if (!Plausible(s)) return ParamSetRead::WrongType;
    out = s;
    return ParamSetRead::Ok;
}

ParamSetRead ReadParamSetBytes(const std::string& bytes, ParamSet& out)
{
    CMemFile file(std::vector<BYTE>(bytes.begin(), bytes.end()));
    CArchive ar(&file, CArchive::load);
    const ParamSetRead r = ReadParamSet(ar, out);
    ar.Abort();
    return r;
}

std::string ParamSetBytes(const ParamSet& set)
{
    CMemFile file;
    {
        // The block ends the archive before the bytes are taken, since it may still be buffering
        // what was written.
        CArchive ar(&file, CArchive::store);
        WriteParamSet(ar, set);
        ar.Close();
    }
    const std::vector<BYTE>& b = file.Bytes();
    return std::string(b.begin(), b.end());
}

}  // namespace tessarina
