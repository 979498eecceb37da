// The scene graph's OpenGL ES 1 build lights a scene differently from its desktop build:
// its materials never switch GL_COLOR_MATERIAL, without which OpenGL ES 1 does not colour lit
// surfaces by their vertex colours (so those show grey), and it leaves out the default light
// model, whose global ambient light is 0.1 where GL's own is 0.2 (so unlit sides show twice
// as bright). This lights a scene on OpenGL ES 1 as the desktop build does.
#pragma once

#include <osg/Material>
#include <osg/Node>
#include <osg/StateSet>

// A material that also switches colour material, as the scene graph's own does on desktop
// GL. OpenGL ES 1 tracks the ambient and diffuse colours together: a material tracking
// either or both turns it on, any other turns it off.
class ColourTrackingMaterial : public osg::Material {
public:
    ColourTrackingMaterial() {}
    ColourTrackingMaterial(const osg::Material& material, const osg::CopyOp& copy = osg::CopyOp::SHALLOW_COPY)
        : osg::Material(material, copy)
    {
    }
    META_StateAttribute(wizview, ColourTrackingMaterial, MATERIAL);
    bool TracksColour() const;
    void apply(osg::State& state) const;
};

// Gives the root the desktop build's default light model and material (tracking ambient and
// diffuse), each unless it has one, and puts a colour-tracking copy in place of every other
// material, the root's and the model's, with its flags; a material shared by several state
// sets is replaced by one shared copy.
void LightAsOnDesktopGL(osg::StateSet& root, osg::Node& model);
