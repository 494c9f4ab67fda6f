/*
 * Evaluates a typed arithmetic formula by recursive descent, straight from the text and without
 * building a tree. Evaluate optionally rewrites the text, stores it, and then runs down from sums
 * through products, powers and signs to single factors, which call back up for parentheses. The
 * parse methods share a cursor: pos is the 1-based place of the current one-character token, and
 * each method leaves the token after its own part for its caller. Problems in the formula are
 * noted in m_ErrorText while parsing goes on, and Evaluate turns the result into 0 at the end.
 */
#include "main/geometry/FormulaParser.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include <strings.h>

#include "platform/core/Exceptions.h"
#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The order matters twice: the position, counted from 1, is the case number in ParseFactor, and
// the first name that matches wins. SINH therefore has to stand before SIN, COSH before COS and
// TANH before TAN.
const char* const kFunctions[] = {"PI",     "ABS",    "SQRT", "SINH", "COSH", "TANH", "ARCTAN",
                                  "LN",     "LOG",    "EXP",  "SIN",  "COS",  "TAN",  "COT",
                                  "ARCSIN", "ARCCOS", "INT",  "RAD",  "DEG",  "SIGN", "ARSINH",
                                  "ARCOSH", "ARTANH", "KGV",  "GGT"};
constexpr int kFunctionCount = 25;

const char* const kGeneralError = " General Parser Error blocked!";

// Truncation to a 32-bit integer as the processor does it: a value outside the
// int range (or NaN) gives INT_MIN instead of undefined behaviour.
int TruncateToInt(double x)
{
    // The range test is negated so that NaN, for which both comparisons are false, also ends up
    // here.
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<int>(x);
}

bool IsDigitOrPoint(const CString& token)
{
    if (token.GetLength() != 1) return false;
    char c = token[0];
    return (c >= '0' && c <= '9') || c == '.';
}

// For each "(" the index of the ")" that closes it, else -1. Removing a matched
// pair leaves every other pair matched as before, so one table serves a pass.
std::vector<int> MatchingCloses(const std::string& s)
{
    std::vector<int> match(s.size(), -1);
    std::vector<int> open;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '(') {
            open.push_back(static_cast<int>(i));
        } else if (s[i] == ')' && !open.empty()) {
            match[static_cast<size_t>(open.back())] = static_cast<int>(i);
            open.pop_back();
        }
    }
    return match;
}

// Outer parentheses that enclose the whole text go, as often as they do.
std::string StripOuterParentheses(const std::string& s)
{
    std::vector<int> match = MatchingCloses(s);
    int l = 0, r = static_cast<int>(s.size()) - 1;
    // Comparing the match with r keeps (a)+(b) whole: it starts and ends with parentheses, but the
    // first one closes at index 2, not at 6.
    while (l < r && s[l] == '(' && s[r] == ')' && match[static_cast<size_t>(l)] == r) {
        ++l;
        --r;
    }
    return s.substr(static_cast<size_t>(l), static_cast<size_t>(r - l + 1));
}

// ((a)) -> (a) wherever the inner pair closes right before the outer one.
// Linear in the text: formulas are typed by users and may nest deeply.
std::string RemoveDoubledParentheses(const std::string& s)
{
    const int n = static_cast<int>(s.size());
    std::vector<int> match = MatchingCloses(s);
    // Characters are unlinked from a list instead of erased from the string, which keeps the
    // indexes in match valid and makes each removal cheap.
    std::vector<int> next(static_cast<size_t>(n)), prev(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        next[static_cast<size_t>(i)] = i + 1;
        prev[static_cast<size_t>(i)] = i - 1;
    }
    std::vector<bool> gone(static_cast<size_t>(n), false);
    auto unlink = [&](int k) {
        gone[static_cast<size_t>(k)] = true;
        int p = prev[static_cast<size_t>(k)], q = next[static_cast<size_t>(k)];
        if (p >= 0) next[static_cast<size_t>(p)] = q;
        if (q < n) prev[static_cast<size_t>(q)] = p;
    };
    int i = 0;
    while (i < n && next[static_cast<size_t>(i)] < n) {
        int j = next[static_cast<size_t>(i)];
        if (s[static_cast<size_t>(i)] == '(' && s[static_cast<size_t>(j)] == '(') {
            int inner = match[static_cast<size_t>(j)];
            int outer = match[static_cast<size_t>(i)];
            // For ((a)), i is 0 and j is 1; inner 3 is followed by outer 4, so 1 and 3 go and (a)
            // is left. ((a)+b) stays, because + follows the inner close.
            if (inner >= 0 && outer >= 0 && next[static_cast<size_t>(inner)] == outer) {
                unlink(j);
                unlink(inner);
                continue;  // the same pair may hold another doubled pair
            }
        }
        i = j;
    }
    std::string out;
    out.reserve(s.size());
    for (int k = 0; k < n; ++k)
        if (!gone[static_cast<size_t>(k)]) out += s[static_cast<size_t>(k)];
    return out;
}

