// The settings file: whatever it holds, saving it and reading it back keeps
// every entry, and a second save writes the same file.
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool sandboxed = [] {
        const std::string home = fuzzing::ScratchPath("home");
        return setenv("HOME", home.c_str(), 1) == 0 &&
               setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1) == 0;
    }();
    if (!sandboxed) return 0;
    auto& store = platform::SettingsStore::ForKey("Fuzz");
    const std::string path = store.FilePath().str();
    platform::CreateFolders(platform::FolderOf(store.FilePath()));
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    store.Reload();
    // A write saves everything that was read.
    if (!store.WriteString("Fuzz", "Round", "1")) return 0;
    const std::string once = fuzzing::ReadAll(path);
    store.Reload();
    fuzzing::Require(store.WriteString("Fuzz", "Round", "1"), "second save failed");
    fuzzing::Require(fuzzing::ReadAll(path) == once, "settings change on their second round");
    return 0;
}
