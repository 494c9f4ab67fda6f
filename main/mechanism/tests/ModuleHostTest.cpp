// The modules' host: the safe file name for an object's name, and the default
// host that answers nothing until a frame installs its own.
#include <gtest/gtest.h>

#include "main/mechanism/ModuleHost.h"

namespace {

TEST(ModuleHost, SafeFileNameKeepsNamesInTheirFolderAndVisible)
{
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Spur", "Spur"},
        {"Spur 12/40", "Spur 12_40"},
        {"..\\..\\etc\\passwd", "_._.._etc_passwd"},
        {"../x", "_._x"},
        {".hidden", "_hidden"},
        {"a.b.stl", "a.b.stl"},
        {"tab\there\nline\x7f", "tab_here_line_"},
        {"", "Object"},
        {"Zahnrad \xC3\xBC", "Zahnrad \xC3\xBC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tessarin::SafeObjectFileName(c.name), CString(c.file)) << c.name;
        EXPECT_EQ(tessarin::Host().SafeFileName(c.name), CString(c.file)) << c.name;
    }
}

TEST(ModuleHost, InstallingReturnsThePreviousAndNullRestoresTheDefault)
{
    struct Mine : tessarin::ModuleHost {
        int DesignMode() override { return 1; }
    } mine;
    EXPECT_EQ(tessarin::SetModuleHost(&mine), nullptr);
    EXPECT_EQ(tessarin::Host().DesignMode(), 1);
    EXPECT_EQ(tessarin::SetModuleHost(nullptr), &mine);
    EXPECT_EQ(tessarin::Host().DesignMode(), 0);
    EXPECT_EQ(tessarin::Host().Database(), nullptr);
}

}  // namespace
