// Every document test works in a folder of its own: the document clears its
// TempData folder, which must never be the user's.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "companion/document/PlumoServices.h"
#include "platform/testing/TempDir.h"

namespace {

class WorkFolderEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        m_dir = std::make_unique<platform::testing::TempDir>();
        g_PlumoWorkFolder = CString(m_dir->path() + "/Zarn");
        std::filesystem::create_directories(m_dir->path() + "/Zarn");
    }
    void TearDown() override { m_dir.reset(); }

private:
    std::unique_ptr<platform::testing::TempDir> m_dir;
};

const testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new WorkFolderEnvironment);

}  // namespace
