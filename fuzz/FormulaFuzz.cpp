// The functional gear's formula text: any text gives a value or an error
// position, never a crash or a runaway recursion.
#include "fuzz/FuzzTarget.h"
#include "main/geometry/FormulaParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFormulaParser parser;
    parser.SetFunctConst(1, 0.5);
    int errorPos = 0;
    CString errorText;
    const CString text(std::string(reinterpret_cast<const char*>(data), size));
    parser.Evaluate(text, errorPos, errorText, size % 2 == 0);
    fuzzing::Require(errorPos >= 0 && errorPos <= static_cast<int>(size) + 1,
                     "error position outside the text");
    return 0;
}
