// The desktop registration of the .tth file type: the installer writes the
// entry, the MIME package and the icon under the user's data folder, and the
// desktop's own tools then take a saved project for ours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "main/app/TessarinMentriDoc.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

using platform::testing::RunCapture;
namespace fs = std::filesystem;

// Four parent steps lead from <root>/main/app/tests/data through tests, app and main to <root>.
// With TESSARIN_TEST_DATA unset, "." has an empty parent, so the script path below becomes
// relative to the working folder.
fs::path SourceRoot()
{
    const char* data = std::getenv("TESSARIN_TEST_DATA");  // <root>/main/app/tests/data
    return fs::path(data ? data : ".").parent_path().parent_path().parent_path().parent_path();
}

// The queried tools end their answer with a line break, which would make an exact comparison fail.
std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

TEST(DesktopEntry, InstalledTypeOpensSavedProjectsWithUs)
{
    platform::testing::SandboxHome sandbox;
    const std::string root = sandbox.Path().GetString();
    // Both variables must be set before the install script runs, because the paths checked below
    // expect its output under root/data.
    platform::testing::ScopedEnv data("XDG_DATA_HOME", root + "/data");
    platform::testing::ScopedEnv config("XDG_CONFIG_HOME", root + "/config");
    const std::string exe = std::string(std::getenv("TESSARIN_BIN_DIR")) + "/Tessarin2";
    std::string out;
    // An ASSERT, since every later step reads what the script installed.
    ASSERT_EQ(
        RunCapture({"bash", (SourceRoot() / "scripts/install-desktop.sh").string(), exe}, out), 0)
        << out;

    const std::string entry = root + "/data/applications/Tessarin2.desktop";
    out.clear();
    EXPECT_EQ(RunCapture({"desktop-file-validate", entry}, out), 0) << out;
    // The validator can print warnings and still exit with 0, so its output has to be empty as
    // well.
    EXPECT_EQ(out, "");
    std::ifstream in(entry);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("MimeType=application/x-tessarin2-project;"), std::string::npos);
    // The entry must hold the resolved absolute path, so links or ".." in TESSARIN_BIN_DIR are
    // resolved before comparing.
    EXPECT_NE(text.find("Exec=" + fs::weakly_canonical(exe).string() + " %f"), std::string::npos);
    out.clear();
    // Rendering to a PNG proves that the installed icon is a readable SVG, not just that a file
    // exists.
    EXPECT_EQ(RunCapture({"rsvg-convert", "-o", root + "/icon.png",
                          root + "/data/icons/hicolor/scalable/apps/tessarin2.svg"},
                         out),
              0)
        << out;

    // By name and, without the extension, by the signature at its start.
    for (const char* name : {"Clock.tth", "Clock copy"}) {
        SCOPED_TRACE(name);
        CTessarinMentriDoc doc;
        doc.OnNewDocument();
        const std::string path = root + "/" + name;
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
        out.clear();
        EXPECT_EQ(RunCapture({"xdg-mime", "query", "filetype", path}, out), 0) << out;
        EXPECT_EQ(Trimmed(out), "application/x-tessarin2-project");
    }
    // Recognising the type is not enough to open it: the desktop must also name our entry as its
    // default handler.
    out.clear();
    EXPECT_EQ(RunCapture({"xdg-mime", "query", "default", "application/x-tessarin2-project"}, out),
              0);
    EXPECT_EQ(Trimmed(out), "Tessarin2.desktop");
}

}  // namespace
