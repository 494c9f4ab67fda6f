// zarn's gear commands against Tessarin's own side of the link, run as a
// second process over a database of a wheel at (100, 50) and a pinion.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "companion/document/CadContour.h"
#include "companion/document/PlumoCommands.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/tests/DocumentFixture.h"
#include "companion/document/tests/ScriptedPeer.h"
#include "platform/core/Prompt.h"
#include "platform/ui/WinMessages.h"

extern char** environ;

namespace {

using Groups = std::vector<std::vector<GLPoint>>;

// The peer program with a pipe on its input: closing it ends the program.
class PeerProcess {
public:
    PeerProcess()
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>(ZARN_LINK_PEER), nullptr};
        if (posix_spawn(&m_pid, ZARN_LINK_PEER, &actions, nullptr, argv, environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        m_input = in[1];
        m_output = out[0];
    }
    ~PeerProcess()
    {
        if (m_pid > 0 && Stop() < 0) kill(m_pid, SIGKILL);
        if (m_output >= 0) close(m_output);
    }
    // The first line it writes once its link is open.
    std::string ReadLine()
    {
        std::string line;
        char c;
        while (read(m_output, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Closes its input and waits: its exit status, or -1.
    int Stop()
    {
        if (m_input >= 0) close(m_input);
        m_input = -1;
        int status = 0;
        if (m_pid <= 0 || waitpid(m_pid, &status, 0) != m_pid) return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

class ZarnWithTessarin : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(CPlumoDoc::TempDataFolder().GetString());
        doc = std::make_unique<CPlumoDoc>();
        GetPlumoDialogs().GearName = [this](const std::vector<CString>& names, int& sel) {
            shownNames = names;
            sel = pick;
            return true;
        };
    }
    void TearDown() override
    {
        GetPlumoDialogs().GearName = nullptr;
        doc.reset();
    }
    int Enabled(UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(doc.get(), FALSE);
        return ui.m_enabled;
    }
    void Run(UINT id) { doc->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
    // The contours' element start points, contour by contour.
    Groups Drawn()
    {
        Groups out;
        for (int i = 0; i < doc->m_Drawing.GetContourCount(); ++i) {
            const VCadContour* c = doc->m_Drawing.GetContour(i);
            out.emplace_back();
            for (int k = 0; k < c->GetCount(); ++k)
                out.back().push_back(c->GetObject(k)->GetFirstPoint());
        }
        return out;
    }

    platform::ScriptedPrompts prompts;
    std::unique_ptr<CPlumoDoc> doc;
    std::vector<CString> shownNames;
    int pick = 0;
};

void ExpectGroups(const Groups& got, const Groups& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t g = 0; g < want.size(); ++g) {
        ASSERT_EQ(got[g].size(), want[g].size()) << g;
        for (std::size_t i = 0; i < want[g].size(); ++i) {
            EXPECT_EQ(got[g][i].x, want[g][i].x) << g << " " << i;
            EXPECT_EQ(got[g][i].y, want[g][i].y) << g << " " << i;
        }
    }
}

TEST_F(ZarnWithTessarin, GearsTravelBothWays)
{
    PeerProcess tessarin;
    ASSERT_EQ(tessarin.ReadLine(), "ready");
    ASSERT_TRUE(zarn_test::WaitFor([&] { return doc->m_SharedMem.m_bPeerAlive.load(); }));
    EXPECT_EQ(Enabled(ID_GET_GEAR), 1);

    // The wheel's outline and its hole, at the wheel's position; the closing
    // line of each starts the contour.
    Run(ID_GET_GEAR);
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(shownNames, (std::vector<CString>{"Wheel", CString(u"Ritzel \u00e4")}));
    ExpectGroups(Drawn(),
                 {{{100, 60}, {100, 50}, {110, 50}, {110, 60}}, {{103, 54}, {102, 52}, {104, 52}}});

    // A square ring becomes the wheel's new outline, read back by a fetch.
    doc->ClearDrawing();
    for (VCadContour* c : {zarn_test::Polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}}),
                           zarn_test::Polygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}})}) {
        doc->m_Drawing.AddContour(c, false);
        c->selection = 1;
    }
    Run(ID_REPLACE_GEAR);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kAccepted});
    const Groups sent = doc->m_SharedMem.m_Outlines;
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][1].x, 20.0) << "the enclosing square goes first";
    ASSERT_TRUE(doc->m_SharedMem.FetchOutline(0));
    ExpectGroups(doc->m_SharedMem.m_Outlines, sent);

    // An object the main program does not have: it refuses, and zarn says so.
    prompts.Clear();
    pick = 2;
    Run(ID_REPLACE_GEAR);
    EXPECT_EQ(prompts.Texts(), std::vector<CString>{CSharedMem::kRefused});

    EXPECT_EQ(tessarin.Stop(), 0);
    EXPECT_TRUE(zarn_test::WaitFor([&] { return !doc->m_SharedMem.m_bPeerAlive; }));
    EXPECT_EQ(Enabled(ID_GET_GEAR), 0);
}

}  // namespace
