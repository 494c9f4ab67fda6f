#pragma once
// The one walk over a gear-cutting toolpath: every move classified as rapid,
// plunge or feed, with the program line it becomes, its length and its time.
// The preview draws the list and the "POST CODE" file is written from it, so
// the file holds exactly the moves on screen.
#include <vector>

#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

class C3DObject;

namespace tessarin {

// What one walk of the gear-cutting module works with.
struct GearCutJob {
    bool fourth = false;  // "4th axis ", else "2.5D Profiling"
    bool metric = true;
    int cutType = 0;  // 0 "Tang. Bit", 1 "Tang. Saw", 2 "Involute Bit", 3 "Involute Saw"
    int home4th = 0;  // chuck facing: 0 X++, 1 X--, 2 Y++, 3 Y--
    bool rooting = true;
    bool toothing = true;
    double feed = 1000.0;
    double plunge = 100.0;
    double rapid = 2000.0;  // the machine's rapid rate, for the time
    double depth = -10.0;
    double depthPerPass = 10.0;
    double finalPass = 0.0;
    double safeZ = 10.0;
    double toolDiameter = 2.0;
    int spindle = 3500;
    GLPoint workOffset;        // added to every 2.5D x and y
    double blankRadius = 0.0;  // 4th axis: heights are measured from the rotary axis
};

enum GearMoveKind { kRapidMove = 0, kFeedMove = 1, kPlungeMove = 5 };

struct GearCutMove {
    int kind = kRapidMove;
    // The drawn ends: in 2.5D shifted by the work offset; on the 4th axis in
    // the blank's frame, z from the rotary axis and w the blank's turn.
    GLPoint from;
    GLPoint to;
    CString line;  // the program line, ended by "\n"
    double length = 0.0;
    double time = 0.0;
};

class GearCutWalk {
public:
    // The 2.5D contours in order up to the first empty one, cut level by level.
    // Brings the job's depth values into the form they are cut with first.
    void Walk25D(const std::vector<CArray<GLPoint>>& paths, GearCutJob& job);
    // The tooth-space path of the generator, heights from the blank's top.
    void Walk4th(const CArray<GLPoint>& path, const GearCutJob& job);

    std::vector<GearCutMove> m_Moves;
    double m_Length = 0.0;
    double m_Time = 0.0;

private:
    void Start(const GearCutJob& job, const GLPoint& last);
    void MoveTo25D(const GLPoint& target);
    void MoveTo4thAxis(const GLPoint& target);
    void Add(int kind, const GLPoint& from, const GLPoint& to, const CString& line, double length,
             double rate);
    CString Write25DRapid(const GLPoint& t);
    CString Write25DPlunge(const GLPoint& t);
    CString Write25DFeed(const GLPoint& t);
    CString Write4thAxisMove(int kind, const GLPoint& t);

    const GearCutJob* m_pJob = nullptr;
    GLPoint m_Last;
    int m_LastWord = -1;
};

// Chuck facing and cutter mapped onto the machine's axes for a point of the
// blank's frame (z from the blank's top); false for a facing outside 0 to 3.
bool MapToMachine(int home4th, int cutType, const GLPoint& p, double& X, double& Y, double& Z);

// The program's text: header, prolog, the walk's lines, epilog, each line
// ended by "\n" (the file writer makes CR LF of it). The header of a sprocket
// stores its cutting depth in the object first.
CString GearCutProgram(C3DObject& obj, const GearCutJob& job, const GearCutWalk& walk);
// "<folder><name>.tap" in 2.5D, "<folder><name>-<pass>.tap" on the 4th axis,
// the name made safe as a file name.
CString GearCutFileName(const CString& folder, const CString& objectName, const GearCutJob& job);
// Writes the text with CR LF line ends in place of the file only once it is
// complete; false (the old file untouched) when any write fails.
bool WriteGearCutFile(const CString& path, const CString& text);

}  // namespace tessarin
