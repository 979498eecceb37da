/*
 * Compares the graph that FlattenPlainTransforms and FinishFlattening leave with the one that
 * osgUtil::Optimizer makes alone. Each case builds its graph twice: one copy goes straight to the
 * optimizer, the other is flattened first, and FinishFlattening's answer decides whether the
 * optimizer still has to flatten it. Dump turns both results into text, so that one string
 * comparison covers structure, vertices and normals. Two further tests take a geode as the root
 * and the bounds after flattening.
 */
#include "scene/flatten_transforms.h"

#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Billboard>
#include <osg/Geometry>
#include <osg/LOD>
#include <osg/MatrixTransform>
#include <osg/PositionAttitudeTransform>
#include <osg/Switch>
#include <osgUtil/Optimizer>

#include "tests/support/models.h"

namespace {

// A triangle with normals, at X along the x axis.
osg::ref_ptr<osg::Geometry> Part(float x)
{
    osg::ref_ptr<osg::Geometry> triangle = Triangle(osg::Vec3(x, 0, 0), osg::Vec3(x + 1, 0.25f, 0), osg::Vec3(x, 1, 0.5f));
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    // Not of unit length, as some exporters write them: the flattening normalizes them.
    normals->push_back(osg::Vec3(0, 0, 2));
    // This one has length 0.5 and would normalize to about (0.6, 0, 0.8); the first, of length 2,
    // to (0, 0, 1).
    normals->push_back(osg::Vec3(0.3f, 0, 0.4f));
    normals->push_back(osg::Vec3(0, 0.7f, 0.9f));
    triangle->setNormalArray(normals, osg::Array::BIND_PER_VERTEX);
    return triangle;
}

// A transform as the marking of static transforms leaves it.
osg::ref_ptr<osg::MatrixTransform> Placed(const osg::Matrix& matrix, osg::Node* child)
{
    osg::ref_ptr<osg::MatrixTransform> place = new osg::MatrixTransform(matrix);
    // The mark is what admits a transform to flattening: the case "not marked static" builds the
    // same thing without it and expects a count of 0.
    place->setDataVariance(osg::Object::STATIC);
    if (child)
        place->addChild(child);
    return place;
}

// OSG multiplies row vectors, so the rotation comes first and then the translation. The slanted
// axis leaves none of the nine rotation terms zero, so each coordinate is a rounded sum and a
// different order of arithmetic can show in the last bits.
const osg::Matrix turned = osg::Matrix::rotate(0.7, osg::Vec3(0.2, 1, 0.3)) * osg::Matrix::translate(3, -2, 5);

// The graph as text: each node's class, name, state and children, each geometry's vertices
// and normals to the last bit, and whether another shares them (what merging looks at).
void Dump(const osg::Node& node, std::string& out, int depth = 0)
{
    out += std::string(depth * 2, ' ') + node.className() + " '" + node.getName() + "'" +
           (node.getStateSet() ? " with state\n" : "\n");
    if (const osg::Geometry* geometry = node.asGeometry()) {
        for (const osg::Array* array : {geometry->getVertexArray(), geometry->getNormalArray()}) {
            // The cast fails for a null array and for one of another type. In the case with
            // four-component vertices the text therefore holds the normals but not the vertices.
            const osg::Vec3Array* values = dynamic_cast<const osg::Vec3Array*>(array);
            if (!values)
                continue;
            for (const osg::Vec3& v : *values) {
                char text[128];
                // Hexadecimal floating point is exact, so equal text means equal values, where a
                // rounded decimal could hide a difference in the last bit.
                snprintf(text, sizeof text, " %a %a %a", v.x(), v.y(), v.z());
                out += text;
            }
            // The geometry itself holds one reference and the raw pointer used here adds none, so
            // a count above 1 means another holder. The ref_ptrs local to a case's build function
            // are gone by the time the graph is dumped.
            out += array->referenceCount() > 1 ? " shared\n" : "\n";
        }
    }
    if (const osg::Group* group = node.asGroup())
        for (unsigned int i = 0; i < group->getNumChildren(); ++i)
            Dump(*group->getChild(i), out, depth + 1);
}

// The optimizer's flattening, unless spared, and its removal of the groups that flattening
// leaves.
std::string Optimized(osg::Node& root, bool flatten = true)
{
    // Works on the graph in place, so a root can be put through this only once for a fair
    // comparison. Without the flattening flag only the removal of redundant nodes runs, and
    // anything the earlier flattening missed stays visible in the text.
    osgUtil::Optimizer().optimize(&root, (flatten ? osgUtil::Optimizer::FLATTEN_STATIC_TRANSFORMS : 0) |
                                             osgUtil::Optimizer::REMOVE_REDUNDANT_NODES);
    std::string out;
    Dump(root, out);
    return out;
}

}  // namespace

