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

# elf_armv6_instructions FILE: the instructions of FILE's code that the handheld's ARMv5
# processor (an ARM926EJ-S) does not run in user mode, one a line as objdump shows them: the
# exclusive loads and stores (ldrex, strex and their kin, clrex), the barriers (dmb, dsb,
# isb), and the coprocessor 15 operations of ARMv6 code: the barriers and cache operations
# of c7 (the CP15 barrier "mcr 15, 0, rX, cr7, cr10, {5}" among them) and the thread
# registers of c13. (Stripped files have no marks of where code ends and data begins, so
# data in code sections reads as instructions too; such words rarely spell these.)
elf_armv6_instructions() {
    arm-linux-gnueabi-objdump -d --no-show-raw-insn "$1" |
        grep -E '^ *[0-9a-f]+:[[:space:]]+(((ldrex|strex)[a-z]*|clrex|dmb|dsb|isb)([[:space:]]|$)|(mcr|mrc)[a-z]*[[:space:]]+15, 0, [a-z0-9]+, cr(7|13), )' || true
}
