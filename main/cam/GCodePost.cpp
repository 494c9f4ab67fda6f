#include "main/cam/GCodePost.h"

#include <locale.h>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "main/cam/CamServices.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

const char* const kDefaults[CGCodePost::kVariableCount] = {
    "X%.3f ", "Y%.3f ", "Z%.3f ", "A%.3f ", "M6T%d", "(%s) ", "M3 S%d", "M5 ", "F%.2f ",
};

struct Conversion {
    std::string length;
    char type;
};

// The conversions of a printf format; false when one is incomplete or takes
// its width or precision from the arguments.
bool Conversions(const std::string& f, std::vector<Conversion>& out)
{
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        if (++i >= f.size()) return false;
        if (f[i] == '%') continue;
        while (i < f.size() && std::string("-+ #0'").find(f[i]) != std::string::npos) ++i;
        // Width and precision of at most two digits: a word of millions of
        // characters would stall the post and no controller reads it.
        const auto digits = [&] {
            size_t n = 0;
            while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i]))) ++i, ++n;
            return n <= 2;
        };
        if (!digits()) return false;
        if (i < f.size() && f[i] == '.') {
            ++i;
            if (!digits()) return false;
        }
        Conversion c;
        while (i < f.size() && std::string("hlLqjzt").find(f[i]) != std::string::npos)
            c.length += f[i++];
        if (i >= f.size()) return false;
        c.type = f[i];
        out.push_back(c);
    }
    return true;
}

bool IsDouble(const Conversion& c)
{
    return (c.length.empty() || c.length == "l") &&
           std::string("fFeEgGaA").find(c.type) != std::string::npos;
}

bool IsInt(const Conversion& c)
{
    return c.length.empty() && std::string("diouxX").find(c.type) != std::string::npos;
}

locale_t NumberLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

void Log(const CString& line)
{
    if (auto f = GetCamServices().Log) f(line);
}

// Where a word's lone "%.Nf" (also "%f", "%.Nlf") starts and ends, and its N;
// false for any other format.
bool SplitFixed(const char* fmt, size_t& start, size_t& end, int& precision)
{
    const char* pc = std::strchr(fmt, '%');
    if (!pc) return false;
    const char* q = pc + 1;
    precision = 6;
    if (*q == '.') {
        ++q;
        precision = 0;
        for (int n = 0; *q >= '0' && *q <= '9'; ++n) {
            if (n == 2) return false;  // as loading allows
            precision = precision * 10 + (*q++ - '0');
        }
    }
    if (*q == 'l') ++q;
    if (*q != 'f' || std::strchr(q, '%')) return false;
    start = static_cast<size_t>(pc - fmt);
    end = static_cast<size_t>(q + 1 - fmt);
    return true;
}

}  // namespace

CGCodePost::CGCodePost()
{
    for (int i = 0; i < kVariableCount; ++i) m_Vars[i] = kDefaults[i];
}

const char* CGCodePost::DefaultVariable(int variable)
{
    return variable >= 0 && variable < kVariableCount ? kDefaults[variable] : "";
}

bool CGCodePost::IsValidVariable(int variable, const CString& text)
{
    const std::string f = text.GetString();
    // '$' joins the axis words and would also select arguments by position.
    if (f.find('$') != std::string::npos) return false;
    std::vector<Conversion> conv;
    if (!Conversions(f, conv)) return false;
    for (const Conversion& c : conv)
        if (c.type == 'n' || c.type == '*') return false;
    switch (variable) {
        case kXWord:
        case kYWord:
        case kZWord:
        case kAWord:
        case kFeedWord:
            return conv.size() == 1 && IsDouble(conv[0]);
        case kToolChange:
            // The tool number is passed twice; a format may use it once or twice.
            return (conv.size() == 1 || conv.size() == 2) && IsInt(conv[0]) &&
                   (conv.size() == 1 || IsInt(conv[1]));
        case kComment:
            return conv.size() == 1 && conv[0].length.empty() && conv[0].type == 's';
        case kSpindleOn:
            return conv.size() == 1 && IsInt(conv[0]);
        case kSpindleOff:
            return conv.empty();
        default:
            return false;
    }
}

bool CGCodePost::LoadPostFile(const CString& postName)
{
    const CString file = postName + ".pst";
    const CString own = platform::JoinPath(tessarin::CamDataFolder(), file);
    if (platform::FileExists(own)) return LoadPostPath(own);
    const CString shipped =
        platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"), file);
    if (platform::FileExists(shipped)) return LoadPostPath(shipped);
    return LoadPostPath(own);
}