// The graph after the optimizer is the one it makes alone, to the last bit of every vertex
// and normal, however much of the flattening was done before it, and when its own
// flattening is spared; the parts that are not plain are left to it.
TEST(FlattenPlainTransforms, GivesTheOptimizersGraph)
{
    struct Case {
        const char* name;
        // Called twice for each case, so it has to make new nodes every time; parts common to both
        // roots would be changed through one before the other is compared.
        std::function<void(osg::Group&)> build;
        // The expected return value of FlattenPlainTransforms, which counts transforms, not geodes
        // or geometries.
        int flattened;
        bool finished;  // nothing left for the optimizer's flattening
    };
    const Case cases[] = {
        {"parts side by side",
         [](osg::Group& root) {
             // For i = 0 both the angle and the offset are zero, so the matrix is the identity;
             // that transform is counted like the others, which gives 3.
             for (int i = 0; i < 3; ++i)
                 root.addChild(Placed(osg::Matrix::rotate(0.3 * i, osg::Z_AXIS) * osg::Matrix::translate(i, 0, 0),
                                      GeodeOf(Part(i))));
         },
         3, true},
        {"non-uniform scale",
         [](osg::Group& root) { root.addChild(Placed(osg::Matrix::scale(1, 3, 0.25) * turned, GeodeOf(Part(0)))); },
         1, true},
        {"nested",
         [](osg::Group& root) {
             // The inner matrix reaches the part first, then the outer translation. Both
             // transforms count, hence 2.
             root.addChild(Placed(osg::Matrix::translate(1, 2, 3), Placed(turned, GeodeOf(Part(0)))));
         },
         2, true},
        {"over a geode and a flattened transform",
         [](osg::Group& root) {
             // Part(0) takes the scale alone, while Part(1) takes the turn and then the scale, so
             // the upper matrix has to reach both kinds of child.
             osg::ref_ptr<osg::MatrixTransform> upper = Placed(osg::Matrix::scale(2, 1, 1), GeodeOf(Part(0)));
             upper->addChild(Placed(turned, GeodeOf(Part(1))));
             root.addChild(upper);
         },
         2, true},
        {"named",
         [](osg::Group& root) {
             osg::ref_ptr<osg::MatrixTransform> place = Placed(turned, GeodeOf(Part(0)));
             // Dump writes names, so a name lost where the optimizer keeps it would make the texts
             // differ.
             place->setName("part");
             root.addChild(place);
         },
         1, true},
        {"with state",
         [](osg::Group& root) {
             osg::ref_ptr<osg::MatrixTransform> place = Placed(turned, GeodeOf(Part(0)));
             // Dump notes only that a node has state, not which, so the comparison shows where the
             // state set ends up and not its contents.
             place->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
             root.addChild(place);
         },
         1, true},
        {"two geodes",
         [](osg::Group& root) {
             osg::ref_ptr<osg::MatrixTransform> place = Placed(turned, GeodeOf(Part(0)));
             // Two geodes under one transform still make a count of 1.
             place->addChild(GeodeOf(Part(1)));
             root.addChild(place);
         },
         1, true},
        {"position and attitude",
         [](osg::Group& root) {
             osg::ref_ptr<osg::PositionAttitudeTransform> place = new osg::PositionAttitudeTransform;
             // Position, attitude and scale are held apart here and have to be combined into a
             // matrix first; the count of 1 shows that flattening is not limited to
             // MatrixTransform.
             place->setPosition(osg::Vec3(1, 2, 3));
             place->setAttitude(osg::Quat(0.5, osg::X_AXIS));
             place->setScale(osg::Vec3(1, 2, 1));
             place->setDataVariance(osg::Object::STATIC);
             place->addChild(GeodeOf(Part(0)));
             root.addChild(place);
         },
         1, true},
        {"a vertex array in two places",
         [](osg::Group& root) {
             osg::ref_ptr<osg::Geometry> first = Part(0), second = Part(0);
             // One array now has to end up at two different places, so it cannot simply be
             // transformed where it is. Both transforms are still expected to be flattened, unlike
             // in the next case, where the geometry itself is shared.
             second->setVertexArray(first->getVertexArray());
             root.addChild(Placed(turned, GeodeOf(first)));
             root.addChild(Placed(osg::Matrix::translate(4, 0, 0), GeodeOf(second)));
         },
         2, true},
        {"a geometry in two places",
         [](osg::Group& root) {
             osg::ref_ptr<osg::Geometry> shared = Part(0);
             // The same geometry under two different matrices has no single set of vertices that
             // suits both, so neither transform is flattened and the optimizer is left to deal
             // with them.
             root.addChild(Placed(turned, GeodeOf(shared)));
             root.addChild(Placed(osg::Matrix::translate(4, 0, 0), GeodeOf(shared)));
         },
         0, false},
        {"a geode in two places",
         [](osg::Group& root) {
             osg::ref_ptr<osg::Geode> shared = GeodeOf(Part(0));
             root.addChild(Placed(turned, shared));
             root.addChild(Placed(osg::Matrix::translate(4, 0, 0), shared));
         },
         0, false},
        {"a transform of two parents",
         [](osg::Group& root) {
             osg::ref_ptr<osg::MatrixTransform> place = Placed(turned, GeodeOf(Part(0)));
             osg::ref_ptr<osg::Group> other = new osg::Group;
             other->addChild(place);
             // The transform is now reached from the root directly and again through the other
             // group.
             root.addChild(place);
             root.addChild(other);
         },
         0, false},
        {"dynamic",
         [](osg::Group& root) {
             osg::ref_ptr<osg::MatrixTransform> place = Placed(turned, GeodeOf(Part(0)));
             // Replaces the STATIC mark that Placed has set.
             place->setDataVariance(osg::Object::DYNAMIC);
             root.addChild(place);
         },
         0, false},
        {"not marked static",
         [](osg::Group& root) {
             osg::ref_ptr<osg::MatrixTransform> place = new osg::MatrixTransform(turned);
             place->addChild(GeodeOf(Part(0)));
             root.addChild(place);
         },
         0, false},
        {"an animated geometry",
         [](osg::Group& root) {
             osg::ref_ptr<osg::Geometry> triangle = Part(0);
             // A callback may change the geometry from frame to frame, so it does not count as
             // plain even though it does nothing here.
             triangle->setUpdateCallback(new osg::Callback);
             root.addChild(Placed(turned, GeodeOf(triangle)));
         },
         0, false},
        {"under a switch",
         [](osg::Group& root) {
             osg::ref_ptr<osg::Switch> choice = new osg::Switch;
             // The transform is below the child that is switched off, so a traversal of active
             // children alone would not meet it.
             choice->addChild(Placed(turned, GeodeOf(Part(0))), false);
             choice->addChild(GeodeOf(Part(1)), true);
             root.addChild(choice);
         },
         0, false},
        {"nothing to draw",
         [](osg::Group& root) { root.addChild(Placed(turned, new osg::Geode)); },
         0, false},
        {"hidden",
         [](osg::Group& root) {
             osg::ref_ptr<osg::MatrixTransform> place = Placed(turned, GeodeOf(Part(0)));
             place->setNodeMask(0);
             root.addChild(place);
         },
         0, false},
        {"four-component vertices",
         [](osg::Group& root) {
             osg::ref_ptr<osg::Geometry> triangle = Part(0);
             // Three corners, all zero: the case turns on the type of the array, not on its
             // values.
             osg::ref_ptr<osg::Vec4Array> corners = new osg::Vec4Array(3);
             triangle->setVertexArray(corners);
             root.addChild(Placed(turned, GeodeOf(triangle)));
         },
         0, false},
        {"under no transform", [](osg::Group& root) { root.addChild(GeodeOf(Part(0))); }, 0, true},
        {"a level of detail",
         [](osg::Group& root) {
             osg::ref_ptr<osg::LOD> level = new osg::LOD;
             // There is no transform here, so the count is 0 in any event; what the case tests is
             // that a LOD keeps FinishFlattening from reporting an end.
             level->addChild(GeodeOf(Part(0)), 0, 100);
             root.addChild(level);
         },
         0, false},
        {"a billboard",
         [](osg::Group& root) {
             // osg::Billboard derives from osg::Geode, so a cast to Geode alone would take it for
             // an ordinary one.
             osg::ref_ptr<osg::Billboard> board = new osg::Billboard;
             board->addDrawable(Part(0));
             root.addChild(board);
             root.addChild(GeodeOf(Part(1)));
         },
         0, false},
        {"a vertex array in two places, under no transform",
         [](osg::Group& root) {
             osg::ref_ptr<osg::Geometry> first = Part(0), second = Part(1);
             // The second geometry keeps its own normals and only the vertices are shared; the
             // normal array case below is the reverse.
             second->setVertexArray(first->getVertexArray());
             root.addChild(GeodeOf(first));
             root.addChild(GeodeOf(second));
         },
         0, false},
        {"a normal array in two places",
         [](osg::Group& root) {
             osg::ref_ptr<osg::Geometry> first = Part(0), second = Part(1);
             second->setNormalArray(first->getNormalArray(), osg::Array::BIND_PER_VERTEX);
             root.addChild(GeodeOf(first));
             root.addChild(GeodeOf(second));
         },
         0, false},
    };
    for (const Case& c : cases) {
        osg::ref_ptr<osg::Group> alone = new osg::Group, flattened = new osg::Group;
        c.build(*alone);
        c.build(*flattened);
        EXPECT_EQ(FlattenPlainTransforms(*flattened), c.flattened) << c.name;
        // Has to follow FlattenPlainTransforms and precede the optimizer, which is asked to
        // flatten only when this gives false.
        const bool finished = FinishFlattening(*flattened);
        EXPECT_EQ(finished, c.finished) << c.name;
        EXPECT_EQ(Optimized(*flattened, !finished), Optimized(*alone)) << c.name;
    }
}

