#include <gtest/gtest.h>

#include "platform/core/Array.h"

namespace {

TEST(Array, GrowsByAnEighthOfItsSize)
{
    // An eighth of the size and at least 4 elements at a time, without a cap:
    // a million appends reallocate a logarithmic number of times.
    CArray<int> a;
    std::vector<int> allocs;
    for (int i = 0; i < 1000000; ++i) {
        a.Add(i);
        if (allocs.empty() || allocs.back() != a.GetAllocSize()) allocs.push_back(a.GetAllocSize());
    }
    ASSERT_GE(allocs.size(), 4u);
    EXPECT_EQ(allocs[0], 1);   // first allocation is exactly the size asked for
    EXPECT_EQ(allocs[1], 5);   // then at least 4
    EXPECT_EQ(allocs[2], 9);
    for (size_t k = 1; k < allocs.size(); ++k) {
        int size = allocs[k - 1];  // grown when the array was full
        EXPECT_EQ(allocs[k] - allocs[k - 1], std::max(size / 8, 4)) << "at " << size;
    }
    EXPECT_LT(allocs.size(), 120u);
    EXPECT_EQ(a[999999], 999999);
}

TEST(Array, ExplicitGrowStep)
{
    CArray<double> a;
    a.SetSize(0, 100);
    a.Add(1.0);
    EXPECT_EQ(a.GetAllocSize(), 100);
    a.SetSize(101);
    EXPECT_EQ(a.GetAllocSize(), 200);
}

TEST(Array, IndexOutsideRaisesInvalidArgument)
{
    CArray<int> a;
    a.Add(1);
    a.Add(2);
    auto throwsInvalid = [](auto&& f) {
        try {
            f();
        } catch (CInvalidArgException* e) {
            e->Delete();
            return true;
        }
        return false;
    };
    EXPECT_TRUE(throwsInvalid([&] { (void)a[2]; }));
    EXPECT_TRUE(throwsInvalid([&] { (void)a.GetAt(-1); }));
    EXPECT_TRUE(throwsInvalid([&] { a.SetAt(5, 0); }));
    EXPECT_TRUE(throwsInvalid([&] { a.RemoveAt(1, 2); }));
    EXPECT_TRUE(throwsInvalid([&] { a.InsertAt(-1, 0); }));
    EXPECT_TRUE(throwsInvalid([&] { a.SetSize(-1); }));
    EXPECT_FALSE(throwsInvalid([&] { (void)a[1]; }));
    EXPECT_EQ(a.GetSize(), 2);
}

TEST(Array, InsertRemoveAndGrowKeepOrder)
{
    CArray<int> a;
    for (int i : {1, 2, 5}) a.Add(i);
    a.InsertAt(2, 3, 2);        // 1 2 3 3 5
    a.RemoveAt(3);              // 1 2 3 5
    a.InsertAt(6, 9);           // past the end: gap filled with zeros
    a.SetAtGrow(8, a[0]);       // element of itself while growing
    std::vector<int> got(a.begin(), a.end());
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 5, 0, 0, 9, 0, 1}));
    CArray<int> b;
    b.Add(7);
    EXPECT_EQ(b.Append(a), 1);
    EXPECT_EQ(b.GetSize(), 10);
    b.InsertAt(0, &a);
    EXPECT_EQ(b.GetSize(), 19);
    EXPECT_EQ(b[9], 7);
}

// Appending one of its own elements, with room left and when full: the
// element copied is the one asked for, and the room grows by the same rule.
TEST(Array, AddOfItsOwnElementWithAndWithoutRoom)
{
    CArray<CString, const CString&> a;
    a.Add("first");
    for (int i = 0; i < 40; ++i) {
        const int room = a.GetAllocSize();
        const bool full = a.GetSize() == room;
        EXPECT_EQ(a.Add(a[i]), i + 1);
        EXPECT_EQ(a.GetAllocSize(), full ? room + std::max(room / 8, 4) : room) << "at " << i;
    }
    for (int i = 0; i < a.GetSize(); ++i) EXPECT_STREQ(a[i].GetString(), "first");
}

}  // namespace