bool CGCodePost::LoadPostPath(const CString& path)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path.GetString(), bytes)) return false;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= bytes.size() && lines.size() < kVariableCount) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        if (end == bytes.size()) break;
        start = end + 1;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Lines not starting with '!' are comments that still take their place.
        if (line.size() < 2 || line[0] != '!') continue;
        const size_t close = line.find('!', 1);
        if (close == std::string::npos) continue;
        std::string value = line.substr(1, close - 1);
        for (char& c : value)
            if (c == '&') c = '\n';
        const CString text(value.c_str());
        if (!IsValidVariable(static_cast<int>(i), text)) {
            CString msg;
            msg.Format("Post file %s, line %d refused: \"%s\" does not fit its word.",
                       platform::FileNameOf(path).GetString(), static_cast<int>(i) + 1,
                       line.c_str());
            Log(msg);
            continue;
        }
        m_Vars[i] = text;
    }
    return true;
}

CString CGCodePost::Formatted(int variable, ...) const
{
    CString out;
    va_list args;
    va_start(args, variable);
    out.FormatV(m_Vars[variable].GetString(), args);
    va_end(args);
    return out;
}

// Appends one word of a post variable that converts a single double. The
// formats are checked to be that when loaded, so each word is formatted once,
// with no format string built per move. A plain fixed-point word is written
// by to_chars, which gives printf's digits for every finite value at a
// fraction of its cost.
void CGCodePost::AppendWord(std::string& out, int variable, double v) const
{
    const char* fmt = m_Vars[variable].GetString();
    size_t start = 0, end = 0;
    int precision = 0;
    if (std::isfinite(v) && SplitFixed(fmt, start, end, precision)) {
        char digits[512];
        const auto r =
            std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, precision);
        if (r.ec == std::errc()) {
            out.append(fmt, start);
            out.append(digits, r.ptr);
            out.append(fmt + end);
            return;
        }
    }
    char buf[128];
    const int n = std::snprintf(buf, sizeof buf, fmt, v);
    if (n <= 0) return;
    if (static_cast<size_t>(n) < sizeof buf) {
        out.append(buf, static_cast<size_t>(n));
        return;
    }
    const size_t old = out.size();
    out.resize(old + static_cast<size_t>(n) + 1);
    std::snprintf(out.data() + old, static_cast<size_t>(n) + 1, fmt, v);
    out.resize(old + static_cast<size_t>(n));
}

// The words that changed, in order. The separators are those the program has
// always written: a space before Y only after X, before Z only after Y, and
// always before A.
void CGCodePost::AppendAxisWords(std::string& out, double x, double y, double z, double a)
{
    const locale_t old = uselocale(NumberLocale());
    const bool cx = !(x == m_LastX), cy = !(y == m_LastY), cz = !(z == m_LastZ),
               ca = !(a == m_LastA);
    if (cx) AppendWord(out, kXWord, x);
    if (cy) {
        if (cx) out += ' ';
        AppendWord(out, kYWord, y);
    }
    if (cz) {
        if (cy) out += ' ';
        AppendWord(out, kZWord, z);
    }
    if (ca) {
        out += ' ';
        AppendWord(out, kAWord, a);
    }
    uselocale(old);
    m_LastX = x;
    m_LastY = y;
    m_LastZ = z;
    m_LastA = a;
}

CString CGCodePost::FormatAxisWords(double x, double y, double z, double a)
{
    std::string s;
    AppendAxisWords(s, x, y, z, a);
    return CString(s.c_str());
}

void CGCodePost::AppendText(const char* s, size_t n)
{
    size_t run = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i];
        if (c != '\r' && c != '\n') continue;
        m_Output.append(s + run, i - run);
        run = i + 1;
        if (c == '\n')
            m_Output += "\r\n";
        else if (i + 1 >= n || s[i + 1] != '\n')
            m_Output += '\r';
    }
    m_Output.append(s + run, n - run);
}

void CGCodePost::WriteText(const CString& text)
{
    AppendText(text.GetString(), std::strlen(text.GetString()));
}

