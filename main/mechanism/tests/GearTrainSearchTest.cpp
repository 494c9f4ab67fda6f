/*
 * Tests the gear train search together with the factoring files it reads. The fixture builds the
 * three files, one for each number of pairs, in a sandboxed home folder that the whole suite
 * shares, and puts back a file that an earlier test left invalid. Some tests decode the files byte
 * by byte or damage them; others run a query and compare the outcome, the status text and the
 * listed trains with independently computed values. The last test formats a result by hand and
 * needs no files.
 */
#include "main/mechanism/GearTrainSearch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

namespace {

using tessarin::GearTrainOutcome;
using tessarin::GearTrainQuery;
using tessarin::GearTrainResult;

// One decoded 12-byte record: three 16-bit factors at bytes 0 to 5, two unused bytes, and the
// 32-bit product at bytes 8 to 11, low byte first.
struct FileRec {
    int t[3];
    long long product;
};

// Assembles the fields from single bytes, so the result does not depend on the host's byte order
// or struct padding. The cast to unsigned char matters: a byte such as 216 could otherwise be
// sign-extended and set all the higher bits of the field it is combined into.
FileRec RecordAt(const std::string& bytes, size_t i)
{
    auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[i * 12 + k]); };
    FileRec r;
    for (int c = 0; c < 3; ++c) r.t[c] = static_cast<short>(b(2 * c) | (b(2 * c + 1) << 8));
    r.product = static_cast<int32_t>(b(8) | (b(9) << 8) | (b(10) << 16) | (b(11) << 24));
    return r;
}

// The three files are built once for the suite in a sandboxed data folder.
class GearTrainSearch : public ::testing::Test {
protected:
    // The sandbox has to exist before the first build, because the default data folder lies below
    // the home folder it provides.
    static void SetUpTestSuite()
    {
        s_home = std::make_unique<platform::testing::SandboxHome>();
        for (int mode = 0; mode < 3; ++mode) ASSERT_TRUE(tessarin::BuildFactoringFile(mode));
    }
    static void TearDownTestSuite() { s_home.reset(); }
    // Runs before each test and rebuilds only what is no longer valid, for instance when a failed
    // assertion left the third file truncated. Rebuilding everything each time would write over a
    // million records per test.
    void SetUp() override
    {
        for (int mode = 0; mode < 3; ++mode)
            if (!tessarin::FactoringFileValid(mode))
                ASSERT_TRUE(tessarin::BuildFactoringFile(mode));
    }
    // Static because the suite-level hooks have no fixture object; it keeps the sandbox alive from
    // the first test to the last.
    static std::unique_ptr<platform::testing::SandboxHome> s_home;
};
std::unique_ptr<platform::testing::SandboxHome> GearTrainSearch::s_home;

TEST_F(GearTrainSearch, FilesHaveTheLayoutSizesAndOrder)
{
    // Record counts are the unordered choices with repetition: 297 values from 4 to 300, then 297
    // * 298 / 2 = 44253 pairs, and for the 195 values from 6 to 200, 195 * 196 * 197 / 6 = 1254890
    // triples.
    const long long want[] = {297, 44253, 1254890};
    const int lo[] = {4, 4, 6}, hi[] = {300, 300, 200};
    for (int mode = 0; mode < 3; ++mode) {
        std::string bytes;
        const CString path = tessarin::FactoringFilePath(mode);
        EXPECT_EQ(platform::FolderOf(path),
                  platform::JoinPath(platform::HomeFolder(), "TessarinData"));
        ASSERT_TRUE(platform::ReadWholeFile(path.GetString(), bytes));
        ASSERT_EQ(static_cast<long long>(bytes.size()), want[mode] * 12);
        long long last = 0;
        for (size_t i = 0; i < bytes.size() / 12; ++i) {
            const FileRec r = RecordAt(bytes, i);
            long long p = 1;
            for (int c = 0; c <= mode; ++c) {
                ASSERT_GE(r.t[c], lo[mode]);
                ASSERT_LE(r.t[c], hi[mode]);
                // Ascending factors mean that each combination is stored once: 4 x 16 appears, 16
                // x 4 does not.
                if (c > 0) ASSERT_LE(r.t[c - 1], r.t[c]) << "record " << i;
                p *= r.t[c];
            }
            ASSERT_EQ(r.product, p) << "record " << i;
            // Products may repeat but not fall: 4 x 16 and 8 x 8 are neighbouring records with
            // product 64.
            ASSERT_GE(r.product, last) << "record " << i;
            last = r.product;
        }
    }
    // Golden bytes: the first single is 4, the first pair 4 x 4 = 16, the
    // first triple 6 x 6 x 6 = 216; unused fields are zero.
    const auto one = tessarin::MakeFactoringBytes(0);
    const unsigned char first1[12] = {4, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(one.data(), first1, 12));
    const auto three = tessarin::MakeFactoringBytes(2);
    const unsigned char first3[12] = {6, 0, 6, 0, 6, 0, 0, 0, 216, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(three.data(), first3, 12));
    // The last triple gives 200 * 200 * 200 = 8000000 = 0x7A1200, stored low byte first. It uses
    // three bytes of the product and so checks the byte order, which the small products above
    // cannot.
    const unsigned char last3[12] = {200, 0, 200, 0, 200, 0, 0, 0, 0x00, 0x12, 0x7A, 0x00};
    EXPECT_EQ(0, std::memcmp(three.data() + three.size() - 12, last3, 12));
}

