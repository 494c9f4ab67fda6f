// The look at a DXF drawing's groups before dxflib: sound drawings pass in
// either line end; every count dxflib would allocate from or trust, every
// line its reader would loop on, is refused.
#include "platform/core/DxfPreScan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kSquare =
    "  0\nLWPOLYLINE\n  8\n0\n 90\n        4\n 70\n1\n 10\n0\n 20\n0\n 10\n1\n 20\n0\n"
    " 10\n1\n 20\n1\n 10\n0\n 20\n1\n";

std::string Entities(const std::string& body)
{
    return "  0\nSECTION\n  2\nENTITIES\n" + body + "  0\nENDSEC\n  0\nEOF\n";
}

std::string Spline(const char* knots, const char* controls)
{
    return std::string("  0\nSPLINE\n 70\n8\n 71\n3\n 72\n") + knots + "\n 73\n" + controls +
           "\n 74\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n 40\n1\n 40\n1\n"
           " 10\n0\n 20\n0\n 10\n1\n 20\n1\n 10\n2\n 20\n0\n 10\n3\n 20\n1\n";
}

TEST(DxfPreScan, SoundDrawingsPass)
{
    const std::string drawing =
        "999\ncomment\n" + Entities(kSquare + kSquare + Spline("8", "4") +
                                    "  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n");
    std::string crlf;
    for (char c : drawing) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(platform::DxfGroupsAreSound(drawing));
    EXPECT_TRUE(platform::DxfGroupsAreSound(crlf));
    EXPECT_TRUE(platform::DxfGroupsAreSound(""));
    // The longest line dxflib's buffer holds, a layer name of 1023 characters.
    EXPECT_TRUE(platform::DxfGroupsAreSound(
        Entities("  0\nLINE\n  8\n" + std::string(platform::kDxfLongestLine, 'A') + "\n")));
    // A header variable of the same name as an entity's counts is no count.
    EXPECT_TRUE(platform::DxfGroupsAreSound("  0\nSECTION\n  9\n$SPLINESEGS\n 72\n600000000\n"));
}

TEST(DxfPreScan, CountsAndLinesDxflibWouldTrustAreRefused)
{
    static const char kNulBytes[] = "  0\nLWPOLYLINE\0x\n 90\n9\n";
    const std::string kNulInName(kNulBytes, sizeof kNulBytes - 1);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a code without value", "  0\nSECTION\n  2"},
        {"a code that is no number", "x\nSECTION\n"},
        {"huge polyline count",
         Entities("  0\nLWPOLYLINE\n  8\n0\n 90\n600000000\n 10\n0\n 20\n0\n")},
        {"count below vertices",
         Entities("  0\nLWPOLYLINE\n 90\n1\n 10\n0\n 20\n0\n 10\n1\n 20\n0\n 10\n1\n 20\n1\n")},
        {"count above vertices", Entities("  0\nLWPOLYLINE\n 90\n3\n 10\n0\n 20\n0\n")},
        {"two counts", Entities("  0\nLWPOLYLINE\n 90\n1\n 90\n1\n 10\n0\n 20\n0\n")},
        {"polyline without count", Entities("  0\nLWPOLYLINE\n 10\n0\n 20\n0\n")},
        {"negative count", Entities("  0\nLWPOLYLINE\n 90\n-1\n")},
        {"count past int", Entities("  0\nLWPOLYLINE\n 90\n4294967297\n 10\n0\n 20\n0\n")},
        {"cut in a polyline", "  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n 90\n2\n 10\n1"},
        // dxflib takes its entity from the value of a code 9 as well
        {"polyline opened by code 9", Entities("  9\nLWPOLYLINE\n 90\n600000000\n")},
        {"huge knot count", Entities(Spline("2147483647", "4"))},
        {"knot count past int", Entities(Spline("4294967304", "4"))},
        {"control points times three past int", Entities(Spline("8", "800000000"))},
        {"huge fit point count", Entities("  0\nSPLINE\n 71\n3\n 74\n500000000\n")},
        {"huge leader count", Entities("  0\nLEADER\n 76\n900000000\n 10\n0\n 20\n0\n")},
        // dxflib's stream reader never gets past a line longer than its buffer
        {"a line too long",
         Entities("  0\nLINE\n  8\n" + std::string(platform::kDxfLongestLine + 1, 'A') + "\n")},
        {"a last line too long", "  0\nLINE\n  8\n" + std::string(2000, 'A')},
        {"a NUL the parser stops at", Entities(kNulInName)},
    };
    for (const auto& c : cases) EXPECT_FALSE(platform::DxfGroupsAreSound(c.bytes)) << c.what;
}

}  // namespace
