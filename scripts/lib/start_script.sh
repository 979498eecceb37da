# The handheld start scripts' common part, inlined into each by the script that makes its
# bundle: the run's log, the check of the device's GL ES library, and the facts that tell
# which build a handheld needs. Plain POSIX sh with only the tools a handheld's busybox has
# (sh, dd, od, sed, tee, cat, ls, uname, date, wc, mv, rm); it defines functions and sets
# nothing.
# The start script sets before calling them: me (its name in messages), dir (its folder),
# log (the log file, wizview.log beside it), loader (the bundle's loader, empty in a bundle
# on the device's C library) and elf_flags_wanted (the ELF header's flags of the bundle's
# programs).

# streams_open: standard output and error onto /dev/null where they are closed (as a
# launcher may start a program), so that no pipe or file of the script's takes their place.
streams_open() {
    true 2>/dev/null >&1 || exec >/dev/null
    true >&2 || exec 2>/dev/null
}

# say LINE: a line of the script's own, on standard error and in the log.
say() {
    printf '%s\n' "$me: $*" >&2
    [ -z "$log" ] || printf '%s\n' "$me: $*" >>"$log"
}

# log_begin ARG...: a fresh log for this run, the last run being all it keeps: the date and
# the command line first. Where the log cannot be written, the run goes on without one.
log_begin() {
    if ! { printf '%s\n' "$me: $(date): $me${*:+ $*}" >"$log"; } 2>/dev/null; then
        unwritable=$log
        log=
        say "cannot write $unwritable: this run keeps no log"
    fi
}

# log_end STATUS: the log's last line: the status the run ends with, and the date.
log_end() {
    [ -z "$log" ] || printf '%s\n' "$me: ended with status $1, $(date)" >>"$log"
}

# elf_field FILE OFFSET COUNT: the little-endian number in COUNT bytes of FILE from OFFSET;
# nothing when FILE is shorter.
elf_field() {
    value=0 bit=0 got=0
    for byte in $(dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null | od -b | sed 's/^[0-7]*//'); do
        value=$((value + (0$byte << bit)))  # od -b: octal
        bit=$((bit + 8)) got=$((got + 1))
    done
    [ "$got" -eq "$3" ] && echo "$value"
}

# elf_read FILE: elf_class (1 32-bit, 2 64-bit), elf_data (1 little-endian, 2 big-endian),
# elf_machine (40 ARM), elf_flags and elf_eabi (the EABI version in the flags, 0 the old ARM
# ABI) of FILE's ELF header; status 1 when FILE is no ELF file.
elf_read() {
    [ -f "$1" ] && [ -r "$1" ] && [ "$(elf_field "$1" 0 4)" = 1179403647 ] || return 1
    elf_class=$(elf_field "$1" 4 1) elf_data=$(elf_field "$1" 5 1)
    elf_machine=$(elf_field "$1" 18 2) elf_flags=$(elf_field "$1" 36 4)
    elf_eabi=$(( ${elf_flags:-0} >> 24 ))
}

# elf_describe FILE: FILE's ELF header in words: "32-bit ARM, EABI version 5, soft float".
elf_describe() {
    elf_read "$1" || { echo "no ELF file"; return 0; }
    case $elf_class in 1) bits=32-bit ;; 2) bits=64-bit ;; *) bits="class $elf_class" ;; esac
    [ "$elf_data" = 1 ] || bits="$bits big-endian"
    case $elf_machine in
        3) echo "$bits x86" ;;
        8) echo "$bits MIPS" ;;
        62) echo "$bits x86-64" ;;
        183) echo "$bits AArch64" ;;
        40)
            if [ "$elf_eabi" = 0 ]; then
                echo "$bits ARM, old ABI (EABI version 0), $(elf_old_float "$elf_flags")"
            else
                if [ $((elf_flags & 1024)) -ne 0 ]; then float="hard float"
                elif [ $((elf_flags & 512)) -ne 0 ]; then float="soft float"
                else float="float ABI not marked"; fi
                echo "$bits ARM, EABI version $elf_eabi, $float"
            fi ;;
        *) echo "$bits, machine $elf_machine" ;;
    esac
}

# gles_check NAME FOLDERS: the device's GL ES library NAME, the first in FOLDERS (a list
# separated by colons, in the loader's order), must be a 32-bit ARM library of the ABI of the
# bundle's programs (elf_flags_wanted, their ELF header's flags: the EABI, soft float, or, in
# a bundle built with an SDK of the old ABI, that ABI with the same floating point); otherwise
# one sentence says what is wrong and the status is 1. Sets gles_library.
gles_check() {
    name=$1
    gles_library= looked=
    set -f
    IFS=:
    for folder in $2; do
        [ -n "$folder" ] || continue
        looked="$looked, $folder"
        [ -n "$gles_library" ] || [ ! -e "$folder/$name" ] || gles_library=$folder/$name
    done
    unset IFS
    set +f
    if [ $((elf_flags_wanted >> 24)) -ne 0 ]; then
        needs="the device's GL ES library for 32-bit ARM Linux, EABI, soft float"
        other_abi="the old ARM ABI (EABI version 0), which cannot share a process with this bundle's EABI programs"
        [ -n "$loader" ] && advice="a firmware with an EABI $name, or its build with the handheld's own SDK" ||
            advice="a firmware with an EABI $name, or its build with an SDK of the old ABI"
    else
        needs="the device's GL ES library for 32-bit ARM Linux, old ABI, $(elf_old_float "$elf_flags_wanted")"
        other_abi="the EABI, which cannot share a process with this bundle's old-ABI programs"
        advice="its build with an SDK of the EABI"
    fi
    if [ -z "$gles_library" ]; then
        say "the device's GL ES library $name is in none of ${looked#, }; wizview needs it there: $needs"
    elif ! elf_read "$gles_library" || [ "$elf_class" != 1 ] || [ "$elf_data" != 1 ] || [ "$elf_machine" != 40 ]; then
        say "$gles_library is not a library for 32-bit ARM ($(elf_describe "$gles_library")); wizview needs $needs"
    elif [ $((elf_eabi == 0)) -ne $(((elf_flags_wanted >> 24) == 0)) ]; then
        say "$gles_library is of $other_abi; wizview needs $advice ($me --facts tells which this handheld has)"
    elif [ "$elf_eabi" != 0 ] && [ $((elf_flags & 1024)) -ne 0 ]; then
        say "$gles_library is built for hard float, which cannot share a process with this bundle's soft-float programs; wizview needs $needs"
    elif [ "$elf_eabi" = 0 ] && [ $((elf_flags & 1536)) -ne $((elf_flags_wanted & 1536)) ]; then
        say "$gles_library is built for $(elf_old_float "$elf_flags"), which cannot share a process with this bundle's programs of $(elf_old_float "$elf_flags_wanted"); wizview needs $needs"
    else
        return 0
    fi
    return 1
}