TEST_F(GearTrainSearch, FilesGoToTheConfiguredDataFolderWithoutLeftovers)
{
    const CString folder = s_home->File("elsewhere/data");
    platform::SettingsStore& store = platform::SettingsStore::ForKey("Tessarin-Mentri");
    // The setting redirects the files away from the default folder. It is shared with the other
    // tests, so it is deleted at the end; otherwise they would look for their files in the folder
    // named here.
    ASSERT_TRUE(store.WriteString("Setup", "DataFolder", folder));
    EXPECT_TRUE(tessarin::BuildFactoringFile(0));
    EXPECT_TRUE(platform::FileExists(platform::JoinPath(folder, "gprimes1.bin")));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.GetString())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);  // no temporary file is left beside it
    // A data folder that cannot be made: the build says so.
    ASSERT_TRUE(platform::WriteWholeFileAtomic(s_home->File("plainfile").GetString(), "x"));
    // The parent of this path is a regular file, so no folder can be created below it. The build
    // has to report failure, and the validity check has to agree.
    ASSERT_TRUE(store.WriteString("Setup", "DataFolder", s_home->File("plainfile/sub")));
    EXPECT_FALSE(tessarin::BuildFactoringFile(0));
    EXPECT_FALSE(tessarin::FactoringFileValid(0));
    ASSERT_TRUE(store.DeleteEntry("Setup", "DataFolder"));
}

// Builds a query from the values that vary between tests; everything else keeps its default, and a
// test that needs another input rotation or list cap sets it afterwards.
GearTrainQuery Query(double ratio, int mode, double tol, int lo = 10, int hi = 96)
{
    GearTrainQuery q;
    q.desiredRatio = ratio;
    q.pairMode = mode;
    q.tolerance = tol;
    q.minTeeth = lo;
    q.maxTeeth = hi;
    return q;
}

TEST_F(GearTrainSearch, RatioTwoWithOnePairDoublesTheWheel)
{
    for (double input : {1.0, 0.0, -3.0}) {  // 0 or less counts as 1
        // A ratio above 1 is searched as its reciprocal, hence the inverted flag and r = 0.5. With
        // teeth limited to 10 to 96, a pinion b needs a wheel of 2 * b, so b runs from 10 to 48:
        // 39 trains.
        GearTrainQuery q = Query(2.0, 0, 1e-5);
        q.inputRotations = input;
        const auto res = tessarin::SearchGearTrain(q);
        ASSERT_EQ(res.outcome, GearTrainOutcome::Found);
        EXPECT_TRUE(res.inverted);
        EXPECT_DOUBLE_EQ(res.r, 0.5);
        ASSERT_EQ(res.results.size(), 39u);  // pinions 10 to 48
        for (const GearTrainResult& r : res.results) {
            EXPECT_EQ(r.A[0], 2 * r.B[0]);
            EXPECT_GE(r.B[0], 10);
            EXPECT_LE(r.A[0], 96);
        }
        EXPECT_EQ(res.status, CString("39 ratios found. Idle."));
    }
}