// One move line: "G<n> <words> [<feed>] \n", nothing when no word changed.
void CGCodePost::WriteMoveLine(const char* code, double x, double y, double z, double a,
                               const double* feed, bool feedWord)
{
    std::string& line = m_Line;
    line.assign(code);
    AppendAxisWords(line, x, y, z, a);
    if (line.size() - std::strlen(code) <= 2) return;
    if (feed) {
        const locale_t old = uselocale(NumberLocale());
        line += ' ';
        if (feedWord) {
            AppendWord(line, kFeedWord, *feed);
        } else {
            char buf[64];
            const int n = std::snprintf(buf, sizeof buf, "F%.2f", *feed);
            if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
                line.append(buf, static_cast<size_t>(n));
            } else if (n > 0) {
                CString f;
                f.Format("F%.2f", *feed);
                line += f.GetString();
            }
        }
        uselocale(old);
    }
    line += " \n";
    AppendText(line.data(), line.size());
}

void CGCodePost::WriteRapid(double x, double y, double z, double a)
{
    WriteMoveLine("G0 ", x, y, z, a, nullptr, false);
}

void CGCodePost::WriteFeed(double x, double y, double z, double a)
{
    const bool feed = m_FeedRate != m_LastFeed;
    const double rate = m_FeedRate;
    const size_t before = m_Output.size();
    WriteMoveLine("G1 ", x, y, z, a, feed ? &rate : nullptr, true);
    if (m_Output.size() != before) m_LastFeed = m_FeedRate;
}

void CGCodePost::WriteFeedRate(double x, double y, double z, double a)
{
    const bool feed = m_PlungeRate != m_LastFeed;
    const double rate = m_PlungeRate;
    const size_t before = m_Output.size();
    WriteMoveLine("G1 ", x, y, z, a, feed ? &rate : nullptr, false);
    if (m_Output.size() != before) m_LastFeed = m_PlungeRate;
}

void CGCodePost::WriteArc()
{
    // One closed comment line: a line end inside would leave the comment open.
    WriteComment("Arc Called ..not implemented");
}

void CGCodePost::WriteComment(const CString& text)
{
    // Parentheses inside a comment would nest it, which controllers refuse.
    std::string s = text.GetString();
    for (char& c : s) {
        if (c == '(')
            c = '[';
        else if (c == ')')
            c = ']';
    }
    WriteText(Formatted(kComment, s.c_str()) + "\n");
}

void CGCodePost::WriteSpindleOn(int rpm)
{
    WriteText(Formatted(kSpindleOn, rpm) + "\n");
}

void CGCodePost::WriteSpindleOff()
{
    WriteText(Formatted(kSpindleOff) + "\n");
}

void CGCodePost::WriteToolChange(int toolNumber)
{
    if (toolNumber == m_CurrentTool) return;
    m_CurrentTool = toolNumber;
    WriteText(Formatted(kToolChange, toolNumber, toolNumber) + "\n");
}

void CGCodePost::WriteOperationComment(int operation)
{
    if (operation == m_LastOperationComment) return;
    m_LastOperationComment = operation;
    static const char* const kTexts[] = {"Shaped Tool code.", "Tangential Shaving Begins.",
                                         "Root Clearance Begins.", "Root Wall Begins."};
    if (operation >= 0 && operation < 4) WriteComment(kTexts[operation]);
}

GLPoint CGCodePost::TransformPoint(const GLPoint& p) const
{
    // The rotation is the item's: its sine and cosine serve all its points.
    if (!(m_Rotation == m_TrigOf)) {
        m_TrigOf = m_Rotation;
        m_Cos = std::cos(m_Rotation);
        m_Sin = std::sin(m_Rotation);
    }
    const double c = m_Cos, s = m_Sin;
    return GLPoint(m_Translation.x + p.x * c - p.y * s, m_Translation.y + p.x * s + p.y * c,
                   m_Translation.z + p.z, m_Translation.w + p.w);
}

void CGCodePost::MapRotaryAxis(GLPoint& p) const
{
    const int home = GetCamServices().Home4th ? GetCamServices().Home4th() : 0;
    const double x = p.x, y = p.y;
    switch (home) {
        case 0:
            break;
        case 1:
            p.x = -x;
            p.y = -y;
            break;
        case 2:
            p.x = y;
            p.y = x;
            break;
        case 3:
            p.x = y;
            p.y = -x;
            break;
        default:
            p = GLPoint(0, 0, 0, 0);
            break;
    }
}

void CGCodePost::ResetModalState()
{
    m_LastX = m_LastY = m_LastZ = m_LastA = kUnposted;
    // No rate equals NaN, so the first feed and plunge of a job carry their F.
    m_LastFeed = std::numeric_limits<double>::quiet_NaN();
    m_CurrentTool = -1;
}