# elf_old_float FLAGS: the floating point of the old ARM ABI that an ELF header's FLAGS mark:
# software, VFP, or else the FPA's.
elf_old_float() {
    if [ $(($1 & 512)) -ne 0 ]; then echo "soft float"
    elif [ $(($1 & 1024)) -ne 0 ]; then echo "VFP float"
    else echo "FPA float"; fi
}

# run_logged COMMAND...: runs COMMAND with its standard output and its standard error each
# where they went and into the log; the log's last line then gives its status and the date;
# the status is the function's. A TERM, HUP or INT sent to this script is passed on to
# COMMAND as a TERM (COMMAND runs in the background, so that the script can pass it on; a
# background command starts with INT ignored).
run_logged() {
    pidfile=$log.pid
    rm -f "$pidfile"
    signalled=
    trap 'signalled=1; [ -r "$pidfile" ] && read -r pid <"$pidfile" && kill -s TERM "$pid" 2>/dev/null' TERM HUP INT
    (
        status=$(
            {
                {
                    {
                        sh -c 'echo $$ >"$0" && exec "$@"' "$pidfile" "$@" 2>&1 1>&3 3>&- 4>&- 5>&-
                        echo $? >&4
                    } | (trap '' HUP TERM; exec tee -a "$log" >&2)
                } 3>&1 | (trap '' HUP TERM; exec tee -a "$log" >&5)
            } 4>&1
        )
        exit "${status:-1}"
    ) 5>&1 &
    job=$!
    while :; do
        wait "$job"
        status=$?
        [ -n "$signalled" ] || break
        signalled=
    done
    trap - TERM HUP INT
    rm -f "$pidfile"
    log_trim 100 200
    log_end "$status"
    return "$status"
}

# log_trim HEAD TAIL: a log of more than HEAD + TAIL lines cut to its first HEAD and last
# TAIL lines, with a line saying how many were left out between.
log_trim() {
    lines=$(($(wc -l <"$log")))
    [ "$lines" -gt $(($1 + $2)) ] || return 0
    {
        sed -n "1,$1p" "$log"
        echo "$me: ($((lines - $1 - $2)) lines left out)"
        sed -n "$((lines - $2 + 1)),\$p" "$log"
    } >"$log.cut" && mv "$log.cut" "$log"
}

# mount_of FOLDER: the line of /proc/mounts of the mount that holds FOLDER (a physical path):
# the last of those with the longest mount point that FOLDER is in.
mount_of() {
    best= length=-1
    while read -r device point rest; do
        at=$point
        case $at in *\\*) at=$(printf '%s\n' "$at" | sed 's/\\040/ /g; s/\\134/\\/g') ;; esac
        at=${at%/}
        case $1/ in
            "$at"/*) [ ${#at} -lt "$length" ] || { best="$device $point $rest" length=${#at}; } ;;
        esac
    done </proc/mounts
    echo "$best"
}

# write_facts FILE FOLDERS: what tells which build a handheld needs, into FILE: the kernel,
# the processor, the memory, the card's mount, the ELF headers of the C library, of the
# loaders and of the GL ES and EGL libraries in FOLDERS (a list separated by colons), and
# what /lib holds.
write_facts() {
    {
        echo "# $me --facts, $(date)"
        echo "## uname -a"
        uname -a
        echo "## kernel release: $(uname -r)"
        echo "## /proc/cpuinfo"
        cat /proc/cpuinfo
        echo "## /proc/meminfo"
        cat /proc/meminfo
        echo "## the mount that holds $dir"
        mount_of "$dir"
        echo "## ELF headers"
        for file in /lib/libc.so.6 /lib/ld-linux*.so*; do
            [ -e "$file" ] && echo "$file: $(elf_describe "$file")"
        done
        IFS=:
        for folder in $2; do
            unset IFS
            for file in "$folder"/*[Gg][Ll][Ee][Ss]* "$folder"/*[Ee][Gg][Ll]*; do
                [ -n "$folder" ] && [ -e "$file" ] && echo "$file: $(elf_describe "$file")"
            done
        done
        unset IFS
        echo "## ls -l /lib"
        ls -l /lib
    } >"$1" 2>&1
}
