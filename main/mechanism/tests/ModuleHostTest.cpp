// The modules' host: the suite's safe file name for an object's name, and the default
// host that answers nothing until a frame installs its own.
#include <gtest/gtest.h>

#include "main/mechanism/ModuleHost.h"

namespace {

TEST(ModuleHost, SafeFileNameIsTheSuitesRule)
{
    for (const char* name : {"Spur 12/40", "../x", ""})
        EXPECT_EQ(tessarin::Host().SafeFileName(name), platform::SafeObjectFileName(name)) << name;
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
