#pragma once
// The post processor: nine format strings (the post variables, replaceable from
// a .pst definition) that spell every word of a G-code program, the modal
// memory of the program being written, the placement of the object being
// posted, and the two job writers that drive it.
#include <limits>
#include <string>

#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

class CBenchItem;
class CWorkBench4;

class CGCodePost {
public:
    // The post variables in .pst line order.
    enum Variable {
        kXWord,
        kYWord,
        kZWord,
        kAWord,
        kToolChange,
        kComment,
        kSpindleOn,
        kSpindleOff,
        kFeedWord,
        kVariableCount
    };
    static constexpr double kUnposted = -99999.0;

    CGCodePost();

    // The definition "<name>.pst": the data folder's, else the one shipped in the
    // resource folder. False, changing nothing, when neither can be opened.
    bool LoadPostFile(const CString& postName);
    // The definition file at path; what LoadPostFile does once it found the file.
    bool LoadPostPath(const CString& path);
    // Whether text may stand as the given post variable: exactly the conversions
    // its words are formatted with, and nothing a format could misuse.
    static bool IsValidVariable(int variable, const CString& text);
    // The defaults of the nine variables.
    static const char* DefaultVariable(int variable);

    // The axis words of one move, those equal to the last posted value left out;
    // the position becomes the last posted one either way.
    CString FormatAxisWords(double x, double y, double z, double a);
    void WriteRapid(double x, double y, double z, double a);
    void WriteFeed(double x, double y, double z, double a);      // at the feed rate
    void WriteFeedRate(double x, double y, double z, double a);  // plunge, at the plunge rate
    void WriteArc();
    void WriteComment(const CString& text);
    void WriteSpindleOn(int rpm);
    void WriteSpindleOff();
    void WriteToolChange(int toolNumber);
    void WriteOperationComment(int operation);
    // Raw text, each '\n' a line end of the output.
    void WriteText(const CString& text);

    GLPoint TransformPoint(const GLPoint& p) const;
    // Re-orients a 4th-axis position by "Home4th".
    void MapRotaryAxis(GLPoint& p) const;

    // The modal memory as a job starts it.
    void ResetModalState();

    // The 3-axis job over the bench's items in order, and the 4th-axis job over
    // the rotary bench's job path. Each checks first what would misdrive the
    // machine, then asks for the file, and writes it whole or not at all; true
    // when the file was written, its path then in m_OutputPath.
    bool Post3AxisJob(CArray<CBenchItem*>& items);
    bool Post4thAxisJob(CWorkBench4& bench);
    void WriteBenchBody(CArray<CBenchItem*>& items);
    void WriteProfile(CArray<CBenchItem*>& items, int index);
    void Write4thAxisBody(CWorkBench4& bench);

    CString m_Vars[kVariableCount];
    CString m_OutputPath = "None";
    double m_LastX = kUnposted, m_LastY = kUnposted, m_LastZ = kUnposted, m_LastA = kUnposted;
    double m_LastFeed = 0.0;
    int m_CurrentTool = -1;
    int m_LastOperationComment = -1;
    double m_Rotation = 0.0;  // radians
    GLPoint m_Translation;
    double m_FeedRate = 0.0;
    double m_PlungeRate = 0.0;
    double m_Spindle = 0.0;
    // The program being written; '\n' line ends become CR LF in the file.
    std::string m_Output;

private:
    CString Formatted(int variable, ...) const;
    // The word of an axis or feed variable, appended to out.
    void AppendWord(std::string& out, int variable, double v) const;
    // The words FormatAxisWords gives, appended to out.
    void AppendAxisWords(std::string& out, double x, double y, double z, double a);
    // What WriteText writes, from n bytes.
    void AppendText(const char* s, size_t n);
    // A move line of the words that changed, with a feed word when feed is
    // given (the feed variable's, or F with two decimals).
    void WriteMoveLine(const char* code, double x, double y, double z, double a, const double* feed,
                       bool feedWord);
    // Asks for the output file and starts the job; false (after the overlay's
    // messages) when cancelled.
    bool ChooseOutput(CString& path);
    // The program into path, replacing it only when complete; false (after the
    // message) when it could not be written.
    bool CommitOutput(const CString& path);
    // One move by its kind: plunge, rapid, feed, or an arc (not posted yet).
    void WriteMove(int kind, double x, double y, double z, double a);

    // A tool change waits for the spindle-on of the next path with points.
    bool m_bSpindlePending = false;
    int m_CurrentToolIndex = -1;
    bool m_bSlitSaw = false;
    std::string m_Line;
    // The rotation whose cosine and sine TransformPoint keeps.
    mutable double m_TrigOf = std::numeric_limits<double>::quiet_NaN();
    mutable double m_Cos = 1.0, m_Sin = 0.0;
};
