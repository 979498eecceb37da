/*
 * Checks that LightAsOnDesktopGL puts a ColourTrackingMaterial in place of a plain material, both
 * in the root state set and in the model's graph, and gives the root a light model where it has
 * none. Both tests build a small graph by hand, call the function once and read the state sets
 * back through TrackingMaterialOf. The first runs over a table of colour modes and override flags;
 * the second takes a root that already carries attributes and a group whose state set is empty.
 */
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LightModel>
#include <gtest/gtest.h>

#include "scene/desktop_lighting.h"

namespace {

using SA = osg::StateAttribute;

// Null covers a missing state set, a set without a material and a material that is still a plain
// osg::Material, so a non-null result proves the replacement.
const ColourTrackingMaterial* TrackingMaterialOf(const osg::StateSet* stateSet)
{
    return stateSet ? dynamic_cast<const ColourTrackingMaterial*>(stateSet->getAttribute(SA::MATERIAL)) : nullptr;
}

struct MaterialCase {
    osg::Material::ColorMode mode;
    SA::OverrideValue value;
    // Expected true only for the modes that take in the ambient or the diffuse colour.
    bool tracks;
};

TEST(LightAsOnDesktopGL, ReplacesEveryMaterialKeepingItsColoursModeAndFlags)
{
    const MaterialCase cases[] = {
        {osg::Material::OFF, 0, false},
        {osg::Material::AMBIENT_AND_DIFFUSE, 0, true},
        {osg::Material::DIFFUSE, SA::OVERRIDE, true},
        {osg::Material::AMBIENT, 0, true},
        {osg::Material::SPECULAR, SA::PROTECTED, false},
        {osg::Material::EMISSION, 0, false},
    };
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour mode " << c.mode);
        // One material shared by a hidden group and a drawable below it.
        osg::ref_ptr<osg::Group> model = new osg::Group;
        osg::ref_ptr<osg::Group> hidden = new osg::Group;
        // With mask 0 a visitor passes the group by unless it overrides node masks.
        hidden->setNodeMask(0);
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        osg::ref_ptr<osg::Geometry> drawable = new osg::Geometry;
        model->addChild(hidden);
        hidden->addChild(geode);
        geode->addDrawable(drawable);
        osg::ref_ptr<osg::Material> material = new osg::Material;
        material->setColorMode(c.mode);
        material->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(0.9f, 0.1f, 0.2f, 1));
        hidden->getOrCreateStateSet()->setAttribute(material, c.value);
        drawable->getOrCreateStateSet()->setAttribute(material, c.value);
        osg::ref_ptr<osg::StateSet> root = new osg::StateSet;

        LightAsOnDesktopGL(*root, *model);

        const auto* lightModel = dynamic_cast<const osg::LightModel*>(root->getAttribute(SA::LIGHTMODEL));
        ASSERT_NE(lightModel, nullptr);
        // OSG's own default is 0.2, so a light model left as constructed would fail here.
        EXPECT_EQ(lightModel->getAmbientIntensity(), osg::Vec4(0.1f, 0.1f, 0.1f, 1.0f));
        const ColourTrackingMaterial* standard = TrackingMaterialOf(root.get());
        ASSERT_NE(standard, nullptr);
        EXPECT_EQ(standard->getColorMode(), osg::Material::AMBIENT_AND_DIFFUSE);
        const ColourTrackingMaterial* onGroup = TrackingMaterialOf(hidden->getStateSet());
        ASSERT_NE(onGroup, nullptr);
        // Equal pointers: a material used in two places gets one replacement, not a copy for each
        // place.
        EXPECT_EQ(onGroup, TrackingMaterialOf(drawable->getStateSet()));
        EXPECT_EQ(onGroup->getColorMode(), c.mode);
        EXPECT_EQ(onGroup->TracksColour(), c.tracks);
        EXPECT_EQ(onGroup->getDiffuse(osg::Material::FRONT), material->getDiffuse(osg::Material::FRONT));
        // The flags are stored beside the attribute, not in it, so a replacement set without them
        // would lose OVERRIDE or PROTECTED.
        EXPECT_EQ(hidden->getStateSet()->getAttributePair(SA::MATERIAL)->second, c.value);
    }
}

TEST(LightAsOnDesktopGL, KeepsTheRootsLightModelReplacesItsMaterialAndLeavesStateSetsWithoutOne)
{
    osg::ref_ptr<osg::StateSet> root = new osg::StateSet;
    osg::ref_ptr<osg::LightModel> ownLight = new osg::LightModel;
    root->setAttribute(ownLight);
    osg::ref_ptr<osg::Material> own = new osg::Material;
    own->setColorMode(osg::Material::OFF);
    root->setAttribute(own);
    osg::ref_ptr<osg::Group> model = new osg::Group;
    model->getOrCreateStateSet();

    LightAsOnDesktopGL(*root, *model);

    const ColourTrackingMaterial* onRoot = TrackingMaterialOf(root.get());
    ASSERT_NE(onRoot, nullptr);
    // OFF comes from the root's own material; a root without one gets AMBIENT_AND_DIFFUSE, as the
    // test above expects.
    EXPECT_FALSE(onRoot->TracksColour());
    EXPECT_EQ(root->getAttribute(SA::LIGHTMODEL), ownLight.get());
    EXPECT_EQ(model->getStateSet()->getAttribute(SA::MATERIAL), nullptr);
}

}  // namespace