// A model that is one geode: the optimizer leaves its normals as they are.
TEST(FlattenPlainTransforms, GeodeAtTheRoot)
{
    osg::ref_ptr<osg::Geode> alone = GeodeOf(Part(0)), finished = GeodeOf(Part(0));
    // Called without FlattenPlainTransforms before it, since there is no transform to flatten.
    ASSERT_TRUE(FinishFlattening(*finished));
    // Part's normals are not of unit length, so normalizing them in the finished copy would make
    // the texts differ.
    EXPECT_EQ(Optimized(*finished, false), Optimized(*alone));
}

// Its bound follows the transformed geometry, as the optimizer's does.
TEST(FlattenPlainTransforms, BoundFollowsTheGeometry)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(Placed(osg::Matrix::translate(100, 0, 0), GeodeOf(Part(0))));
    // Asking for the bound also makes OSG cache it throughout the graph, so the checks below fail
    // if a cached bound outlives the change.
    const osg::BoundingSphere before = root->getBound();
    ASSERT_EQ(FlattenPlainTransforms(*root), 1);
    const osg::BoundingSphere after = root->getBound();
    EXPECT_FLOAT_EQ(after.center().x(), before.center().x());
    EXPECT_FLOAT_EQ(after.radius(), before.radius());
    // The drawable's own bound was centred at about x = 0.5 before and has to move to about 100.5
    // with its vertices.
    EXPECT_EQ(root->getChild(0)->asGeode()->getDrawable(0)->getBound().center().x(), after.center().x());
}
