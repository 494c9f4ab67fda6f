/*
 * Finds wheel and pinion tooth counts whose ratio comes close to a wanted one. A factoring file
 * for each pair mode lists every combination of counts with its product, in ascending order of
 * product. BuildFactoringFile has to write that file before SearchGearTrain can map it and walk it
 * with two indices, one for each side of the ratio. The record layout, the count formula and the
 * sort order are shared between writer and reader, so they have to change together.
 */
#include "main/mechanism/GearTrainSearch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>

#include "main/mechanism/MemMapFile.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"

namespace tessarin {

namespace {

// Smallest and largest tooth count, both included, and how many counts a record holds. The largest
// product, 200 * 200 * 200 = 8,000,000, fits easily in 32 bits.
struct Range {
    int lo, hi, counts;
};

Range RangeOf(int pairMode)
{
    switch (pairMode) {
        case 0:
            return {4, 300, 1};
        case 1:
            return {4, 300, 2};
        default:
            return {6, 200, 3};
    }
}

struct Rec {
    short t[3];
    int32_t product;
};

// Bytes are written lowest first whatever the machine's own order, so 300 is stored as 2C 01 in
// hexadecimal.
void Put16(unsigned char* p, int v)
{
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

void Put32(unsigned char* p, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>((u >> (8 * k)) & 0xFF);
}

inline int Get16(const unsigned char* p)
{
    // Passing through 16 unsigned bits and then short brings a negative value back with its sign.
    return static_cast<short>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

inline int32_t Get32(const unsigned char* p)
{
    // Each byte is widened to unsigned before the shift, so the top byte cannot run into the sign
    // bit of an int.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}

// The file's counts reordered so the pairs mesh as the schematic lays them out.
void Reorder(GearTrainResult& r, int pairMode, bool inverted)
{
    auto swapIf = [](short& a, short& b, bool cond) {
        if (cond) std::swap(a, b);
    };
    if (pairMode == 1) {
        if (!inverted) {
            swapIf(r.A[0], r.A[1], r.A[0] > r.A[1]);
            swapIf(r.B[0], r.B[1], r.B[0] < r.B[1]);
        } else {
            swapIf(r.A[0], r.A[1], r.A[0] < r.A[1]);
            swapIf(r.B[0], r.B[1], r.B[0] > r.B[1]);
        }
    } else if (pairMode == 2) {
        if (!inverted) {
            // Two swaps are enough because the file's counts arrive in ascending order. For a
            // ratio below 1, A = 10 20 30 becomes 10 30 20 and B = 40 50 60 becomes 50 40 60. Only
            // the order changes, so the ratio stays the same.
            swapIf(r.A[1], r.A[2], r.A[1] < r.A[2]);
            swapIf(r.B[1], r.B[2], r.B[1] > r.B[2]);
            swapIf(r.A[0], r.A[1], r.A[0] > r.A[1]);
            swapIf(r.B[0], r.B[1], r.B[0] < r.B[1]);
        } else {
            swapIf(r.A[1], r.A[2], r.A[1] > r.A[2]);
            swapIf(r.B[1], r.B[2], r.B[1] < r.B[2]);
            swapIf(r.A[0], r.A[1], r.A[0] < r.A[1]);
            swapIf(r.B[0], r.B[1], r.B[0] > r.B[1]);
        }
    }
}

}  // namespace

const char* FactoringFileName(int pairMode)
{
    switch (pairMode) {
        case 0:
            return "gprimes1.bin";
        case 1:
            return "gprimes2.bin";
        default:
            return "gprimes3.bin";
    }
}

// Counts the combinations with repetition, regardless of order: 297 records for one count, 44,253
// for two and 1,254,890 for three. It must match what MakeRecords produces, since the size test
// and the search both rely on it.
long long FactoringRecordCount(int pairMode)
{
    const Range g = RangeOf(pairMode);
    const long long m = g.hi - g.lo + 1;
    if (g.counts == 1) return m;
    if (g.counts == 2) return m * (m + 1) / 2;
    return m * (m + 1) * (m + 2) / 6;
}

CString FactoringDataFolder()
{
    return platform::SettingsStore::ForKey("Tessarin-Mentri")
        .GetString("Setup", "DataFolder", platform::DefaultDataFolder());
}

CString FactoringFilePath(int pairMode)
{
    return platform::JoinPath(FactoringDataFolder(), FactoringFileName(pairMode));
}

// Checks that a regular file of exactly the expected size is there. The contents are not read.
bool FactoringFileValid(int pairMode)
{
    struct stat st {};
    if (::stat(FactoringFilePath(pairMode).GetString(), &st) != 0) return false;
    return S_ISREG(st.st_mode) &&
           static_cast<long long>(st.st_size) == FactoringRecordCount(pairMode) * kFactorRecordSize;
}

static std::vector<Rec> MakeRecords(int pairMode, const std::function<void(int)>& progress)
{
    const Range g = RangeOf(pairMode);
    std::vector<Rec> recs;
    recs.reserve(static_cast<size_t>(FactoringRecordCount(pairMode)));
    for (int a = g.lo; a <= g.hi; ++a) {
        if (g.counts == 1) {
            recs.push_back({{short(a), 0, 0}, a});
        } else {
            // Starting each inner count at the outer one keeps the counts ascending, so every
            // combination appears once.
            for (int b = a; b <= g.hi; ++b) {
                if (g.counts == 2) {
                    recs.push_back({{short(a), short(b), 0}, a * b});
                } else {
                    for (int c = b; c <= g.hi; ++c)
                        recs.push_back({{short(a), short(b), short(c)}, a * b * c});
                }
            }
        }
        if (progress) progress(a);
    }
    // The search depends on ascending products. The stable sort keeps equal products in the order
    // they were made, 4 * 12 before 6 * 8, so the file comes out the same each time.
    std::stable_sort(recs.begin(), recs.end(),
                     [](const Rec& x, const Rec& y) { return x.product < y.product; });
    return recs;
}

static std::string EncodeRecords(int pairMode, const std::function<void(int)>& progress)
{
    const std::vector<Rec> recs = MakeRecords(pairMode, progress);
    // Filling with zeros first leaves the two bytes between the counts and the product at a fixed
    // value.
    std::string bytes(recs.size() * kFactorRecordSize, '\0');
    for (size_t i = 0; i < recs.size(); ++i) {
        auto* p = reinterpret_cast<unsigned char*>(&bytes[i * kFactorRecordSize]);
        for (int k = 0; k < 3; ++k) Put16(p + 2 * k, recs[i].t[k]);
        Put32(p + 8, recs[i].product);
    }
    return bytes;
}

std::vector<unsigned char> MakeFactoringBytes(int pairMode)
{
    const std::string bytes = EncodeRecords(pairMode, {});
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool BuildFactoringFile(int pairMode, const std::function<void(int)>& progress)
{
    // All the bytes are made in memory before the folder or file is touched. The file is then
    // checked again, so true means that a search will accept its size.
    const std::string bytes = EncodeRecords(pairMode, progress);
    const CString folder = FactoringDataFolder();
    if (!platform::FolderExists(folder) && !platform::CreateFolders(folder)) return false;
    return platform::WriteWholeFileAtomic(FactoringFilePath(pairMode).GetString(), bytes) &&
           FactoringFileValid(pairMode);
}

double GearTrainTolerance(int row)
{
    static const double kTol[] = {1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9};
    // The row is clamped to the table: row 2 gives 1e-5, and any row past 6 gives 1e-9.
    return kTol[std::clamp(row, 0, 6)];
}

GearTrainSearchResult SearchGearTrain(const GearTrainQuery& q)
{
    GearTrainSearchResult out;
    // Zero, negative and NaN rotations all fail this comparison and count as 1.
    const double input = q.inputRotations > 0.0 ? q.inputRotations : 1.0;
    const double R = q.desiredRatio / input;
    if (!std::isfinite(R) || !std::isfinite(q.tolerance)) {
        // A NaN difference would neither advance the numerator nor the denominator.
        out.outcome = GearTrainOutcome::NotFinite;
        out.status = "Ratio is not a number. Aborted";
        out.message = out.status;
        return out;
    }
    // Only an exact 1 ends here; 1.0001 goes on to the search.
    if (R == 1.0) {
        out.outcome = GearTrainOutcome::NoGearsRequired;
        out.status = "No Gears required. Ratio:1:1 ";
        return out;
    }
    const double e = q.tolerance;
    out.inverted = R > 1.0;
    // The walk looks for a ratio below 1, and a larger one is turned over: 12 wanted for 4 input
    // rotations gives R = 3 and a search for 1/3.
    out.r = out.inverted ? 1.0 / R : R;
    const int mode = std::clamp(q.pairMode, 0, 2);
    const int used = mode + 1;

    auto missing = [&] {
        out.outcome = GearTrainOutcome::DataMissing;
        out.status = "Factoring data missing. Aborted";
        out.message = out.status;
        return out;
    };
    if (!FactoringFileValid(mode)) return missing();
    // Read-only, and held under the file's lock for the whole walk.
    CMemMapFile file;
    const size_t n = static_cast<size_t>(FactoringRecordCount(mode));
    const auto* data = file.MapFile(FactoringFilePath(mode), TRUE)
                           ? static_cast<const unsigned char*>(file.Lock())
                           : nullptr;
    // The length is tested again on the mapping itself, because the loops below read n records
    // without further bounds checks.
    if (!data || file.GetLength() != n * kFactorRecordSize) return missing();

    // Only records whose every count lies in the tooth range can take part,
    // so the walk runs over those alone (in file order): every step then is a
    // candidate or a move, and the result cap bounds the whole search.
    std::vector<uint32_t> valid;
    valid.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        const unsigned char* p = data + k * kFactorRecordSize;
        bool ok = true;
        // Only the counts in use are tested, as the unused ones are stored as 0 and would fail a
        // minimum above that.
        for (int c = 0; c < used && ok; ++c) {
            const int t = Get16(p + 2 * c);
            ok = t >= q.minTeeth && t <= q.maxTeeth;
        }
        if (ok) valid.push_back(static_cast<uint32_t>(k));
    }
    const size_t m = valid.size();
    auto product = [&](size_t idx) {
        return static_cast<double>(Get32(data + valid[idx] * kFactorRecordSize + 8));
    };
    // The error a result shows and is kept by is that of the train against
    // the ratio asked (R - A/B), not against the searched 1/R: for a ratio
    // above 1 the two differ by about R squared, so a train 1e-4 off 3.14159
    // would have passed a 1e-5 tolerance.
    auto trainError = [&](size_t pi, size_t qi) {
        const double ratio = out.inverted ? product(qi) / product(pi) : product(pi) / product(qi);
        return R - ratio;
    };
    auto append = [&](size_t pi, size_t qi, double d) {
        const unsigned char* P = data + valid[pi] * kFactorRecordSize;
        const unsigned char* Q = data + valid[qi] * kFactorRecordSize;
        GearTrainResult r;
        for (int c = 0; c < used; ++c) {
            const short pc = static_cast<short>(Get16(P + 2 * c));
            const short qc = static_cast<short>(Get16(Q + 2 * c));
            // For an inverted search the sides change places, so A / B is the ratio asked for: a
            // hit of 20 over 60 for R = 3 is stored as A = 60, B = 20.
            r.A[c] = out.inverted ? qc : pc;
            r.B[c] = out.inverted ? pc : qc;
        }
        r.error = d;
        Reorder(r, mode, out.inverted);
        out.results.push_back(r);
    };

    // Two-index walk: i the numerator, j the denominator, both ascending by
    // product. After a hit at (i, j) every further numerator within the
    // tolerance of the same denominator is a hit too; then j moves on, so
    // records of equal product are all tried.
    size_t i = 0, j = 0;
    // With products 16, 20, 40, 50 and r = 0.4, j moves on while 16 / 16 and 16 / 20 are too
    // large, and 16 / 40 is a hit. Then 16 / 50 is too small, so i moves on and 20 / 50 is the
    // second hit. Neither index ever steps back, because a larger denominator needs a numerator at
    // least as large.
    while (i < m && j < m && !out.capped) {
        const double d = out.r - product(i) / product(j);
        if (std::fabs(d) < e) {
            for (size_t k = i; k < m; ++k) {
                const double dk = out.r - product(k) / product(j);
                if (!(std::fabs(dk) < e)) break;
                const double err = trainError(k, j);
                // A pair can pass on the turned-over ratio and still miss the tolerance on the
                // ratio asked. It is skipped without ending the run.
                if (!(std::fabs(err) < e)) continue;
                // The flag is set only when a further hit finds the list full, so exactly
                // maxResults hits do not count as capped.
                if (out.results.size() >= q.maxResults) {
                    out.capped = true;
                    break;
                }
                append(k, j, err);
            }
            ++j;
        } else if (d > 0) {
            ++i;
        } else {
            ++j;  // d < 0, or not a number (a zero product in a damaged file)
        }
    }

    // The order is by signed error, not by closeness. Trains that turn out too large have a
    // negative error and come first.
    std::stable_sort(
        out.results.begin(), out.results.end(),
        [](const GearTrainResult& a, const GearTrainResult& b) { return a.error < b.error; });
    const int count = static_cast<int>(out.results.size());
    if (count == 0) {
        out.outcome = GearTrainOutcome::NoneFound;
        out.status = "Search Failed.No such ratios exist.";
    } else {
        out.outcome = GearTrainOutcome::Found;
        if (out.capped)
            out.status.Format("%d ratios found, list full: search stopped. Idle.", count);
        else
            out.status.Format("%d ratios found. Idle.", count);
    }
    return out;
}

// Column 0 is the signed error and column 1 the tooth counts, A before the slash and B after it.
// Other columns give an empty text.
CString GearTrainCellText(const GearTrainResult& r, int column, int pairMode)
{
    CString s;
    if (column == 0) {
        s.Format("%.8f", r.error);
    } else if (column == 1) {
        if (pairMode == 0)
            s.Format("%d  / %d", r.A[0], r.B[0]);
        else if (pairMode == 1)
            s.Format("%d %d / %d %d", r.A[0], r.A[1], r.B[0], r.B[1]);
        else
            s.Format("%d  %d %d / %d %d %d", r.A[0], r.A[1], r.A[2], r.B[0], r.B[1], r.B[2]);
    }
    return s;
}

}  // namespace tessarin