// "(1)*" goes only where a factor may start; after a name, "/" or "^" the
// parenthesis is an argument or an operand and deleting it changes the formula.
void DeleteLeadingOnes(CString& text)
{
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        if (in.compare(i, 4, "(1)*") == 0) {
            // Looks at the output so far, not at the input, so a run such as (1)*(1)*T loses both
            // ones. In 2/(1)*T the slash keeps the text, since 2/T would be another value.
            char before = out.empty() ? '\0' : out.back();
            if (out.empty() || before == '(' || before == '+' || before == '-' || before == '*') {
                i += 4;
                continue;
            }
        }
        out += in[i++];
    }
    text = CString(out);
}

}  // namespace

CFormulaParser::CFormulaParser()
{
    for (double& p : m_Params) p = 0.0;
    // An empty entry fills index 0, so that functions take 1 to 25 and constants follow from 26,
    // the numbering ParseFactor relies on.
    m_Names.Add(CString());
    for (const char* f : kFunctions) m_Names.Add(CString(f));
    for (int i = 1; i < 100; ++i) {
        CString name = m_Constants.GetName(i);
        if (name == "***") break;
        m_Names.Add(name);
    }
}

CFormulaParser::~CFormulaParser() = default;

void CFormulaParser::SetFunctConst(int index, double value)
{
    if (index < 1 || index > 9) {
        AfxMessageBox("ProgrammError in SetFunctConst()", MB_OK);
        return;
    }
    m_Params[index] = value;
}

// The formula comes in by value, so rewriting it leaves the caller's text alone; with simplify on,
// errorPos counts in the rewritten text, not in the typed one. A token left over after the parse
// is what reveals a syntax error: 2)+1 stops at the ) and reports position 2 with a value of 0.
double CFormulaParser::Evaluate(CString expression, int& errorPos, CString& errorText,
                                bool simplify)
{
    if (expression.IsEmpty()) return 0.0;
    m_ErrorText.Empty();
    try {
        if (simplify) Simplify(expression);
        m_Expression = expression;
        m_Depth = 0;
        int pos = 0;
        CString token;
        NextToken(pos, token);
        double value = ParseExpression(pos, token);
        if (token.IsEmpty()) {
            errorText = m_ErrorText;
            errorPos = 0;
            // A noted error counts even when the whole text was read, as in 1/0. Then errorPos is
            // 0 and only the error text tells.
            if (!m_ErrorText.IsEmpty()) value = 0.0;
        } else {
            errorPos = pos;
            CString msg;
            msg.Format("Error found on position %d!", pos);
            errorText = msg + m_ErrorText;
            value = 0.0;
        }
        return value;
    } catch (CException* e) {
        errorText = CString("System Error: ") + CString(std::string(e->What()).substr(0, 254));
        e->Delete();
    } catch (const std::exception& e) {
        errorText = CString("System Error: ") + CString(std::string(e.what()).substr(0, 254));
    }
    return 0.0;
}

double CFormulaParser::NextToken(int& pos, CString& token)
{
    // Past the end the token is empty, which the callers take as the end sign. Spaces are stepped
    // over here, so pos lands on the next character that counts.
    do {
        ++pos;
        if (pos > m_Expression.GetLength()) {
            token.Empty();
        } else {
            token = CString(m_Expression[pos - 1]);
        }
    } while (token == " ");
    return pos;
}

// Loops over the operators, so those of equal rank group from the left: 8-3-2 is (8-3)-2 = 3.
double CFormulaParser::ParseExpression(int& pos, CString& token)
{
    double r = ParseTerm(pos, token);
    while (token == "+" || token == "-") {
        bool plus = token == "+";
        NextToken(pos, token);
        double t = ParseTerm(pos, token);
        r = plus ? r + t : r - t;
    }
    return r;
}

double CFormulaParser::ParseTerm(int& pos, CString& token)
{
    double r = ParsePower(pos, token);
    while (token == "*" || token == "/") {
        bool times = token == "*";
        NextToken(pos, token);
        double p = ParsePower(pos, token);
        if (times) {
            r *= p;
        } else if (p == 0.0) {
            m_ErrorText = " Divide by zero!";
        } else {
            r /= p;
        }
    }
    return r;
}

