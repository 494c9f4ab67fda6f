#pragma once
// One named set of the involute designer's inputs, as a library file holds it.
#include <string>

class CArchive;

struct ParamSet {
    double pitchValue = 5.0;
    double gearTeeth = 22;  // stored as a double
    double pressureAngle = 20.0;
    int pinionTeeth = 15;
    double shaftDiameter = 5.0;
    double legRatio = 10.0;
    double rimRatio = 10.0;
    double wheelShift = 0;
    double wheelStub = 1.0;
    double pinionShift = 0;
    double pinionStub = 1.0;
    double pinionWidth = 0.5;
    int decorationFlag = 0;
    int spokeCount = 5;
    int metric = 1;
    int spokesOn = 0;
    int epicyclic = 0;
    int wheelInternal = 0;
};

namespace tessarina {

// The header every set begins with.
inline constexpr const char* kParamSetHeader = "TessarinParams";
// Tooth counts a set may hold: the ribbon's spins stop at 1000.
inline constexpr int kMaxSetTeeth = 1000;

enum class ParamSetRead { Ok, Short, WrongType };

// Writes the header and the fields (148 bytes for the usual header).
void WriteParamSet(CArchive& ar, const ParamSet& set);
// Reads a whole set into out; out changes only when the answer is Ok. A header
// without the name, a value that is not finite or a tooth count out of range
// is the wrong type; a file that ends early is short.
ParamSetRead ReadParamSet(CArchive& ar, ParamSet& out);
ParamSetRead ReadParamSetBytes(const std::string& bytes, ParamSet& out);
std::string ParamSetBytes(const ParamSet& set);

}  // namespace tessarina
