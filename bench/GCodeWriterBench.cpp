// The post processor's two job writers beside the floor of their format: the
// same words formatted with snprintf into one buffer and written atomically.
// The 3-axis job grows over three sizes (up to 1.7 million moves, some 40 MB);
// the 4th-axis job is the size a 200-tooth gear's passes give.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/RatioReport.h"
#include "main/cam/BenchItem.h"
#include "main/cam/CutPath.h"
#include "main/cam/GCodePost.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/WorkBench4.h"
#include "platform/core/File.h"
#include "platform/core/Prompt.h"

namespace {

// Answers every Save-As with the benchmark's file.
class BenchPrompts : public platform::PromptService {
public:
    explicit BenchPrompts(std::string path) : m_path(std::move(path)) {}
    int Message(const CString&, const CString&, UINT type) override
    {
        // Answers at once with the default for the box type, so a message from the writer can't
        // stop the run to wait for a user.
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
    // The writers, the floor and the clean-up in main share this one path, so each run overwrites
    // the file of the one before.
    return (std::filesystem::temp_directory_path() / "tessarin-gcode-writer-bench.tap").string();
}

// Items of wavy rings cut in passes: plunge, feeds round the ring, rapid out.
struct Job3 {
    explicit Job3(int moves)
    {
        // Paths hold 2000 moves each and go four to an item, with the remainder in the last: 20000
        // moves give 10 paths in 3 items of 4, 4 and 2. A request below 2000 still gets one path.
        const int perPath = 2000, paths = std::max(1, moves / perPath);
        for (int i = 0; i < (paths + 3) / 4; ++i) {
            auto* item = new CBenchItem;
            item->m_ObjectName.Format("Part%d", i);
            // Items stand ten to a row, 30 apart: item 13 lies at (90, 30).
            item->m_Position = GLPoint(30.0 * (i % 10), 30.0 * (i / 10), 0, 0);
            item->m_Angle = 0.01 * i;
            for (int k = 0; k < 4 && i * 4 + k < paths; ++k) {
                auto* p = new CCutPath;
                CutPathSettings& s = p->m_Settings;
                s.m_ToolNumber = 1 + k % 2;
                s.m_FeedRate = 500;
                s.m_PlungeRate = 100;
                s.m_Spindle = 12000;
                for (int m = 0; m < perPath; ++m) {
                    CutPoint c;
                    // Dividing by perPath - 2 closes the ring at point 1998, the last feed, which
                    // leaves point 1999 free for the move out at height 5.
                    const double a = 2 * M_PI * m / (perPath - 2);
                    const double r = 10 + 0.3 * std::sin(17 * a) + k;
                    c.m_Kind = m == 0 ? 0 : (m + 1 == perPath ? 1 : 2);
                    // Each third point of the ring lies at -1.5 and the others at -1.0, so the
                    // height keeps changing along the feeds.
                    c.m_Position = GLPoint(r * std::cos(a), r * std::sin(a),
                                           m + 1 == perPath ? 5.0 : -1.0 - 0.5 * (m % 3 == 0), 0);
                    p->m_Points.Add(c);
                }
                item->m_Paths.Add(p);
            }
            items.Add(item);
        }
    }
    ~Job3()
    {
        // The array holds bare pointers, so the items made in the constructor are deleted here.
        for (int i = 0; i < items.GetSize(); ++i) delete items[i];
    }
    CArray<CBenchItem*> items;
};

// Root clearing over 200 teeth with one end mill, 81 moves a tooth.
struct Job4 {
    Job4()
    {
        CTool t;
        t.m_Name = "Mill 1";
        t.m_ToolNumber = 1;
        t.m_Diameter = 1.0;
        t.m_FeedRate = 300;
        t.m_PlungeRate = 100;
        t.m_SpindleSpeed = 9000;
        // The tool table is global and the library may call a benchmark function several times, so
        // it is emptied first; otherwise each new job would add the same tool again.
        g_ToolTable.RemoveAll();
        g_ToolTable.Add(t);
        for (CTool& o : bench.m_OpTools) o = t;
        // Filed under the same kRooting index that the moves below carry in m_Aux.
        bench.m_PassLists[CWorkBench4::kRooting].Add(GLPoint(0, 0, 0, 0));
        for (int tooth = 0; tooth < 200; ++tooth) {
            const double a = 2 * M_PI * tooth / 200;
            for (int m = 0; m < 81; ++m) {
                CToothPassMove mv;
                mv.m_Kind = m == 0 ? 0 : (m == 80 ? 1 : 2);
                // Move m runs along x from -5 to 5 in steps of 0.125, and the fourth coordinate
                // holds the tooth's angle, a quarter turn for tooth 50. The 200 teeth of 81 moves
                // make the 16200 in the benchmark's name.
                mv.m_Position = GLPoint(-5 + 0.125 * m, 0.01 * (m % 7), m == 80 ? 10 : 48.5, a);
                mv.m_Aux = GLPoint(CWorkBench4::kRooting, 0, 0, 0);
                bench.m_JobPath.Add(mv);
            }
        }
    }
    CWorkBench4 bench;
};

// The file's numbers and the text between them, to be formatted again.
struct Words {
    std::vector<std::string> text;  // text[i] before number i; one more at the end
    std::vector<double> values;
    std::vector<int> decimals;

