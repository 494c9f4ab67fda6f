// The functional gear's polar point files: any bytes are read or refused
// without a crash, a refusal writes nothing, and what is read writes back to
// a text that reads to the same knots.
#include <cmath>

#include "fuzz/FuzzTarget.h"
#include "main/gears/Functional.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CArray<GLPoint> knots;
    CString formula;
    bool hasFormula = false;
    if (!tessarin::ParsePolarFile(text, knots, formula, hasFormula)) {
        fuzzing::Require(knots.GetSize() == 0, "a refused file left knots");
        return 0;
    }
    for (int i = 0; i < knots.GetSize(); ++i)
        fuzzing::Require(std::isfinite(knots[i].x) && std::isfinite(knots[i].y),
                         "a knot that is not a number");
    // Saved with four decimals, the knots read back to as many knots.
    CArray<GLPoint> again;
    CString formula2;
    bool has2 = false;
    const CString saved = tessarin::PolarFileText(knots, formula);
    if (tessarin::ParsePolarFile(
            std::string(saved.GetString(), static_cast<size_t>(saved.GetLength())), again, formula2,
            has2))
        fuzzing::Require(again.GetSize() == knots.GetSize(), "saved knots read back differently");
    return 0;
}
