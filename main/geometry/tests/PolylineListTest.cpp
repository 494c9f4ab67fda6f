/*
 * Checks a list of polylines that grows on access: asking for an index past the end creates the
 * empty polylines up to it, while negative indices throw. The removal tests build their lists
 * through Fill and then look at sizes and at what moved up.
 */
#include <gtest/gtest.h>

#include "main/geometry/PolylineList.h"

namespace {

void Fill(CPolylineList& l, std::initializer_list<int> sizes)
{
    int i = 0;
    for (int n : sizes) {
        CArray<GLPoint>* p = l.GetPolyline(i++);
        // i has already moved on, so the points of polyline 0 have y = 1.
        for (int k = 0; k < n; ++k) p->Add(GLPoint(k, i));
    }
}

TEST(PolylineList, GetPolylineGrowsAndRejectsNegative)
{
    CPolylineList l;
    CArray<GLPoint>* p = l.GetPolyline(3);
    EXPECT_EQ(l.GetSize(), 4);
    EXPECT_EQ(p, l.GetPolyline(3));
    EXPECT_EQ(p->GetSize(), 0);
    try {
        l.GetPolyline(-1);
        FAIL() << "no exception";
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
    EXPECT_EQ(l.GetSize(), 4);
}

TEST(PolylineList, RemoveEmptyAndRemoveAt)
{
    // A lone polyline stays even when it is empty, so {0} leaves 1, whereas {0, 0, 0} leaves none.
    struct Case {
        std::initializer_list<int> sizes;
        int left;
    } cases[] = {{{0}, 1}, {{0, 5, 0}, 1}, {{0, 0, 0}, 0}, {{2, 0, 3}, 2}};
    for (const auto& c : cases) {
        CPolylineList l;
        Fill(l, c.sizes);
        l.RemoveEmpty();
        EXPECT_EQ(l.GetSize(), c.left);
    }
    CPolylineList l;
    Fill(l, {1, 2, 3});
    l.RemoveAt(1);
    ASSERT_EQ(l.GetSize(), 2);
    // The polyline of 3 points has moved from index 2 to index 1.
    EXPECT_EQ(l.GetPolyline(1)->GetSize(), 3);
    for (int bad : {-1, 2}) {
        try {
            l.RemoveAt(bad);
            FAIL() << bad;
        } catch (CInvalidArgException* e) {
            e->Delete();
        }
    }
    l.RemoveAll();
    EXPECT_EQ(l.GetSize(), 0);
    EXPECT_EQ(l.GetPolyline(0)->GetSize(), 0);  // still usable
}

}  // namespace
