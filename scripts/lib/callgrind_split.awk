# Splits a callgrind profile's instructions by shared object into three sums, printed as
# "CPU GL OTHER": CPU-side (the program named by -v program=, OpenSceneGraph and its
# plugins, OpenThreads, SDL, the C, C++ and maths libraries and the compiler's runtime), the
# GL driver (GL dispatch, Mesa, llvmpipe's LLVM and the code it compiles, which callgrind
# names ???), and the rest (the X libraries, the dynamic loader, image and font libraries).
# Reads files written with --compress-strings=no --compress-pos=no; a cost line after
# calls= is the callee's inclusive cost and is left out, so each instruction counts once.
/^ob=/ { object = substr($0, 4); next }
/^calls=/ { inclusive = 1; next }
/^[0-9+-]/ {
    if (inclusive) { inclusive = 0; next }
    cost[object] += $2
    next
}
END {
    for (o in cost) {
        n = split(o, part, "/")
        base = part[n]
        if (base == program || o ~ /\/osgPlugins-/ ||
            base ~ /^(libosg|libOpenThreads|libSDL2|libc\.so|libstdc\+\+|libm\.so|libgcc_s|libmvec)/)
            cpu += cost[o]
        else if (o == "???" || base ~ /^(swrast_dri|[a-z0-9_]+_dri\.so|libGL|libOpenGL|libEGL|libglapi|libgallium|libLLVM|libdrm)/)
            gl += cost[o]
        else
            other += cost[o]
    }
    printf "%.0f %.0f %.0f\n", cpu, gl, other
}
