#pragma once
// The functional-gear formula parser: an arithmetic expression in the one
// variable T, with functions and the named physical constants. It never throws:
// problems come back as an error position and an error text beside a value of 0.
#include "main/geometry/PhysicalConstants.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

class CFormulaParser {
public:
    CFormulaParser();
    virtual ~CFormulaParser();
    CFormulaParser(const CFormulaParser&) = delete;
    CFormulaParser& operator=(const CFormulaParser&) = delete;

    // Slots 1 to 9; T reads slot 1.
    void SetFunctConst(int index, double value);
    // errorPos: 0 when the whole text was read, else the 1-based index of the
    // first character not used. Neither output is written for an empty text.
    double Evaluate(CString expression, int& errorPos, CString& errorText, bool simplify);

    double NextToken(int& pos, CString& token);
    double ParseExpression(int& pos, CString& token);
    double ParseTerm(int& pos, CString& token);
    double ParsePower(int& pos, CString& token);
    double ParseSignedFactor(int& pos, CString& token);
    double ParseFactor(int& pos, CString& token);

    void Simplify(CString& text);

    void SetAuxText(const CString& text) { m_AuxText = text; }
    CString GetAuxText() const { return m_AuxText; }

    // Deeper nesting than this is refused instead of exhausting the stack.
    static constexpr int kMaxDepth = 200;

private:
    CPhysicalConstants m_Constants;
    CString m_AuxText;
    CString m_Expression;
    CString m_ErrorText;
    double m_Params[10];
    CStringArray m_Names;
    int m_Depth = 0;
};

double ArSinh(double x);
double Sign(double x);
double ArCosh(double x);
double ArCoth(double x);
double ArTanh(double x);
double CosDeg(double x);
double SinDeg(double x);
double RadToDeg(double x);
double DegToRad(double x);
double Cot(double x);
double Square(double x);
double NaturalLog(double x);

// A one-character text of the byte; 0 gives the empty text (the end token).
CString CharToText(int c);
// The part of text before its first separator; text keeps what follows that
// separator. Without a separator: the whole text, and text is emptied.
CString SplitAtFirstOf(CString& text, const CString& separators);
