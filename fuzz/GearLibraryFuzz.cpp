// A gear parameter set of the library (".ttlib"): what loads, saves and loads
// again to the same file.
#include "fuzz/FuzzTarget.h"
#include "main/cam/CamServices.h"
#include "main/cam/ParamLibrary.h"
#include "platform/core/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Runs once per process. DataFolder is pointed at the scratch folder before UserFolder() is
    // first asked for.
    static const bool ready = [] {
        GetCamServices().DataFolder = [] { return CString(fuzzing::ScratchPath("data")); };
        return platform::CreateFolders(tessarin::ParamLibrary::UserFolder());
    }();
    if (!ready) return 0;
    const std::string input = (tessarin::ParamLibrary::UserFolder() + "/Input.ttlib").str();
    if (!fuzzing::WriteScratch(input, data, size)) return 0;
    tessarin::GearParamSet set;
    // Load takes the bare name, without folder or ".ttlib". A refusal is a valid answer and ends
    // the run; every failure after it is a finding.
    if (!tessarin::ParamLibrary::Load("Input", set)) return 0;
    fuzzing::Require(tessarin::ParamLibrary::Save("Copy", set), "a loaded set cannot be saved");
    const std::string copy = (tessarin::ParamLibrary::UserFolder() + "/Copy.ttlib").str();
    // Read now, because the second Save overwrites the same Copy.ttlib. The input is not compared,
    // since only the library's own output has to be stable.
    const std::string once = fuzzing::ReadAll(copy);
    tessarin::GearParamSet again;
    fuzzing::Require(tessarin::ParamLibrary::Load("Copy", again), "a saved set is not read back");
    fuzzing::Require(tessarin::ParamLibrary::Save("Copy", again), "a reread set cannot be saved");
    fuzzing::Require(fuzzing::ReadAll(copy) == once, "gear set changes on its second round");
    return 0;
}
