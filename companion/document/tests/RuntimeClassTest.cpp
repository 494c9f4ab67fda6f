/*
 * Checks that a class record can be looked up by name, that the object it creates reports the same
 * record, and that a fresh object carries its default settings. Both tests start from FromName and
 * own the result of CreateObject through a unique_ptr. The second then casts down to the concrete
 * type to read its state and to use it.
 */
#include "companion/kernel/RuntimeClass.h"

#include <gtest/gtest.h>

#include <memory>

#include "companion/document/ContourNode.h"
#include "companion/kernel/AABBTree.h"

namespace {

TEST(ZarnRuntimeClass, ClassesAreFoundByTheirStoredNameAndCreated)
{
    const struct {
        const char* name;
        const zarn::RuntimeClass* record;
    } cases[] = {
        {"AABBTree", &aabb::AABBTree::classAABBTree},
        {"CContourNode", &CContourNode::classCContourNode},
    };
    for (const auto& c : cases) {
        const zarn::RuntimeClass* found = zarn::RuntimeClass::FromName(c.name);
        // Compares addresses: the lookup has to return the class's own static record, not an equal
        // copy. ASSERT stops here on null, before found is dereferenced.
        ASSERT_EQ(found, c.record) << c.name;
        EXPECT_EQ(found->m_wSchema, 1u) << c.name;
        std::unique_ptr<zarn::SerialObject> made(found->CreateObject());
        ASSERT_TRUE(made) << c.name;
        EXPECT_EQ(made->GetRuntimeClass(), found) << c.name;
    }
    // Names match exactly, as an archive stores them.
    for (const char* name :
         {"aabbtree", "AABB", "CContourNode ", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(zarn::RuntimeClass::FromName(name), nullptr) << (name ? name : "null");
}

TEST(ZarnRuntimeClass, CreatedObjectsStartAsTheirDefaults)
{
    std::unique_ptr<zarn::SerialObject> made(
        zarn::RuntimeClass::FromName("AABBTree")->CreateObject());
    auto& tree = dynamic_cast<aabb::AABBTree&>(*made);
    EXPECT_EQ(tree.GetDimension(), 2u);
    EXPECT_EQ(tree.GetNodeCapacity(), 3u);
    EXPECT_EQ(tree.GetNodeCount(), 0u);
    // Skin 0.05: a 10 x 4 box grows by 0.5 and 0.2 on each side.
    std::vector<double> lo{0, 0}, hi{10, 4};
    const aabb::AABB& stored = tree.GetAABB(tree.InsertParticle(lo, hi, {}));
    EXPECT_DOUBLE_EQ(stored.lowerBound[0], -0.5);
    EXPECT_DOUBLE_EQ(stored.upperBound[1], 4.2);
    // Two more boxes need five nodes: the pool of three doubles.
    for (double x : {20.0, 40.0}) {
        lo = {x, 0};
        hi = {x + 1, 1};
        tree.InsertParticle(lo, hi, {});
    }
    // Three leaves of a binary tree need two inner nodes, and 3 + 2 = 5 exceeds the starting
    // capacity of 3.
    EXPECT_EQ(tree.GetNodeCapacity(), 6u);

    std::unique_ptr<zarn::SerialObject> index(
        zarn::RuntimeClass::FromName("CContourNode")->CreateObject());
    auto& node = dynamic_cast<CContourNode&>(*index);
    EXPECT_EQ(node.GetTree(), nullptr);
    EXPECT_EQ(node.m_pDrawing, nullptr);
    // Without a tree or a drawing the search must still return, with an empty result.
    EXPECT_TRUE(node.FindNearEnds(GLPoint(), IndexEntry::start, 1.0).empty());
}

}  // namespace
