/*
 * Fills in the root's missing light model and material, then swaps the plain materials of the root
 * and the model for ColourTrackingMaterial copies. The swap is done once on the graph;
 * GL_COLOR_MATERIAL itself is switched later, whenever the state applies one of the copies. Root
 * and model go through one replacer, so a material they share still ends as one copy.
 */
#include "scene/desktop_lighting.h"

#include <map>

#include <osg/Drawable>
#include <osg/GL>
#include <osg/LightModel>
#include <osg/NodeVisitor>

bool ColourTrackingMaterial::TracksColour() const
{
    return _colorMode == AMBIENT || _colorMode == DIFFUSE || _colorMode == AMBIENT_AND_DIFFUSE;
}

void ColourTrackingMaterial::apply(osg::State& state) const
{
    if (TracksColour()) {
        glEnable(GL_COLOR_MATERIAL);
        // Surfaces without colours of their own take the material's, as on desktop GL.
        const osg::Vec4& colour = _colorMode == AMBIENT ? _ambientFront : _diffuseFront;
        // While colour material is on, lighting reads the current colour; unset here, it would be
        // whatever was drawn last.
        glColor4f(colour.r(), colour.g(), colour.b(), colour.a());
    } else {
        glDisable(GL_COLOR_MATERIAL);
    }
    osg::Material::apply(state);
}

namespace {

class MaterialReplacer : public osg::NodeVisitor {
public:
    // The override also lets the walk into nodes whose mask is zero, which may be shown later.
    MaterialReplacer() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) { setNodeMaskOverride(~0u); }
    void apply(osg::Node& node)
    {
        Replace(node.getStateSet());
        traverse(node);
    }
    void apply(osg::Drawable& drawable) { Replace(drawable.getStateSet()); }

    void Replace(osg::StateSet* stateSet)
    {
        if (!stateSet)
            return;
        const osg::StateSet::RefAttributePair* held = stateSet->getAttributePair(osg::StateAttribute::MATERIAL);
        // Also stops a second copy when a state set is reached again through another parent.
        if (!held || dynamic_cast<const ColourTrackingMaterial*>(held->first.get()))
            return;
        const osg::Material* material = static_cast<const osg::Material*>(held->first.get());
        // A first sighting inserts a null entry, filled just below; later state sets with the same
        // material find the copy.
        osg::ref_ptr<ColourTrackingMaterial>& copy = copies_[material];
        if (!copy)
            copy = new ColourTrackingMaterial(*material);
        stateSet->setAttribute(copy.get(), held->second);
    }

private:
    std::map<const osg::Material*, osg::ref_ptr<ColourTrackingMaterial> > copies_;
};

}  // namespace

void LightAsOnDesktopGL(osg::StateSet& root, osg::Node& model)
{
    if (!root.getAttribute(osg::StateAttribute::LIGHTMODEL)) {
        osg::ref_ptr<osg::LightModel> lightModel = new osg::LightModel;
        lightModel->setAmbientIntensity(osg::Vec4(0.1f, 0.1f, 0.1f, 1.0f));
        root.setAttribute(lightModel.get());
    }
    if (!root.getAttribute(osg::StateAttribute::MATERIAL)) {
        osg::ref_ptr<ColourTrackingMaterial> standard = new ColourTrackingMaterial;
        standard->setColorMode(osg::Material::AMBIENT_AND_DIFFUSE);
        root.setAttribute(standard.get());
    }
    MaterialReplacer replacer;
    replacer.Replace(&root);
    model.accept(replacer);
}
