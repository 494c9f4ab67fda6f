#pragma once
// The fast-path program: the contours of groups followed once, or in depth
// passes when Z is used, with rapid moves between them, straight moves along
// lines and flattened Beziers and G2/G3 for arcs and circles. Settings and
// groups in, program text out ("\n" line ends; the file gets CR LF).
#include <string>
#include <vector>

#include "companion/kernel/GLPoint.h"
#include "platform/core/String.h"

class CDrawing;
class VCadContour;
class VCadGroup;
class VCadObject;

struct FastPathSettings {
    double safeZ = 1.0;
    double depth = 0.0;
    double perPass = 0.0;
    double feedrate = 3000.0;
    double plungerate = 500.0;
    bool useZ = false;
    bool useFeedrates = false;
    bool metric = true;
    // Subtracted from every X, Y, I and J written.
    GLPoint origin;
};

class CFastPathWriter {
public:
    static constexpr int kMaxPasses = 1000;

    explicit CFastPathWriter(const FastPathSettings& settings) : m_s(settings) {}

    // The number of depth passes of a contour: 1 without Z, else the depth
    // over the depth per pass rounded up; 0 when they do not give a pass.
    static int PassCount(const FastPathSettings& s);
    // With Z, a depth per pass that gives at least one and at most
    // kMaxPasses passes; without Z, always.
    static bool PassesFit(const FastPathSettings& s);

    // The groups in the order given, those no longer in the drawing skipped.
    std::string WriteProgram(const std::vector<VCadGroup*>& groups, const CDrawing& drawing);
    void WriteGroup(VCadGroup* group);
    void WriteContour(const VCadContour* contour);
    void WriteSafeZ();
    void WritePlunge();
    void WriteMove(const GLPoint& p, bool rapid);
    void WriteLine(const VCadObject& e);
    void WriteBezier(const VCadObject& e);
    void WriteArc(const VCadObject& e);

    const std::string& Text() const { return m_Text; }

private:
    void Emit(const char* format, ...);

    FastPathSettings m_s;
    std::string m_Text;
    GLPoint m_LastPos;
    double m_PassDepth = 0.0;
    double m_ToolZ = 0.0;
    double m_CurrentFeed = 0.0;
    int m_MotionMode = 0;
};

// The program with CR LF line ends, written under a temporary name and
// renamed over the path; false when it could not be written.
bool WriteFastPathFile(const CString& path, const std::string& program);
