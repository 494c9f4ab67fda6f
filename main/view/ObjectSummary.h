#pragma once
// The summary lines of a mechanism object, one routine per kind, handed line by
// line to a sink: the overlay draws them, the printing module prints them and
// the report writes them. Nothing is kept between calls, so a summary follows
// the object live.
#include <cstdint>
#include <optional>

#include "platform/core/String.h"

class C3DObject;
class C3DDatabase;

namespace tessarin {

// The overlay's one output routine for a text line (column, text, line number,
// opacity 0-100, colour 0x00BBGGRR).
class SummaryLineSink {
public:
    virtual ~SummaryLineSink() = default;
    virtual void DrawTextLine(int column, const CString& text, int line, double opacity,
                              int colour) = 0;
};

// The functional designer's live analysis of its pair, read while it is open.
struct FunctionalLiveValues {
    double m_LeftPressure = 0.0;  // radians, current, of the pinion
    double m_RightPressure = 0.0;
    double m_MaxLeftPressure = 0.0;
    double m_MaxRightPressure = 0.0;
    double m_SpeedRatio = 0.0;
    double m_MinSpeedRatio = 0.0;
    double m_MaxSpeedRatio = 0.0;
    const C3DObject* m_pPinion = nullptr;
};

// "%H:%M:%S.ffff", with "%D-Days:" in front from one day on; the fraction is
// rounded to four digits and carries into the seconds. Empty when the period is
// negative, not finite or too large for whole seconds.
CString FormatPeriod(double seconds);

// Pulley belt profiles (30) and sprocket chain numbers (14); empty / none when
// the index lies outside the table.
CString BeltProfileName(int index);
std::optional<int> ChainNumber(int index);
// The pulley designer hands over its 30 profile names (null restores the built-in ones).
void SetBeltProfileNames(const CString* names30);

class ObjectSummary {
public:
    ObjectSummary(SummaryLineSink& sink, C3DDatabase* database)
        : m_pSink(&sink), m_pDatabase(database)
    {
    }
    // Sends the lines elsewhere (the report); returns the sink it replaced.
    SummaryLineSink* ReplaceSink(SummaryLineSink* sink)
    {
        SummaryLineSink* old = m_pSink;
        m_pSink = sink;
        return old;
    }

    void SetDatabase(C3DDatabase* database) { m_pDatabase = database; }

    void DrawObjectSummary(C3DObject* obj);

    void SummarizeShaft(C3DObject* obj);
    void SummarizeSlaveItem(C3DObject* obj);
    void SummarizeSliceModel(C3DObject* obj);
    void SummarizeRoundGear(C3DObject* obj);
    void SummarizeRack(C3DObject* obj);
    void SummarizeCage(C3DObject* obj);
    void SummarizeCageSpur(C3DObject* obj);
    void SummarizeNonCircular(C3DObject* obj);
    void SummarizeFunctionalGear(C3DObject* obj);
    void SummarizeEscapement(C3DObject* obj);
    void SummarizeGeneva(C3DObject* obj);
    void SummarizeGravityRatchet(C3DObject* obj);
    void SummarizePulley(C3DObject* obj);
    void SummarizeSprocket(C3DObject* obj);
    void SummarizeBearing(C3DObject* obj);

    // The view's state the summaries read.
    C3DObject* m_pInfoObject = nullptr;
    C3DObject* m_pInfoObject2 = nullptr;
    int m_Column = 0;
    bool m_bModuleViewMode = false;  // the user works in the mechanism palette
    bool m_bModuleShown = false;     // an output module has the input focus
    int m_OpenModuleType = -1;       // the module pane's open module, -1 none
    bool m_bMetric = true;
    const FunctionalLiveValues* m_pFunctionalLive = nullptr;

    static constexpr int kGCodeModule = 22;
    static constexpr int kFunctionalModule = 31;

private:
    void Line(int line, const CString& text, int colour = 0);
    int NameLine(C3DObject* obj, int n);
    int ThicknessLine(C3DObject* obj, int n);
    int PlacementLines(C3DObject* obj, int n);
    int MasterRatioLine(C3DObject* obj, int n);
    int RotationTimeLine(C3DObject* obj, int n);
    int DriveLines(C3DObject* obj, int n, bool withoutShafts);
    int PairLines(C3DObject* obj, int n);
    C3DObject* Master() const;
    C3DObject* Find(const CString& name) const;

    SummaryLineSink* m_pSink;
    C3DDatabase* m_pDatabase;
};

}  // namespace tessarin
