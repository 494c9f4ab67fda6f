#pragma once
// The 3D view's text overlay: timed status messages, the hint line, the info
// objects whose summaries it shows, and the one text-line output routine that
// the overlay, printing and the report share.
#include "main/view/ObjectSummary.h"
#include "platform/core/Array.h"
#include "platform/core/File.h"
#include "platform/core/String.h"

class C3DObject;
class C3DDatabase;
class CBenchItem;

// The message-time setting ("SCRTime") and the overlay font ("FontType").
extern int g_ScrTime;
extern int g_FontType;

class CInfoMessage {
public:
    CString m_Text;
    double m_Remaining = 100.0;  // percent of life left, also the opacity
    int m_Colour = 0;            // 0x00BBGGRR
    // What the message belongs to: the module open when it came (-1 none), or
    // the placement under way; it leaves when that ends.
    int m_Module = -1;
    bool m_Placement = false;
};

namespace tessarin {
// Where DrawTextLine puts a line on screen; bitmapLength is the text's GLUT width.
struct RasterPos {
    double x = 0.0;
    double y = 0.0;
};
RasterPos TextLinePosition(int column, int line, int width, int height, double lineHeight,
                           int bitmapLength);
// Line height of a font setting; other values keep the previous height.
double LineHeightForFont(int fontType, double previous);
}  // namespace tessarin

class CInfoDisplay {
public:
    CInfoDisplay();
    ~CInfoDisplay();
    CInfoDisplay(const CInfoDisplay&) = delete;
    CInfoDisplay& operator=(const CInfoDisplay&) = delete;

    void SetHint(const CString& text) { m_Hint = text; }
    void ClearHint() { m_Hint.Empty(); }
    void Clear();
    void SetInfoObject(C3DObject* obj) { m_pInfoObject = obj; }
    void SetInfoObject2(C3DObject* obj) { m_pInfoObject2 = obj; }
    void AddMessage(const CString& text, int colour);
    bool AgeMessages();
    // Takes away the messages of a module that has closed and of a placement that has ended.
    void DropEndedMessages();

    // The per-frame pass, with the scene's projection current.
    void DrawOverlay();
    void BeginOverlay2D();
    void DrawMessages();
    void DrawTextLine(int column, const CString& text, int line, double opacity, int colour);
    void PrintLine(const CString& text, int line);
    void WriteLine(const CString& text);
    void DrawPlacementInfo();
    // The current CNC tool in the right column, in either milling mode, and in
    // 4th-axis mode the bench's paths and their sequencing.
    void DrawToolTableInfo();
    // The bench item's toolpaths (or the blank in 4th-axis mode) in m_Column;
    // an item whose object is gone is dropped instead.
    void DrawItemToolpathInfo();
    void DrawPlacementGuides();
    void DrawMoveGuides();

    // Summaries of the info objects (left and right column), printing of the
    // primary one, and one object's summary in the current column and mode.
    void DrawPrimarySummary();
    void DrawSecondarySummary();
    void DrawSummaryToDC(void* dc, int pageHeight, int top);
    void DrawObjectSummary(C3DObject* obj);
    // Summary.txt into the project folder; false (and a message) when it failed.
    bool WriteSummaryReport(const CString& projectFolder);
    // The workbenches were emptied: the bench item they pointed at is gone.
    void OnWorkbenchesCleared() { m_pInfoItem = nullptr; }

    bool m_bPrintMode = false;
    int m_PrintPageHeight = 0;
    int m_PrintTop = 0;
    bool m_bFileMode = false;
    void* m_hPrintDC = nullptr;
    CStdioFile m_ReportFile;
    C3DObject* m_pInfoObject = nullptr;
    C3DObject* m_pInfoObject2 = nullptr;
    CBenchItem* m_pInfoItem = nullptr;
    int m_Column = 0;
    CString m_Hint;
    double m_LineHeight = 0.0;
    CArray<CInfoMessage> m_Messages;

private:
    // The summaries hand their lines back to DrawTextLine.
    class LineSink : public tessarin::SummaryLineSink {
    public:
        explicit LineSink(CInfoDisplay& owner) : m_Owner(owner) {}
        void DrawTextLine(int column, const CString& text, int line, double opacity,
                          int colour) override
        {
            m_Owner.DrawTextLine(column, text, line, opacity, colour);
        }

    private:
        CInfoDisplay& m_Owner;
    };
    // Brings the summary up to date with this overlay and the view before a use.
    tessarin::ObjectSummary& Summary();

    LineSink m_Sink{*this};
    tessarin::ObjectSummary m_Summary{m_Sink, nullptr};
};
