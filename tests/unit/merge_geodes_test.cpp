#include "scene/merge_geodes.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Group>
#include <osg/NodeVisitor>
#include <osg/Switch>

#include "tests/support/models.h"

namespace {

osg::ref_ptr<osg::Geode> Part(float x)
{
    return GeodeOf(Triangle(osg::Vec3(x, 0, 0), osg::Vec3(x + 1, 0, 0), osg::Vec3(x, 1, 0)));
}

// Visiting all children includes those a switch has turned off, so none is missed.
int Geodes(osg::Node& root)
{
    struct Counter : osg::NodeVisitor {
        Counter() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
        void apply(osg::Geode& geode) override { count += 1; traverse(geode); }
        int count = 0;
    } counter;
    root.accept(counter);
    return counter.count;
}

}  // namespace

// Three parts side by side become one geode; a part that something tells apart keeps the
// whole group as it was: its geodes stay three, and the odd one keeps what it has.
TEST(MergeGeodes, OnlyPartsNothingTellsApart)
{
    struct Case {
        const char* name;
        // The second argument is a group outside the parts, through which a case can give the
        // geode another parent.
        void (*change)(osg::Geode&, osg::Group&);
        bool merges;
        int geodesAfter;  // visits: a shared geode counts under each parent
    };
    // The shared case ends at 4: three geodes under parts, and the odd one met again under
    // elsewhere.
    const Case cases[] = {
        {"plain", [](osg::Geode&, osg::Group&) {}, true, 1},
        {"dynamic", [](osg::Geode& g, osg::Group&) { g.setDataVariance(osg::Object::DYNAMIC); }, false, 3},
        {"animated", [](osg::Geode& g, osg::Group&) { g.setUpdateCallback(new osg::NodeCallback); }, false, 3},
        {"culled by a callback", [](osg::Geode& g, osg::Group&) { g.setCullCallback(new osg::NodeCallback); }, false, 3},
        {"never culled", [](osg::Geode& g, osg::Group&) { g.setCullingActive(false); }, false, 3},
        {"shared", [](osg::Geode& g, osg::Group& elsewhere) { elsewhere.addChild(&g); }, false, 4},
    };
    for (const Case& c : cases) {
        osg::ref_ptr<osg::Group> root = new osg::Group;
        osg::ref_ptr<osg::Group> parts = new osg::Group;
        osg::ref_ptr<osg::Group> elsewhere = new osg::Group;
        // This reference keeps the odd part alive for the drawable count below, even if the
        // optimizer takes it out of its group.
        osg::ref_ptr<osg::Geode> odd = Part(4);
        root->addChild(parts);
        root->addChild(elsewhere);
        parts->addChild(Part(0));
        parts->addChild(Part(2));
        parts->addChild(odd);
        c.change(*odd, *elsewhere);
        EXPECT_EQ(GeodesMayMerge(*parts), c.merges) << c.name;
        OptimizeMergingGeodes(*root);
        EXPECT_EQ(Geodes(*root), c.geodesAfter) << c.name;
        // After a merge the odd part's drawable may have moved to another geode, so its count is
        // checked only where nothing merges.
        if (!c.merges) {
            EXPECT_EQ(odd->getNumDrawables(), 1u) << c.name;
        }
    }
}

// A switch's children are its own business.
TEST(MergeGeodes, LeavesSwitchesAlone)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::Switch> choice = new osg::Switch;
    root->addChild(choice);
    // Under a plain group these two would merge, but a switch shows or hides each child by itself,
    // which one merged geode could not do.
    choice->addChild(Part(0));
    choice->addChild(Part(2));
    OptimizeMergingGeodes(*root);
    EXPECT_EQ(Geodes(*root), 2);
}