TEST_F(GearTrainSearch, MessagesOfTheOtherOutcomes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        GearTrainQuery q;
        GearTrainOutcome outcome;
        // With 90 to 96 teeth three pairs reach at most (96 / 90)^3, about 1.21, so 2.5 cannot be
        // found. Status texts are compared exactly, including the trailing space of the first.
        const char* status;
    } cases[] = {
        {Query(1.0, 2, 1e-5), GearTrainOutcome::NoGearsRequired, "No Gears required. Ratio:1:1 "},
        {Query(2.5, 2, 1e-9, 90, 96), GearTrainOutcome::NoneFound,
         "Search Failed.No such ratios exist."},
        {Query(nan, 1, 1e-5), GearTrainOutcome::NotFinite, "Ratio is not a number. Aborted"},
        {Query(1e308, 1, 1e-5), GearTrainOutcome::NotFinite, "Ratio is not a number. Aborted"},
    };
    cases[3].q.inputRotations = 1e-308;  // the quotient overflows
    for (const Case& c : cases) {
        const auto res = tessarin::SearchGearTrain(c.q);
        EXPECT_EQ(res.outcome, c.outcome) << c.status;
        EXPECT_EQ(res.status, CString(c.status));
        EXPECT_TRUE(res.results.empty());
    }
}

TEST_F(GearTrainSearch, MissingOrDamagedThirdFileAbortsOnlyThreePairSearches)
{
    const CString path = tessarin::FactoringFilePath(2);
    // The first round deletes the file, the second cuts it to 1000 whole records. The remaining
    // size is still a multiple of 12, so a check for broken records alone would accept it. Each
    // round ends with a rebuild, since the next one needs a complete file to damage.
    for (int damage = 0; damage < 2; ++damage) {
        if (damage == 0)
            ASSERT_EQ(std::remove(path.GetString()), 0);
        else
            ASSERT_EQ(truncate(path.GetString(), 12 * 1000), 0);
        const auto res = tessarin::SearchGearTrain(Query(0.3, 2, 1e-5));
        EXPECT_EQ(res.outcome, GearTrainOutcome::DataMissing);
        EXPECT_EQ(res.status, CString("Factoring data missing. Aborted"));
        EXPECT_EQ(res.message, CString("Factoring data missing. Aborted"));
        EXPECT_EQ(tessarin::SearchGearTrain(Query(0.3, 1, 1e-5)).outcome, GearTrainOutcome::Found);
        ASSERT_TRUE(tessarin::BuildFactoringFile(2));
    }
}

// Every pair of records within the tolerance, counted independently of the
// walk: for each denominator the numerators near r * q, tested one by one.
size_t CountTwoPairs(double r, double e, int lo, int hi)
{
    // Equal products stay in the list as separate entries, because each stands for its own record.
    // For teeth 10 to 60, 200 is only 10 x 20, but 400 is 10 x 40, 16 x 25 and 20 x 20, which
    // makes three hits for the ratio 0.5.
    std::vector<int> products;
    for (int a = lo; a <= hi; ++a)
        for (int b = a; b <= hi; ++b) products.push_back(a * b);
    std::sort(products.begin(), products.end());
    size_t count = 0;
    for (int q : products) {
        // The window is one product wider on both sides than the tolerance asks, so rounding in q
        // * (r - e) cannot lose a candidate; the exact comparison below decides. For r = 0.5 and q
        // = 400 it spans about 199 to 201, and only 200 passes.
        const double from = q * (r - e) - 1.0;
        auto it = std::lower_bound(products.begin(), products.end(), from);
        for (; it != products.end() && *it <= q * (r + e) + 1.0; ++it)
            if (std::fabs(r - static_cast<double>(*it) / q) < e) ++count;
    }
    return count;
}

// A hit used to move the walk on, skipping the other records of the same
// product and the further numerators within the tolerance: such searches
// reported "no such ratios" for ratios that exist.
TEST_F(GearTrainSearch, FindsEveryRecordPairWithinTheTolerance)
{
    struct Case {
        double ratio, tol;
        int lo, hi;
    } cases[] = {
        {0.318309886, 1e-7, 6, 200},  // 1/pi, two pairs
        {0.5, 1e-9, 10, 60},          // many records of equal product
        {0.787401575, 1e-4, 20, 70},  // 100/127
    };
    for (const Case& c : cases) {
        const auto res = tessarin::SearchGearTrain(Query(c.ratio, 1, c.tol, c.lo, c.hi));
        const size_t want = CountTwoPairs(c.ratio, c.tol, c.lo, c.hi);
        // Guards against a comparison of 0 with 0, which would pass without testing the search.
        ASSERT_GT(want, 0u);
        EXPECT_EQ(res.results.size(), want) << c.ratio;
        // The error is signed, so the list runs from the most negative to the most positive, not
        // from the best train to the worst.
        for (size_t i = 1; i < res.results.size(); ++i)
            EXPECT_LE(res.results[i - 1].error, res.results[i].error);
    }
}

