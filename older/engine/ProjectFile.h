#pragma once
// The .tprj project file: the header, the project name, every shaft, part and
// plate as one record each and the values of the part being created. A file
// is read whole into a LoadedProject first; only a file read to its end
// replaces the open project, so a damaged file loses nothing.
#include <memory>
#include <vector>

#include "older/engine/GLPoint.h"
#include "older/engine/GearSolid.h"
#include "platform/core/Archive.h"
#include "platform/core/String.h"

class MechanismEngine;

namespace tessarina {

// The pin-wheel designer's rim percentage, used when a pin wheel without a
// base diameter is rebuilt from a file; the designer keeps it current.
extern double g_pinWheelPercent;

// The values after the plate records.
struct ProjectValues {
    int activePart = -1;
    double newHelixAngle = 0.0;
    int newHelixHand = 0;
    bool newHelical = false;
    bool newHasLink = false;
    GLPoint selectedPoint;
    int selectedPart = -1;
    double lanternShaftDiameter = 0.0;
    double newThickness = 0.0;
    bool shaftHit = false;
    int driverPart = -1;
};

struct LoadedProject {
    CString name;
    std::vector<std::unique_ptr<GearSolid>> shafts;
    std::vector<std::unique_ptr<GearSolid>> parts;
    std::vector<std::unique_ptr<GearSolid>> plates;
    ProjectValues values;
    // The largest name numbers read, plus one.
    int nextPartNumber = 1;
    int nextShaftNumber = 1;
};

enum class ProjectRead { ok, illegalHeader, damaged };

// The most plates a project holds, and loops a record holds.
constexpr int kMaxPlates = 6;

// The number in a part's name: the text after its first "-" (the whole name
// without one) read as an integer, 0 when it does not begin with one.
int NameNumber(const CString& name);

// Writes the whole project of the engine under that name.
void WriteProject(CArchive& ar, const CString& name, const MechanismEngine& engine);
// Reads a whole file; on anything but ok, project holds nothing useful.
// nextShaftNumber starts from the counter in force (loading never lowers it).
ProjectRead ReadProject(CArchive& ar, LoadedProject& project, int nextShaftNumber);
// Replaces the engine's project with the loaded one (emptied), rebuilds every
// part's bodies and moves the name counters.
void InstallProject(LoadedProject& project, MechanismEngine& engine);

}  // namespace tessarina

void WriteFilePoint(CArchive& ar, const GLPoint& p);
GLPoint ReadFilePoint(CArchive& ar);
// One record. The block's loop and extra-point counts are written as the
// outlines hold them, so the file always reads back in step.
void WriteGearSolid(CArchive& ar, const GearSolid& part);
// One record into a new part, without building it; raises the archive's
// end-of-file error for a damaged record. partNumber and shaftNumber, when
// given, rise to one more than the record's name number.
std::unique_ptr<GearSolid> ReadGearSolidRecord(CArchive& ar, int* nextPartNumber = nullptr,
                                               int* nextShaftNumber = nullptr);
// One record read and rebuilt; the caller owns the part.
GearSolid* ReadGearSolid(CArchive& ar);
// Builds the bodies of a part just read, at the origin; the build's result.
bool RebuildLoadedPart(GearSolid& part);