    // Splits the file into fixed text and decimal numbers. From "G1 X-12.500" it takes the text
    // "G1 X", the value -12.5 and 3 decimals; the 1 of G1 has no decimal point and stays text.
    explicit Words(const std::string& bytes)
    {
        std::string run;
        size_t i = 0;
        while (i < bytes.size()) {
            size_t j = i;
            if (bytes[j] == '-') ++j;
            const size_t digits = j;
            while (j < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[j]))) ++j;
            // A number counts only with digits on both sides of the point and a letter right
            // before it. When the test fails, one character goes to the text and the scan moves on
            // by one; the later digits of a rejected number then follow a digit, not a letter, so
            // they can't be picked up halfway.
            if (j > digits && j + 1 < bytes.size() && bytes[j] == '.' &&
                std::isdigit(static_cast<unsigned char>(bytes[j + 1])) && i > 0 &&
                std::isalpha(static_cast<unsigned char>(bytes[i - 1]))) {
                size_t k = j + 1;
                while (k < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[k]))) ++k;
                text.push_back(run);
                run.clear();
                values.push_back(std::strtod(bytes.c_str() + i, nullptr));
                decimals.push_back(static_cast<int>(k - j - 1));
                i = k;
                continue;
            }
            run += bytes[i++];
        }
        // Pushed even when empty, so text is one longer than values and Format can call
        // text.back() on a file without numbers too.
        text.push_back(run);
    }
    std::string Format() const
    {
        std::string out;
        char buf[64];
        for (size_t i = 0; i < values.size(); ++i) {
            out += text[i];
            // The stored count of decimals brings back trailing zeros: -12.5 with 3 decimals is
            // written as -12.500, as it stood in the file.
            const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals[i], values[i]);
            out.append(buf, static_cast<size_t>(n));
        }
        out += text.back();
        return out;
    }
};

// Times the whole writer, file output included. The size is read once after the loop and
// multiplied by the iterations, which holds because each iteration posts the same job.
template <class Post>
void PostBench(benchmark::State& state, Post post)
{
    BenchPrompts prompts(OutputPath());
    platform::PromptService* old = platform::SetPromptService(&prompts);
    for (auto _ : state)
        if (!post()) state.SkipWithError("post failed");
    std::string bytes;
    platform::ReadWholeFile(OutputPath().c_str(), bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    // The old service goes back before prompts is destroyed, so the global pointer doesn't outlive
    // the object it points to.
    platform::SetPromptService(old);
}

// Posts the job once, untimed, to get the bytes, then times formatting and writing them again.
// Format is called inside the loop so that the cost of snprintf is part of the floor.
template <class Post>
void FloorBench(benchmark::State& state, Post post)
{
    std::string bytes;
    {
        BenchPrompts prompts(OutputPath());
        platform::PromptService* old = platform::SetPromptService(&prompts);
        post();
        platform::SetPromptService(old);
        platform::ReadWholeFile(OutputPath().c_str(), bytes);
    }
    const Words words(bytes);
    // The comparison with the writer is fair only if both produce the same bytes, so a rebuild
    // that differs in one character is reported as an error.
    if (words.Format() != bytes) state.SkipWithError("the floor does not rebuild the file");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            platform::WriteWholeFileAtomic(OutputPath().c_str(), words.Format()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_Post3(benchmark::State& state, int moves)
{
    Job3 job(moves);
    CGCodePost post;
    PostBench(state, [&] { return post.Post3AxisJob(job.items); });
    // The requested number is also the true one, because the sizes given in main are multiples of
    // the 2000 moves in a path.
    state.counters["moves"] = moves;
}

void BM_Floor3(benchmark::State& state, int moves)
{
    Job3 job(moves);
    CGCodePost post;
    FloorBench(state, [&] { return post.Post3AxisJob(job.items); });
}

void BM_Post4(benchmark::State& state)
{
    Job4 job;
    CGCodePost post;
    PostBench(state, [&] { return post.Post4thAxisJob(job.bench); });
    state.counters["moves"] = job.bench.m_JobPath.GetSize();
}

void BM_Floor4(benchmark::State& state)
{
    Job4 job;
    CGCodePost post;
    FloorBench(state, [&] { return post.Post4thAxisJob(job.bench); });
}

}  // namespace

int main(int argc, char** argv)
{
    // Each size is registered twice under one prefix, and the part after the slash tells the
    // writer from its floor; "snprintf" is the part handed to RunWithRatios.
    for (int moves : {20000, 200000, 1710000}) {
        const std::string name = "Post3Axis" + std::to_string(moves) + "Moves";
        benchmark::RegisterBenchmark((name + "/post").c_str(), BM_Post3, moves)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/snprintf").c_str(), BM_Floor3, moves)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Post4thAxis16200Moves/post", BM_Post4)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Post4thAxis16200Moves/snprintf", BM_Floor4)
        ->Unit(benchmark::kMillisecond);
    // The result is kept so that the output file can be removed before returning it.
    const int rc = bench::RunWithRatios(argc, argv, {"snprintf"});
    std::filesystem::remove(OutputPath());
    return rc;
}
