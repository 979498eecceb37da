# The handheld's OpenGL ES 1 and EGL library, libopengles_lite.so, as the handheld build
# links it. The device's own library cannot be had here, so the build links a stand-in for
# linking only: a library of that soname that defines every entry point of the sysroot's
# GLES/gl.h and EGL/egl.h, each of which traps when called. It is never shipped and never
# run: at run time the device's library (or, in the tests, the stand-in that draws with
# Mesa) is the one loaded.

# gles_lite_entry_points SYSROOT: the entry points, one a line.
gles_lite_entry_points() {
    sed -n 's/.*GL_APIENTRY \(gl[A-Za-z0-9_]*\).*/\1/p' "$1/usr/include/GLES/gl.h"
    sed -n 's/.*EGLAPIENTRY \(egl[A-Za-z0-9_]*\).*/\1/p' "$1/usr/include/EGL/egl.h"
}

# gles_lite_link_library SYSROOT FOLDER [CC]: FOLDER/libopengles_lite.so for the armel linker,
# compiled by CC (default Debian's armel cross compiler; an SDK's own for an SDK build).
gles_lite_link_library() {
    local sysroot=$1 folder=$2 cc=${3:-arm-linux-gnueabi-gcc} name
    mkdir -p "$folder"
    {
        echo "/* For linking only: every entry point traps. */"
        for name in $(gles_lite_entry_points "$sysroot"); do
            echo "void $name(void) { __builtin_trap(); }"
        done
    } > "$folder/opengles_lite_link.c"
    [ -s "$folder/opengles_lite_link.c" ] || return 1
    "$cc" -march=armv5te -mfloat-abi=soft -shared -fPIC -nostdlib -O1 \
        -Wl,-soname,libopengles_lite.so -o "$folder/libopengles_lite.so" "$folder/opengles_lite_link.c"
}
