// Profile toolpaths and G-code posting: an outside path with tabs round a
// 200-tooth gear beside Clipper's bare offset of the same outline, and the
// 3-axis job of 50 items with four paths each beside writing the same bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "main/cam/BenchItem.h"
#include "main/cam/CutPath.h"
#include "main/cam/GCodePost.h"
#include "platform/core/File.h"
#include "platform/core/Prompt.h"

namespace {

// A gear-like outline: 200 teeth of 8 points on a 100 mm pitch radius.
CArray<GLPoint> GearOutline()
{
    CArray<GLPoint> o;
    const int teeth = 200, per = 8;
    for (int i = 0; i < teeth * per; ++i) {
        const double a = 2 * M_PI * i / (teeth * per);
        // Within a tooth, points 0 to 3 lie at radius 102 and points 4 to 7 at 98, so the 1600
        // points step in and out once per tooth.
        const double r = 100 + ((i % per) < per / 2 ? 2.0 : -2.0);
        o.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0, 0));
    }
    return o;
}

// Both the offset benchmark and the posting job cut with these values; only the tool number is
// changed afterwards by the job.
void Settings(CCutPath& p)
{
    CutPathSettings& s = p.m_Settings;
    s.m_ToolNumber = 1;
    s.m_Tabs = 4;
    s.m_TabLength = 8;
    s.m_TabHeight = 2;
    s.m_FeedRate = 500;
    s.m_PlungeRate = 100;
    s.m_Spindle = 12000;
    s.m_DepthPerPass = 1;
    s.m_ToolDiameter = 3;
    s.m_Depth = 5;
    s.m_SafeZ = 10;
}

void BM_ClipperOffsetOnly(benchmark::State& state)
{
    CArray<GLPoint> outline = GearOutline();
    ClipperLib::Path path;
    // Clipper works on integers, so coordinates are scaled by 16384 and truncated: 102 becomes
    // 1671168. This is done once, outside the timed loop, to leave the bare offset as the only
    // work measured.
    for (int i = 0; i < outline.GetSize(); ++i)
        path.emplace_back(static_cast<ClipperLib::cInt>(outline[i].x * 16384),
                          static_cast<ClipperLib::cInt>(outline[i].y * 16384));
    for (auto _ : state) {
        // A new offsetter for each iteration, because AddPath adds to the paths it already holds.
        ClipperLib::ClipperOffset offset(2.0, 0.25);
        offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths result;
        // The distance is half the tool diameter of 3 from Settings, in the same scale as the
        // points: 24576 units. Change the two together, or the comparison is no longer of the same
        // offset.
        offset.Execute(result, 1.5 * 16384);
        benchmark::DoNotOptimize(result.data());
    }
}
BENCHMARK(BM_ClipperOffsetOnly)->Unit(benchmark::kMillisecond);

void BM_MakeOffsetPathWithTabs(benchmark::State& state)
{
    CArray<GLPoint> outline = GearOutline();
    for (auto _ : state) {
        // Each iteration starts from a new path, so no run finds the result of the one before;
        // filling in the settings is part of the measured time.
        CCutPath p;
        Settings(p);
        benchmark::DoNotOptimize(p.MakeOffsetPath(outline, true));
    }
}
BENCHMARK(BM_MakeOffsetPathWithTabs)->Unit(benchmark::kMillisecond);

// Answers every Save-As with the benchmark's file.
class BenchPrompts : public platform::PromptService {
public:
    explicit BenchPrompts(std::string path) : m_path(std::move(path)) {}
    int Message(const CString&, const CString&, UINT type) override
    {
        // Messages get their default answer at once, so a posting run never waits for a user.
        return platform::DefaultAnswer(type);
    }
    bool ChooseFile(platform::FileChoice& c) override
    {
        c.path = m_path.c_str();
        return true;
    }
    bool ChooseFolder(const CString&, CString&) override { return false; }
    bool ChooseColor(COLORREF&) override { return false; }

private:
    std::string m_path;
};

std::string OutputPath()
{
    return (std::filesystem::temp_directory_path() / "tessarin-cam-post-bench.tap").string();
}

// Owns the items and deletes them at the end of its scope, so the array passed to the post must
// not be used after that.
struct Bench50 {
    Bench50()
    {
        CArray<GLPoint> square;
        for (const auto& xy : {std::pair{0, 0}, {20, 0}, {20, 20}, {0, 20}})
            square.Add(GLPoint(xy.first, xy.second, 0, 0));
        for (int i = 0; i < 50; ++i) {
            auto* item = new CBenchItem;
            item->m_ObjectName.Format("Part%d", i);
            // Ten items to a row, 30 apart. The row comes from integer division: item 37 stands at
            // (210, 90), turned by 3.7.
            item->m_Position = GLPoint(30.0 * (i % 10), 30.0 * (i / 10), 0, 0);
            item->m_Angle = 0.1 * i;
            for (int k = 0; k < 4; ++k) {
                auto* p = new CCutPath;
                Settings(*p);
                // Paths 0 and 2 take tool 1 with the flag true, paths 1 and 3 tool 2 with it
                // false, so every item needs both tools.
                p->m_Settings.m_ToolNumber = 1 + k % 2;
                p->MakeOffsetPath(square, k % 2 == 0);
                item->m_Paths.Add(p);
            }
            items.Add(item);
        }
    }
    ~Bench50()
    {
        for (int i = 0; i < items.GetSize(); ++i) delete items[i];
    }
    CArray<CBenchItem*> items;
};

void BM_Post3AxisJob(benchmark::State& state)
{
    Bench50 bench;
    BenchPrompts prompts(OutputPath());
    platform::PromptService* old = platform::SetPromptService(&prompts);
    CGCodePost post;
    for (auto _ : state) benchmark::DoNotOptimize(post.Post3AxisJob(bench.items));
    std::string bytes;
    // The file is read back after the loop only to learn its size. Every iteration posts the same
    // items to the same path, so the last file stands for them all.
    platform::ReadWholeFile(OutputPath().c_str(), bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    // The service is a pointer to a local, so the old one has to be back before prompts goes out
    // of scope.
    platform::SetPromptService(old);
}
BENCHMARK(BM_Post3AxisJob)->Unit(benchmark::kMillisecond);

// The floor for the job: its bytes written atomically once they exist.
void BM_WriteSameBytes(benchmark::State& state)
{
    std::string bytes;
    {
        // One untimed posting produces the bytes. The items and the prompt service are gone again
        // before the timed loop, which then only writes.
        Bench50 bench;
        BenchPrompts prompts(OutputPath());
        platform::PromptService* old = platform::SetPromptService(&prompts);
        CGCodePost().Post3AxisJob(bench.items);
        platform::SetPromptService(old);
        platform::ReadWholeFile(OutputPath().c_str(), bytes);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::WriteWholeFileAtomic(OutputPath().c_str(), bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