// Powers also group from the left, so 2^3^2 is 8^2 = 64.
double CFormulaParser::ParsePower(int& pos, CString& token)
{
    double r = ParseSignedFactor(pos, token);
    while (token == "^") {
        NextToken(pos, token);
        double e = ParseSignedFactor(pos, token);
        // An exponent outside the int range becomes INT_MIN, differs from e and so counts as not
        // whole. With a base of 0 or less, the exponent has to be whole and larger than 1 in size:
        // (-2)^3 gives -8, while (-2)^0.5 sets the error text.
        bool whole = static_cast<double>(TruncateToInt(e)) == e;
        if (r <= 0.0 && (std::fabs(e) <= 1.0 || !whole)) {
            m_ErrorText = " No SQRT from neg. values!";
        } else {
            r = std::pow(r, e);
        }
    }
    return r;
}

// The sign binds tighter than ^, so -2^2 is (-2)^2 = 4. It may also follow an operator, as in
// 2^-3, but two signs in a row, as in --3, are refused by ParseFactor.
double CFormulaParser::ParseSignedFactor(int& pos, CString& token)
{
    if (token == "-") {
        NextToken(pos, token);
        return -ParseFactor(pos, token);
    }
    return ParseFactor(pos, token);
}

double CFormulaParser::ParseFactor(int& pos, CString& token)
{
    if (token.IsEmpty()) return 0.0;
    if (m_Depth >= kMaxDepth) {
        m_ErrorText = kGeneralError;
        return 0.0;
    }
    // The destructor undoes the count on whichever return is taken; nested parentheses and chained
    // names such as SIN SIN T each add a level.
    struct DepthGuard {
        int& d;
        explicit DepthGuard(int& depth) : d(depth) { ++d; }
        ~DepthGuard() { --d; }
    } guard(m_Depth);

    if (IsDigitOrPoint(token)) {
        // start and pos are both 1-based, and pos ends on the first character past the number: in
        // 12.5+T they are 1 and 5, which cuts out the four characters 12.5.
        int start = pos;
        while (IsDigitOrPoint(token)) NextToken(pos, token);
        std::string text = m_Expression.Mid(start - 1, pos - start).str();
        return platform::ParseDouble(text);
    }
    if (token == "(") {
        NextToken(pos, token);
        double r = ParseExpression(pos, token);
        if (token == ")") NextToken(pos, token);
        return r;
    }

    // Names are compared without regard to case, functions before constants, so a constant that
    // begins with a function's name is read as that function. T is tried only after the names,
    // otherwise it would take the first letter of TAN.
    for (int i = 1; i < m_Names.GetSize(); ++i) {
        const CString& name = m_Names[i];
        const int len = name.GetLength();
        // In place: a name shorter than the text left never matches a longer entry.
        if (pos - 1 + len > m_Expression.GetLength() ||
            strncasecmp(m_Expression.GetString() + pos - 1, name.GetString(), len) != 0)
            continue;
        CString here = m_Expression.Mid(pos - 1, len);

        pos += name.GetLength() - 1;
        NextToken(pos, token);
        // The argument is one factor without a sign of its own. SIN(T)^2 is therefore the square
        // of the sine, and a negative argument needs parentheses.
        double a = ParseFactor(pos, token);
        double v = a;
        bool ok = true;
        if (i > kFunctionCount) {
            here.MakeUpper();
            double c = m_Constants.GetValue(here);
            return c != 0.0 ? c : a;
        }
        switch (i) {
            case 1:
                v = kPi;
                break;
            case 2:
                v = std::fabs(a);
                break;
            case 3:
                ok = a >= 0.0;
                if (ok) v = std::sqrt(a);
                break;
            case 4:
                v = std::sinh(a);
                break;
            case 5:
                v = std::cosh(a);
                break;
            case 6:
                v = std::tanh(a);
                break;
            case 7:
                v = std::atan(a);
                break;
            case 8:
                ok = a >= 0.0;
                if (ok) v = std::log(a);
                break;
            case 9:
                ok = a >= 0.0;
                if (ok) v = std::log10(a);
                break;
            case 10:
                ok = a <= 41.0;
                if (ok) v = std::exp(a);
                break;
            case 11:
                v = std::sin(a);
                break;
            case 12:
                v = std::cos(a);
                break;
            case 13:
                ok = std::cos(a) != 0.0;
                if (ok) v = std::tan(a);
                break;
            case 14:
                v = Cot(a);
                break;
            case 15:
                ok = std::fabs(a) < 1.0;
                if (ok) v = std::asin(a);
                break;
            case 16:
                ok = std::fabs(a) <= 1.0;
                if (ok) v = std::acos(a);
                break;
            case 17:
                v = TruncateToInt(a);
                break;
            case 18:
                v = a * kPi / 180.0;
                break;
            case 19:
                v = a * 180.0 / kPi;
                break;
            case 20:
                v = Sign(a);
                break;
            case 21:
                v = ArSinh(a);
                break;
            case 22:
                ok = std::fabs(a) >= 1.0;
                if (ok) v = std::log(std::sqrt(a * a - 1.0) + a);
                break;
            case 23:
                ok = std::fabs(a) <= 1.0;
                if (ok) v = 0.5 * std::log((a + 1.0) / (1.0 - a));
                break;
            default:
                v = a;
                break;  // KGV, GGT
        }
        // A NaN result (ARCOSH of a value <= -1, a function of an infinity) is a
        // domain error, never a success; the infinities of LN and LOG of 0 stay.
        if (ok && std::isnan(v)) ok = false;
        if (!ok) {
            // The argument is returned only to let parsing continue; the text set here makes
            // Evaluate answer 0.
            m_ErrorText = kGeneralError;
            return a;
        }
        return v;
    }

    CString upper = token;
    upper.MakeUpper();
    if (upper == "T") {
        NextToken(pos, token);
        return m_Params[1];
    }
    // The token is not consumed, so it is still there when Evaluate checks for the end, and
    // errorPos points at it: in 2+? that is position 3.
    m_ErrorText = kGeneralError;
    return 0.0;
}

