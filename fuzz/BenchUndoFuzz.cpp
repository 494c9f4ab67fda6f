// The workbench's undo file "TempData/BKWD0.dat" in the data folder, read back
// by Undo. Whatever it holds, Undo refuses it and leaves the bench as it was,
// or takes it; either way the bench then stores and reads back.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "main/cam/WorkBench.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        const std::string home = fuzzing::ScratchPath("home");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        const std::string folder = fuzzing::ScratchPath("data");
        return platform::CreateFolders((folder + "/TempData").c_str()) &&
               platform::SettingsStore::ForKey("Tessarin-Mentri")
                   .WriteString("Setup", "DataFolder", folder.c_str());
    }();
    if (!ready) return 0;
    CWorkBench bench;
    bench.SaveUndo();
    if (!fuzzing::WriteScratch(CWorkBench::UndoFilePath(0).str(), data, size)) return 0;
    bench.Undo();
    const std::vector<BYTE> stored = fuzzing::Stored([&](CArchive& ar) { bench.Write(ar); });
    CMemFile file{std::vector<BYTE>(stored)};
    CArchive ar(&file, CArchive::load);
    CWorkBench again;
    try {
        again.Read(ar, false);
    } catch (CException* e) {
        e->Delete();
        fuzzing::Require(false, "a stored bench is not read back");
    }
    for (int n = 0; n < 3; ++n) std::remove(CWorkBench::UndoFilePath(n));
    return 0;
}
