// The document's files: a compound file with the stream as "Contents", as an
// outside reader sees it, and plain stream files read the same way.
#include <gtest/gtest.h>

#include "companion/document/CadContour.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/tests/DocumentFixture.h"
#include "platform/core/File.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

TEST(ZarnDocumentFile, TheCompoundFileHoldsTheStreamForAnOutsideReader)
{
    platform::testing::TempDir dir;
    CPlumoDoc doc;
    // Forty contours push the stream past 4096 bytes, the size below which a compound file keeps a
    // stream in its mini stream, so the ordinary sectors are exercised.
    for (int i = 0; i < 40; ++i) doc.m_Drawing.AddContour(zarn_test::Line(i, 0, i, 10), false);
    const std::vector<BYTE> stream = doc.StreamBytes();
    ASSERT_GT(stream.size(), 4096u);
    const CString path = dir.File("drawing.zarn");
    CString message;
    ASSERT_TRUE(doc.WriteStreamFile(path, true, message)) << message.GetString();
    // A separate reader is used because a mistake shared by our own writer and reader would cancel
    // out in a round trip.
    const auto outside = platform::testing::ReadOleStream(path.GetString(), "Contents");
    ASSERT_TRUE(outside.ok) << outside.report;
    EXPECT_EQ(std::vector<BYTE>(outside.bytes.begin(), outside.bytes.end()), stream);

    // Both forms open.
    const CString plain = dir.File("plain.dat");
    ASSERT_TRUE(doc.WriteStreamFile(plain, false, message));
    for (const CString& p : {path, plain}) {
        CPlumoDoc::LoadedStream loaded;
        ASSERT_TRUE(CPlumoDoc::ReadStreamFile(p, loaded, message)) << message.GetString();
        CPlumoDoc other;
        // Writing the loaded document out again and comparing bytes covers the stored fields
        // without naming them one by one.
        other.TakeLoaded(loaded, true);
        EXPECT_EQ(other.StreamBytes(), stream) << p.GetString();
    }
    CPlumoDoc::LoadedStream none;
    // A missing file is reported by the return value and the message, not by an exception.
    EXPECT_FALSE(CPlumoDoc::ReadStreamFile(dir.File("missing.zarn"), none, message));
    EXPECT_NE(message.Find("could not be opened"), -1);
}

}  // namespace
