/*
 * Pins down the string class at its edges: positions out of range, edits in place, tokenizing,
 * number formatting under a foreign locale, and conversion to UTF-16 and back.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "platform/core/String.h"

namespace {

TEST(String, SlicingAndSearch)
{
    CString s("Gear_12.tth");
    EXPECT_EQ(s.Left(4), "Gear");
    EXPECT_EQ(s.Right(3), "tth");
    EXPECT_EQ(s.Mid(5, 2), "12");
    // A start past the end and a negative count both give an empty string.
    EXPECT_EQ(s.Mid(20), "");
    EXPECT_EQ(s.Left(-3), "");
    EXPECT_EQ(s.Find('_'), 4);
    EXPECT_EQ(s.Find("tth"), 8);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.ReverseFind('.'), 7);
    EXPECT_EQ(s.FindOneOf("0123456789"), 5);
    EXPECT_EQ(CString("1234abc").SpanIncluding("0123456789"), "1234");
}

TEST(String, EditingMembers)
{
    CString s("  a,b,,c  ");
    s.Trim();
    EXPECT_EQ(s, "a,b,,c");
    EXPECT_EQ(s.Replace(",,", ","), 1);
    EXPECT_EQ(s.Remove(','), 2);
    EXPECT_EQ(s, "abc");
    // From "abc" the insert makes "aXYbc", and Delete removes one character by default, leaving
    // "XYbc".
    s.Insert(1, "XY");
    s.Delete(0);
    EXPECT_EQ(s.MakeUpper(), "XYBC");
    EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
}

TEST(String, TokenizeWalksAllTokens)
{
    CString s(";x;;yy;z");
    int pos = 0;
    std::vector<CString> toks;
    // The position turns negative once no token is left, which ends the loop; leading and doubled
    // separators give no empty tokens.
    for (CString t = s.Tokenize(";", pos); pos >= 0; t = s.Tokenize(";", pos)) toks.push_back(t);
    EXPECT_EQ(toks, (std::vector<CString>{"x", "yy", "z"}));
}

TEST(String, FormatUsesCLocaleEvenUnderDecimalComma)
{
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "de_DE.UTF-8 must be generated (scripts/install-deps.sh does it)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");  // the locale really is in force
    CString s;
    s.Format("X%.4f Y%g %d", 12.5, -0.25, 3);
    // The locale is process-wide, so it is put back before a failing check could end the test.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(s, "X12.5000 Y-0.25 3");
}

TEST(String, Utf16RoundTripWithSurrogates)
{
    CString s("A\xF0\x9F\x94\xA7z");  // U+1F527 needs a surrogate pair
    std::u16string u = s.ToUtf16();
    // Four units: A, two surrogates, z. 0x1F527 less 0x10000 is 0xF527, whose top ten bits 0x3D
    // give 0xD83D.
    ASSERT_EQ(u.size(), 4u);
    EXPECT_EQ(u[1], 0xD83D);
    EXPECT_EQ(CString::FromUtf16(u), s);
}

}  // namespace