TEST_F(GearTrainSearch, ThreePairCountsRealiseTheRatioAndMeshInOrder)
{
    for (double ratio : {0.083333333, 27.3}) {
        const auto res = tessarin::SearchGearTrain(Query(ratio, 2, 1e-6, 10, 96));
        ASSERT_EQ(res.outcome, GearTrainOutcome::Found) << ratio;
        for (const GearTrainResult& r : res.results) {
            const double a = double(r.A[0]) * r.A[1] * r.A[2];
            const double b = double(r.B[0]) * r.B[1] * r.B[2];
            // A are the drivers; the error is the train's against the ratio asked.
            EXPECT_NEAR(ratio - a / b, r.error, 1e-12);
            EXPECT_LT(std::fabs(r.error), 1e-6);
            // In a train searched directly, the middle driver is the largest of the three and the
            // middle driven gear the smallest.
            if (!res.inverted) {
                EXPECT_LE(r.A[0], r.A[1]);
                EXPECT_GE(r.A[1], r.A[2]);
                EXPECT_GE(r.B[0], r.B[1]);
                EXPECT_LE(r.B[1], r.B[2]);
            } else {
                // Searching the reciprocal swaps drivers and driven gears, so here the drivers
                // follow the order that the driven gears have above: smallest in the middle.
                EXPECT_GE(r.A[0], r.A[1]);
                EXPECT_LE(r.A[1], r.A[2]);
            }
        }
    }
}

// Asked 3.14159 with a maximum error of .00001, trains about 1e-4 off the
// ratio were listed with an error of -0.00000998: the error was measured
// against the searched 1/R. The list now holds only trains within the
// tolerance of the ratio asked, and shows their error against it.
TEST_F(GearTrainSearch, ErrorIsTheTrainsAgainstTheRatioAsked)
{
    for (int mode : {0, 1, 2}) {
        // A deviation in 1/R grows by about R * R when turned back into R. For 3.14159 that factor
        // is 9.87, so 1e-5 on the reciprocal would allow nearly 1e-4 on the ratio asked.
        const auto res = tessarin::SearchGearTrain(Query(3.14159, mode, 1e-5, 10, 96));
        ASSERT_TRUE(res.inverted);
        for (const GearTrainResult& r : res.results) {
            double a = 1, b = 1;
            for (int c = 0; c <= mode; ++c) {
                a *= r.A[c];
                b *= r.B[c];
            }
            EXPECT_NEAR(3.14159 - a / b, r.error, 1e-12) << mode;
            EXPECT_LT(std::fabs(3.14159 - a / b), 1e-5)
                << mode << ": " << tessarin::GearTrainCellText(r, 1, mode).GetString();
        }
        // One or two pairs may find nothing this close, and the loop then checks nothing; only
        // three pairs are required to deliver a train.
        if (mode == 2) EXPECT_FALSE(res.results.empty()) << "three pairs reach it";
    }
}

TEST_F(GearTrainSearch, WideTolerancesStopAtTheListCap)
{
    GearTrainQuery q = Query(0.3, 2, 1e-3, 6, 200);
    // The tolerance and tooth range admit far more trains than this cap, so the search has to stop
    // at exactly 5000 and say so in both the flag and the status.
    q.maxResults = 5000;
    const auto res = tessarin::SearchGearTrain(q);
    EXPECT_TRUE(res.capped);
    EXPECT_EQ(res.results.size(), 5000u);
    EXPECT_EQ(res.status, CString("5000 ratios found, list full: search stopped. Idle."));
}

TEST(GearTrainCellText, FormatsByPairMode)
{
    // All three pairs are filled in, so the pair mode alone decides how many are printed. Column 0
    // is the error rounded to eight decimals, -0.000000126 becoming -0.00000013, column 1 holds
    // the teeth, and column 2 is empty. The uneven spacing is part of the expected text.
    GearTrainResult r;
    r.A[0] = 40, r.A[1] = 32, r.A[2] = 60;
    r.B[0] = 20, r.B[1] = 16, r.B[2] = 12;
    r.error = -1.26e-7;
    EXPECT_EQ(tessarin::GearTrainCellText(r, 0, 0), CString("-0.00000013"));
    EXPECT_EQ(tessarin::GearTrainCellText(r, 1, 0), CString("40  / 20"));
    EXPECT_EQ(tessarin::GearTrainCellText(r, 1, 1), CString("40 32 / 20 16"));
    EXPECT_EQ(tessarin::GearTrainCellText(r, 1, 2), CString("40  32 60 / 20 16 12"));
    EXPECT_EQ(tessarin::GearTrainCellText(r, 2, 2), CString(""));
}

}  // namespace
