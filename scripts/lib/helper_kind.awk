# helper_kind(NAME, FILE): what a helper of bench/qemu_instructions.c's "helper" lines does:
# "float" (soft-float arithmetic, comparisons and conversions, and every function of the maths
# library), "division" (integer division and its kin: the ARM926 has no divide instruction),
# or "other" (the run-time ABI's memory and unwinding helpers, 64-bit shifts, ...).
function helper_kind(name, file,    n, part) {
    n = split(file, part, "/")
    if (part[n] ~ /^libm\.so/)
        return "float"
    if (name ~ /^__aeabi_(c?[df]r?(add|sub|mul|div|neg|cmp)|[df]2|u?[il]2[df])/ ||
        name ~ /^__(add|sub|mul|div|neg|eq|ne|gt|ge|lt|le|unord|powi)[sd]f[23]$/ ||
        name ~ /^__(extendsfdf2|truncdfsf2|fix(uns)?[sd]f[sd]i|float(un)?[sd]i[sd]f|(mul|div)[sd]c3)$/)
        return "float"
    if (name ~ /^__aeabi_(u?idiv|u?ldiv)/ || name ~ /^__(u?div|u?mod)[sd]i3$/ || name ~ /^__u?divmoddi4$/)
        return "division"
    return "other"
}
