# What ELF files need, read from the files themselves (readelf), for scripts/bundle and the
# tests of its bundle.

# elf_needed FILE: the sonames FILE needs (DT_NEEDED), one a line.
elf_needed() {
    readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
}

# elf_runpath FILE: the folders of FILE's run path (RUNPATH or RPATH), $ORIGIN resolved.
elf_runpath() {
    local origin
    origin=$(dirname "$(realpath "$1")")
    readelf -d "$1" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]$/\1/p' | tr ':' '\n' |
        sed -e "s|\$ORIGIN|$origin|g" -e "s|\${ORIGIN}|$origin|g" | sed '/^$/d'
}

# elf_find SONAME FOLDER...: the first FOLDER/SONAME that exists, or status 1.
elf_find() {
    local name=$1 folder
    shift
    for folder in "$@"; do
        [ -e "$folder/$name" ] && { echo "$folder/$name"; return 0; }
    done
    return 1
}
