// The older program's parameter sets: any bytes are read whole or refused
// without a crash, and a set that loads saves as the usual 148 bytes, which
// read and save to themselves.
#include "fuzz/FuzzTarget.h"
#include "older/dialogs/ParamSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ParamSet untouched;
    ParamSet set = untouched;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (tessarina::ReadParamSetBytes(bytes, set) != tessarina::ParamSetRead::Ok) {
        fuzzing::Require(tessarina::ParamSetBytes(set) == tessarina::ParamSetBytes(untouched),
                         "a refused set changed the values");
        return 0;
    }
    const std::string once = tessarina::ParamSetBytes(set);
    fuzzing::Require(once.size() == 148, "a saved set is not 148 bytes");
    ParamSet again;
    fuzzing::Require(tessarina::ReadParamSetBytes(once, again) == tessarina::ParamSetRead::Ok,
                     "a saved set was refused");
    fuzzing::Require(tessarina::ParamSetBytes(again) == once, "a saved set saved differently");
    return 0;
}
