# object_class(PATH, PROGRAM): "cpu", "gl" or "other", the side of a shared object's
# instructions. CPU-side: the program (its file name PROGRAM), OpenSceneGraph and its
# plugins, OpenThreads, SDL, the C, C++ and maths libraries and the compiler's runtime (and,
# under qemu, the kernel's user helpers the C library calls for atomic operations). The
# GL driver: GL and GL ES dispatch, EGL, Mesa's drivers, LLVM, and code in no file ("???",
# what llvmpipe compiles). The rest: the X libraries, the dynamic loader, image and font
# libraries.
function object_class(path, program,    n, part, base) {
    n = split(path, part, "/")
    base = part[n]
    if (base == program || path ~ /\/osgPlugins-/ ||
        base ~ /^(libosg|libOpenThreads|libSDL2|libc\.so|libstdc\+\+|libm\.so|libgcc_s|libmvec)/ || path == "[kernel-helpers]")
        return "cpu"
    if (path == "???" || base ~ /^(swrast_dri|[a-z0-9_]+_dri\.so|libGL|libOpenGL|libEGL|libglapi|libgallium|libLLVM|libdrm)/)
        return "gl"
    return "other"
}
# object_side(PATH, PROGRAM, APART): as object_class, or "apart" when the file's base name
# matches the regular expression APART (none when empty).
function object_side(path, program, apart,    n, part) {
    n = split(path, part, "/")
    return apart != "" && part[n] ~ apart ? "apart" : object_class(path, program)
}
