/*
 * Checks the formula parser from text to number, along with its simplifier, its tokenizer and the
 * small maths and string helpers. A value for T is put into slot 1 with SetFunctConst, then
 * Evaluate optionally simplifies the text, parses it and reports through its return value, an
 * error position and a message. Two tables drive the evaluation and the simplifier; the remaining
 * tests cover infinities, empty input, bad slots, repeated use and very deep nesting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "main/geometry/FormulaParser.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Prompt.h"

namespace {

// The t goes into slot 1 before the call. A row that expects an error expects the value 0 as well,
// so the message or the position, not the value, tells a failure from a true 0.
struct EvalCase {
    const char* expr;
    bool simplify;
    double t;
    double value;
    int pos;
    const char* text;
};

// GoogleTest finds this by argument lookup and prints the expression for a failing row instead of
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const EvalCase& c)
{
    return os << '"' << c.expr << '"';
}

// The leading space belongs to the message: it may stand alone, as for SQRT(-4), or follow a
// position message, as for "2+#".
const char* const kBlocked = " General Parser Error blocked!";

// Some rows fix rules that differ from common maths. A sign binds tighter than a power, so -2^2 is
// 4, and powers group from the left, so 2^3^2 is 8^2 = 64. A missing closing bracket is accepted.
// A decimal comma works only through the simplifier: "3,5*2" gives 7 with it and an error at
// position 2 without it. INT cuts towards zero, so -2.7 becomes -2.
const EvalCase kEvalCases[] = {
    {"t", true, 0.5, 0.5, 0, ""},
    {"SINH(1)", true, 0, std::sinh(1.0), 0, ""},
    {"TAN(1)", true, 0, std::tan(1.0), 0, ""},
    {"_c(0)", true, 0, 299792458, 0, ""},
    {"_C(0)", true, 0, 299792458, 0, ""},
    {"_h_BAR_MeVs(0)", true, 0, 6.582122e-22, 0, ""},
    {"_h_BAR(0)", true, 0, 1.05457266e-34, 0, ""},
    {"_h(0)", true, 0, 6.6260755e-34, 0, ""},
    {"PI*T", true, 2, 0, 0, kBlocked},
    {"PI(0)*T", true, 2, 6.283185307179586, 0, ""},
    {"PI(1)*T", true, 2, 6.283185307179586, 0, ""},
    {"2)", true, 0, 0, 2, "Error found on position 2!"},
    {"2+#", true, 0, 0, 3, "Error found on position 3! General Parser Error blocked!"},
    {"1/0", true, 0, 0, 0, " Divide by zero!"},
    {"SQRT(-4)", true, 0, 0, 0, kBlocked},
    {"SQRT(16)", true, 0, 4, 0, ""},
    {"-2^2", true, 0, 4, 0, ""},
    {"2^3^2", true, 0, 64, 0, ""},
    {"(-2)^3", true, 0, -8, 0, ""},
    {"(-2)^2", true, 0, 4, 0, ""},
    {"0^2", true, 0, 0, 0, ""},
    {"2^-1", true, 0, 0.5, 0, ""},
    {"(-8)^(1/3)", true, 0, 0, 0, " No SQRT from neg. values!"},
    {"0^1", true, 0, 0, 0, " No SQRT from neg. values!"},
    {"(-2)^1", true, 0, 0, 0, " No SQRT from neg. values!"},
    {"2*-3", true, 0, -6, 0, ""},
    {"2--3", true, 0, 5, 0, ""},
    {"7-2-1", true, 0, 4, 0, ""},
    {"8/2/2", true, 0, 2, 0, ""},
    {"(1+2", true, 0, 3, 0, ""},
    {"1.2.3", true, 0, 1.2, 0, ""},
    {".", true, 0, 0, 0, ""},
    {"EXP(41)", true, 0, std::exp(41.0), 0, ""},
    {"EXP(42)", true, 0, 0, 0, kBlocked},
    {"ARCSIN(1)", true, 0, 0, 0, kBlocked},
    {"ARCSIN(0.5)", true, 0, std::asin(0.5), 0, ""},
    {"ARCCOS(1)", true, 0, 0, 0, ""},
    {"ARCCOS(-1)", true, 0, 3.141592653589793, 0, ""},
    {"INT(-2.7)", true, 0, -2, 0, ""},
    // Outside the int range the processor's answer, never undefined behaviour.
    {"INT(10000000000)", true, 0, -2147483648.0, 0, ""},
    {"2T", true, 0, 0, 2, "Error found on position 2!"},
    {"3,5*2", true, 0, 7, 0, ""},
    {"3,5*2", false, 0, 0, 2, "Error found on position 2!"},
    {"+t", true, 1, 1, 0, ""},
    {"T*(1)", true, 3, 3, 0, ""},
    {"sin(t)", false, 0.3, std::sin(0.3), 0, ""},
    {"2 * t", false, 4, 8, 0, ""},
    {"ARCOSH(2)", true, 0, std::acosh(2.0), 0, ""},
    {"ARCOSH(0.5)", true, 0, 0, 0, kBlocked},
    {"ARSINH(-1)", true, 0, std::asinh(-1.0), 0, ""},
    {"ARTANH(0.5)", true, 0, std::atanh(0.5), 0, ""},
    {"SIGN(-3)", true, 0, -1, 0, ""},
    {"ABS(-3)", true, 0, 3, 0, ""},
    {"RAD(180)", true, 0, 3.141592653589793, 0, ""},
    {"DEG(PI(0))", true, 0, 180, 0, ""},
    {"KGV(5)", true, 0, 5, 0, ""},
    {"LOG(100)", true, 0, 2, 0, ""},
    {"LN(EXP(2))", true, 0, 2, 0, ""},
    // Later errors replace earlier ones.
    {"1/0+SQRT(-1)", true, 0, 0, 0, kBlocked},
    {"SQRT(-1)+1/0", true, 0, 0, 0, " Divide by zero!"},
    // Mended: the simplifier kept "(1)" after a name or "/", so these keep
    // their meaning instead of turning into PIT, SINT and 2/T.
    {"SIN(1)*T", true, 2, std::sin(1.0) * 2, 0, ""},
    {"2/(1)*T", true, 4, 8, 0, ""},
    {"2^(1)*T", true, 3, 6, 0, ""},
    {"(1)*T", true, 3, 3, 0, ""},
    {"2+(1)*T", true, 3, 5, 0, ""},
    // Mended: ARCOSH of a value <= -1 gave NaN reported as success.
    {"ARCOSH(-1)", true, 0, 0, 0, kBlocked},
    {"ARCOSH(-2)", true, 0, 0, 0, kBlocked},
};

class FormulaEvaluate : public ::testing::TestWithParam<EvalCase> {};

TEST_P(FormulaEvaluate, ValuePositionAndText)
{
    const EvalCase& c = GetParam();
    CFormulaParser parser;
    parser.SetFunctConst(1, c.t);
    // The position and text start with stale values, because Evaluate must reset both on success
    // too, to 0 and an empty string.
    int pos = -7;
    CString text("stale");
    double v = parser.Evaluate(CString(c.expr), pos, text, c.simplify);
    // The bound is relative because the values reach down to 6.6e-34, where a fixed one would
    // accept anything small. The added 1e-300 keeps the bound above zero when 0 is expected.
    EXPECT_NEAR(v, c.value, std::fabs(c.value) * 1e-12 + 1e-300);
    EXPECT_EQ(pos, c.pos);
    EXPECT_STREQ(text.GetString(), c.text);
}

// Each row becomes a test of its own, so one failing row does not stop the others.
INSTANTIATE_TEST_SUITE_P(Table, FormulaEvaluate, ::testing::ValuesIn(kEvalCases));

// Only NaN counts as a domain error: the logarithms of 0 keep their infinity.
TEST(FormulaParser, InfinitiesOfLogarithmsOfZeroStay)
{
    CFormulaParser parser;
    for (const char* expr : {"LN(0)", "LOG(0)"}) {
        int pos = 1;
        CString text("x");
        double v = parser.Evaluate(expr, pos, text, true);
        EXPECT_TRUE(std::isinf(v) && v < 0) << expr;
        EXPECT_EQ(pos, 0);
        EXPECT_TRUE(text.IsEmpty());
    }
    int pos = 0;
    CString text;
    // The infinity passes through LN unhindered, but the sine of an infinity is NaN, and that is
    // what gets refused.
    EXPECT_EQ(parser.Evaluate("SIN(LN(0))", pos, text, true), 0.0);
    EXPECT_EQ(text, kBlocked);
}

TEST(FormulaParser, EmptyExpressionTouchesNoOutput)
{
    CFormulaParser parser;
    for (bool sim : {true, false}) {
        // Unlike other input, an empty expression leaves the caller's position and text as they
        // were, so a caller has to set them beforehand.
        int pos = 5;
        CString text("keep");
        EXPECT_EQ(parser.Evaluate(CString(), pos, text, sim), 0.0);
        EXPECT_EQ(pos, 5);
        EXPECT_EQ(text, "keep");
    }
}

TEST(FormulaParser, SetFunctConstOutsideSlotsShowsMessageAndStoresNothing)
{
    // The recorder has to exist before the calls below, so that their messages land in it.
    platform::ScriptedPrompts prompts;
    CFormulaParser parser;
    parser.SetFunctConst(1, 2.5);
    parser.SetFunctConst(0, 9.0);
    parser.SetFunctConst(10, 9.0);
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.Messages()[0].text, "ProgrammError in SetFunctConst()");
    EXPECT_EQ(prompts.Messages()[1].type, static_cast<UINT>(MB_OK));
    int pos = 0;
    CString text;
    // T still reads the 2.5 from slot 1, so neither refused call has written over it.
    EXPECT_EQ(parser.Evaluate("T", pos, text, true), 2.5);
}

TEST(FormulaParser, SlotsSurviveEvaluationsLikeTheDesignerCallsThem)
{
    CFormulaParser parser;
    const double step = 0.01;
    for (double t = 0; t < 1; t += 0.25) {
        int pos = 0;
        CString text;
        parser.SetFunctConst(1, t);
        double a = parser.Evaluate("t*t", pos, text, true);
        parser.SetFunctConst(1, t + step);
        double b = parser.Evaluate("t*t", pos, text, true);
        EXPECT_EQ(pos, 0);
        EXPECT_TRUE(text.IsEmpty());
        // The forward difference of t*t is ((t + h)^2 - t^2) / h = 2t + h, for example 1.01 at t =
        // 0.5 with h = 0.01. A slot value left over from the previous call would break it.
        EXPECT_NEAR((b - a) / step, 2 * t + step, 1e-9);
    }
}

// Mended: nesting no longer overflows the stack; it is refused with the parser's
// own error.
TEST(FormulaParser, DeepNestingIsRefusedNotOverflowed)
{
    CFormulaParser parser;
    // The units nest in different ways: a bare bracket, a function name without one, a sign before
    // a bracket and a function call. Simplification is off here, so the parser itself meets the
    // full depth.
    for (const char* unit : {"(", "SIN", "-(", "ABS("}) {
        std::string deep;
        for (int i = 0; i < 100000; ++i) deep += unit;
        deep += "1";
        int pos = 0;
        CString text;
        double v = parser.Evaluate(CString(deep), pos, text, false);
        EXPECT_EQ(v, 0.0) << unit;
        EXPECT_GT(pos, 0) << unit;
        EXPECT_NE(text.Find(kBlocked), -1) << unit;
    }
    // With simplification on (as the designer always asks) too; doubled
    // parentheses simplify away in one linear pass.
    std::string open(100000, '(');
    std::string close(100000, ')');
    std::string sines;
    for (int i = 0; i < 100000; ++i) sines += "SIN(";
    parser.SetFunctConst(1, 3.0);
    // A row counts as refused when either a position or a text comes back. Unclosed brackets
    // cannot be paired and removed, and nested SIN calls are real depth, so both stay refused;
    // matched pairs around one value collapse, as in 2 * 3 + 1 = 7.
    struct Case {
        std::string text;
        double value;
        bool refused;
    } simplified[] = {
        {open + "1", 0, true},
        {"SIN" + open + "1" + close, std::sin(1.0), false},
        {sines + "1" + close, 0, true},
        {open + "t" + close, 3, false},
        {"2*" + open + "t" + close + "+1", 7, false},
    };
    for (const Case& c : simplified) {
        int p = 0;
        CString t;
        EXPECT_EQ(parser.Evaluate(CString(c.text), p, t, true), c.value) << c.text.substr(0, 8);
        EXPECT_EQ(p != 0 || !t.IsEmpty(), c.refused) << c.text.substr(0, 8);
    }

    // Nesting within the cap still works.
    std::string ok(50, '(');
    ok += "2";
    ok += std::string(50, ')');
    int pos = 0;
    CString text;
    EXPECT_EQ(parser.Evaluate(CString(ok), pos, text, true), 2.0);
    EXPECT_EQ(pos, 0);
}

struct SimplifyCase {
    const char* before;
    const char* after;
};

std::ostream& operator<<(std::ostream& os, const SimplifyCase& c)
{
    return os << '"' << c.before << '"';
}

// Brackets go only where they pair up and the meaning allows it. "((t)+(t))" loses its outer pair,
// but "(t)+(t)" keeps its first and last bracket, since these belong to different pairs. A factor
// "(1)*" disappears after a plus, a minus or a times sign, yet stays behind a function name, a
// division or a power.
const SimplifyCase kSimplifyCases[] = {
    {"((t)+(t))", "(t)+(t)"},
    {"(t)+(t)", "(t)+(t)"},
    {"((t))", "t"},
    {"2*((t))", "2*(t)"},
    {"2*(((t)))", "2*(t)"},
    {"(a)*((b))", "(a)*(b)"},
    {"2*((a)+(b))", "2*((a)+(b))"},
    {" 2 * t ", "2*t"},
    {"3,5", "3.5"},
    {"[t]+{t}", "(t)+(t)"},
    {"T*(1)", "T"},
    {"(1)*T", "T"},
    {"2*(1)^2", "2^2"},
    {"2*(x)", "2*x"},
    {"((x)*2)", "x*2"},
    {"1+(x)*2", "1+x*2"},
    {"1-(x)*2", "1-x*2"},
    {"2*(x)*3", "2*x*3"},
    {"1+(sin(x))", "1+sin(x)"},
    {"1+(ln(x))", "1+ln(x)"},
    {"1+(SIN(x))", "1+(SIN(x))"},
    {"++t", "t"},
    {"|t|", "t"},
    {"", ""},
    {"(t", "(t"},
    // Mended: "(1)*" stays where it is an argument or an operand.
    {"PI(1)*T", "PI(1)*T"},
    {"SIN(1)*T", "SIN(1)*T"},
    {"2/(1)*T", "2/(1)*T"},
    {"2^(1)*T", "2^(1)*T"},
    {"2*(1)*T", "2*T"},
    {"2+(1)*T", "2+T"},
    {"2-(1)*T", "2-T"},
    {"((1)*T)", "T"},
    {"PI(1)*(1)*T", "PI(1)*T"},
};

class FormulaSimplify : public ::testing::TestWithParam<SimplifyCase> {};

TEST_P(FormulaSimplify, Rewrites)
{
    CFormulaParser parser;
    CString s(GetParam().before);
    // Simplify rewrites the string in place.
    parser.Simplify(s);
    EXPECT_STREQ(s.GetString(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Table, FormulaSimplify, ::testing::ValuesIn(kSimplifyCases));

TEST(FormulaParser, TokensAreSingleCharactersAndSkipSpaces)
{
    CFormulaParser parser;
    int pos = 0;
    CString text;
    parser.Evaluate("1 +2", pos, text, false);  // sets the working expression
    // Evaluate has written to pos, so the scan has to be sent back to the start.
    pos = 0;
    CString token;
    EXPECT_EQ(parser.NextToken(pos, token), 1.0);
    EXPECT_EQ(token, "1");
    parser.NextToken(pos, token);
    // The space at index 1 is skipped and the plus at index 2 is taken, which leaves the position
    // at 3.
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(token, "+");
    parser.NextToken(pos, token);
    parser.NextToken(pos, token);
    // The text is four characters long. Reading at its end gives an empty token and still moves
    // the position on, to 5 and then 6, so a caller must stop on the empty token and not on an
    // exact position.
    EXPECT_EQ(pos, 5);
    EXPECT_TRUE(token.IsEmpty());
    parser.NextToken(pos, token);
    EXPECT_EQ(pos, 6);
}

TEST(FormulaParser, AuxTextAndHelpers)
{
    CFormulaParser parser;
    EXPECT_TRUE(parser.GetAuxText().IsEmpty());
    parser.SetAuxText("note");
    EXPECT_EQ(parser.GetAuxText(), "note");

    EXPECT_EQ(Sign(0.0), 0.0);
    EXPECT_EQ(Sign(-0.1), -1.0);
    EXPECT_NEAR(ArSinh(-2.0), std::asinh(-2.0), 1e-12);
    EXPECT_NEAR(ArCosh(3.0), std::acosh(3.0), 1e-12);
    EXPECT_NEAR(ArTanh(0.3), std::atanh(0.3), 1e-12);
    // The inverse hyperbolic cotangent of x equals the inverse hyperbolic tangent of 1/x.
    EXPECT_NEAR(ArCoth(3.0), std::atanh(1.0 / 3.0), 1e-12);
    EXPECT_NEAR(SinDeg(30), 0.5, 1e-12);
    EXPECT_NEAR(CosDeg(60), 0.5, 1e-12);
    EXPECT_NEAR(RadToDeg(DegToRad(33)), 33, 1e-12);
    EXPECT_EQ(CharToText(0), CString());
    EXPECT_EQ(CharToText('a'), "a");

    CString s("ab;cd;ef");
    // The second argument is a set of separators. The part before the first hit is returned, and
    // the separator is removed along with it, so s keeps only the rest. With no hit the whole
    // string is returned and s ends up empty.
    EXPECT_EQ(SplitAtFirstOf(s, ";,"), "ab");
    EXPECT_EQ(s, "cd;ef");
    CString none("abc");
    EXPECT_EQ(SplitAtFirstOf(none, ";"), "abc");
    EXPECT_TRUE(none.IsEmpty());
}

}  // namespace
