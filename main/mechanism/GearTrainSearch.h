#pragma once
// The gear-train calculator's engine: the three factoring data files (12-byte
// records of tooth counts and their product, sorted by product) and the search
// for wheel/pinion counts of one, two or three pairs that realise a ratio.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/String.h"

namespace tessarin {

// One record of a factoring file as it is stored (little-endian, no padding).
constexpr int kFactorRecordSize = 12;

// "gprimes1.bin", "gprimes2.bin", "gprimes3.bin" for pair modes 0, 1, 2.
const char* FactoringFileName(int pairMode);
// 297, 44,253 and 1,254,890 records.
long long FactoringRecordCount(int pairMode);
// The data folder: setting "DataFolder" in "Setup" of "Tessarin-Mentri", else
// ~/TessarinData (the program folder may be read-only).
CString FactoringDataFolder();
CString FactoringFilePath(int pairMode);
// The file exists with exactly its record count's size.
bool FactoringFileValid(int pairMode);
// The file's bytes: records in ascending lexicographic order of their counts,
// stably sorted by product, counts ascending inside each record.
std::vector<unsigned char> MakeFactoringBytes(int pairMode);
// Writes one file through a temporary file and a rename; false when it could
// not be written (the old file, if any, is left as it was). progress gets the
// first tooth count done.
bool BuildFactoringFile(int pairMode, const std::function<void(int)>& progress = {});

// One solution: wheels A (drivers) and pinions B of pairs 1 to 3, the error.
struct GearTrainResult {
    short A[3] = {0, 0, 0};
    short B[3] = {0, 0, 0};
    double error = 0.0;
};

struct GearTrainQuery {
    double desiredRatio = 1.0;
    double inputRotations = 1.0;  // 0 or less counts as 1
    double tolerance = 1e-5;
    int pairMode = 2;  // 0, 1, 2: one, two, three pairs
    int minTeeth = 10;
    int maxTeeth = 96;
    // More results than this stop the search (wide tolerances find billions).
    size_t maxResults = 100000;
};

enum class GearTrainOutcome {
    Found,
    NoneFound,
    NoGearsRequired,  // the ratio is exactly 1
    NotFinite,        // refused: the ratio is not a finite number
    DataMissing,      // the pair mode's file is missing or has the wrong size
};

struct GearTrainSearchResult {
    GearTrainOutcome outcome = GearTrainOutcome::NoneFound;
    double r = 0.0;                        // the searched ratio, at most 1
    bool inverted = false;                 // the wanted ratio was above 1
    bool capped = false;                   // the list reached maxResults and the search stopped
    std::vector<GearTrainResult> results;  // by ascending signed error
    CString status;                        // the dialog's status line
    CString message;                       // for the 3D view's overlay, or empty
};

// The tolerance of the error list's rows 0 to 6 (1e-3 ... 1e-9).
double GearTrainTolerance(int row);
GearTrainSearchResult SearchGearTrain(const GearTrainQuery& q);
// The report list's cell text; column 0 the error, column 1 the counts.
CString GearTrainCellText(const GearTrainResult& r, int column, int pairMode);

}  // namespace tessarin
