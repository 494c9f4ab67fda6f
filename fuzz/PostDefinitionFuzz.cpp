// A post definition (".pst"): whatever variables it gives, every word the
// post writes with them is formatted safely. The same bytes also stand for a
// prolog or epilog text, which the post copies into the program.
#include "fuzz/FuzzTarget.h"
#include "main/cam/GCodePost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::ScratchPath("input.pst");
    if (!fuzzing::WriteScratch(path, data, size)) return 0;
    CGCodePost post;
    post.WriteText(CString(std::string(reinterpret_cast<const char*>(data), size)));
    if (!post.LoadPostPath(path.c_str())) return 0;
    for (int v = 0; v < CGCodePost::kVariableCount; ++v)
        fuzzing::Require(CGCodePost::IsValidVariable(v, post.m_Vars[v]),
                         "a loaded variable would be used as an unchecked format");
    post.m_FeedRate = 100;
    post.m_PlungeRate = 50;
    post.WriteToolChange(3);
    post.WriteSpindleOn(12000);
    post.WriteRapid(1, 2, 3, 4);
    post.WriteFeed(5, 6, -1, 0);
    post.WriteFeedRate(5, 6, -2, 0);
    post.WriteComment("Em6(2)-2F");
    post.WriteSpindleOff();
    return 0;
}