// Rewrites the text by fixed replacements whose order matters: spaces go first, and brackets and
// decimal commas take one form, so that the patterns after them can match.
void CFormulaParser::Simplify(CString& text)
{
    if (text.IsEmpty()) return;
    text.Replace(" ", "");
    text.Replace(",", ".");
    text.Replace("[", "(");
    text.Replace("]", ")");
    text.Replace("{", "(");
    text.Replace("}", ")");
    text.Replace("*(1)", "");
    DeleteLeadingOnes(text);
    text.Replace("*(x)", "*x");
    text.Replace("((x)*", "(x*");
    text.Replace("+(x)*", "+x*");
    text.Replace("-(x)*", "-x*");
    text.Replace("*(x)*", "*x*");
    text.Replace("(sin(x))", "sin(x)");
    text.Replace("(cos(x))", "cos(x)");
    text.Replace("(cot(x))", "cot(x)");
    text.Replace("(tan(x))", "tan(x)");
    text.Replace("(exp(x))", "exp(x)");
    text.Replace("(log(x))", "log(x)");
    text.Replace("(ln(x))", "ln(x)");

    // Outer parentheses go before a leading plus, so (+T) becomes T; the plus has to go because
    // ParseSignedFactor takes only a minus.
    text = CString(StripOuterParentheses(text.str()));
    while (!text.IsEmpty() && (text[0] == '+' || text[0] == ' ')) text.Delete(0);
    text.TrimRight(" \t\r\n");
    text = CString(RemoveDoubledParentheses(text.str()));
    text.Remove('|');
}

// Uses the odd symmetry for negative x, because adding a large negative x to the root directly
// would cancel most digits. For x = -3 the code takes -ln(3.162 + 3) = -1.818.
double ArSinh(double x)
{
    if (x < 0.0) return -std::log(std::sqrt(x * x + 1.0) - x);
    return std::log(std::sqrt(x * x + 1.0) + x);
}

double Sign(double x)
{
    return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
}
double ArCosh(double x)
{
    return std::log(std::sqrt(x * x - 1.0) + x);
}
double ArCoth(double x)
{
    return 0.5 * std::log((x + 1.0) / (x - 1.0));
}
double ArTanh(double x)
{
    return 0.5 * std::log((x + 1.0) / (1.0 - x));
}
double CosDeg(double x)
{
    return std::cos(x * kPi / 180.0);
}
double SinDeg(double x)
{
    return std::sin(x * kPi / 180.0);
}
double RadToDeg(double x)
{
    return x * 180.0 / kPi;
}
double DegToRad(double x)
{
    return x * kPi / 180.0;
}
double Cot(double x)
{
    return std::cos(x) / std::sin(x);
}
double Square(double x)
{
    return x * x;
}
double NaturalLog(double x)
{
    return std::log(x);
}

CString CharToText(int c)
{
    if (c == 0) return CString();
    return CString(static_cast<char>(c));
}

// For a;b;c and the separator ; the call returns a and leaves b;c, so repeated calls walk through
// a list until text is empty. A separator at the end adds no empty last part.
CString SplitAtFirstOf(CString& text, const CString& separators)
{
    int at = text.FindOneOf(separators);
    if (at < 0) {
        CString all = text;
        text.Empty();
        return all;
    }
    CString head = text.Left(at);
    text = text.Mid(at + 1);
    return head;
}
