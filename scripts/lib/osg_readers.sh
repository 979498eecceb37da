# The scene graph's readers wizview reads models and their textures through: what
# scripts/osg-gles1 builds and scripts/bundle carries.
#
# The scene graph's own formats (.osg; .osgt, .osgb and .osgx through the serializers;
# .ive), the common model formats, and the images their textures are kept in.
model_readers=(osg ive 3ds ac dae dxf lwo lws md2 obj ply stl x bsp)
image_readers=(png jpeg bmp tga rgb dds gif)
# The serializers of .osgt and .osgb: of the core's classes and of text. (Those of the other
# libraries built for the readers, osgSim, osgFX, osgTerrain, osgVolume and osgAnimation,
# would cost 110 more sources to compile in each build of the scene graph.)
serialized_libraries=(osg osgText)

# reader_plugins: the plugins of the readers above, by their file names less .so: each
# reader's, the .osg reader's wrappers and the serializers.
reader_plugins() {
    local name
    for name in "${model_readers[@]}" "${image_readers[@]}"; do echo "osgdb_$name"; done
    echo osgdb_deprecated_osg
    for name in "${serialized_libraries[@]}"; do echo "osgdb_serializers_${name,,}"; done
}
