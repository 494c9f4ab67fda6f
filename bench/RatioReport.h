#pragma once
// A main for benchmarks whose contenders run side by side in one run. Each
// benchmark is named "<case>/<contender>"; after the run every case prints
// each contender's time as a multiple of the case's reference contender. With
// --benchmark_repetitions the medians are compared. CPU time is compared: the
// machines these run on are shared, and wall time then counts the neighbours.
// Contenders that hand work to helper threads are compared by wall time, the
// time the user waits: their own thread's CPU time leaves the helpers out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

enum class Clock { cpu, wall };

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<std::string> references, Clock clock = Clock::cpu)
        : m_References(std::move(references)), m_Clock(clock)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name = r.run_name.str();
            const size_t cut = name.rfind('/');
            if (cut == std::string::npos) continue;
            Entry& e = m_Cases[name.substr(0, cut)][name.substr(cut + 1)];
            if (median || !e.median) {
                const double t =
                    m_Clock == Clock::wall ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
                e.seconds = t / benchmark::GetTimeUnitMultiplier(r.time_unit);
                e.median = median;
            }
            if (m_Order.empty() || m_Order.back() != name.substr(0, cut)) {
                bool seen = false;
                for (const std::string& c : m_Order) seen = seen || c == name.substr(0, cut);
                if (!seen) m_Order.push_back(name.substr(0, cut));
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nRatios (contender %s time / reference %s time):\n",
                    m_Clock == Clock::wall ? "wall" : "CPU",
                    m_Clock == Clock::wall ? "wall" : "CPU");
        for (const std::string& c : m_Order) {
            const auto& contenders = m_Cases[c];
            const Entry* ref = nullptr;
            std::string refName;
            for (const std::string& r : m_References) {
                auto it = contenders.find(r);
                if (it != contenders.end()) {
                    ref = &it->second;
                    refName = r;
                    break;
                }
            }
            if (!ref || !(ref->seconds > 0.0)) continue;
            for (const auto& [name, e] : contenders) {
                if (name == refName) continue;
                std::printf("  %-40s %-14s %8.3f ms  %-12s %8.3f ms  ratio %7.2fx\n", c.c_str(),
                            name.c_str(), e.seconds * 1e3, refName.c_str(), ref->seconds * 1e3,
                            e.seconds / ref->seconds);
            }
        }
        std::fflush(stdout);
    }

private:
    struct Entry {
        double seconds = 0.0;
        bool median = false;
    };
    std::vector<std::string> m_References;
    Clock m_Clock;
    std::map<std::string, std::map<std::string, Entry>> m_Cases;
    std::vector<std::string> m_Order;
};

// Runs every registered benchmark; references are the contender names that
// ratios are taken against, the first one a case has.
inline int RunWithRatios(int argc, char** argv, std::vector<std::string> references,
                         Clock clock = Clock::cpu)
{
    // Wall time counts the machine's moods: repeats of the contenders are
    // interleaved, so a slow spell weighs on both sides, unless the command
    // line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool asked = false;
    for (int i = 1; i < argc; ++i)
        asked = asked || std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    if (clock == Clock::wall && !asked) args.insert(args.begin() + 1, interleave.data());
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(references), clock);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
