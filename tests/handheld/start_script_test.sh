#!/usr/bin/env bash
# The bundle's start script, wizview.sh, runs wizview through the bundle's own loader and
# C library, or, in the bundle of the handheld built with its own SDK (its loader= empty),
# runs wizview directly on the device's (the root's) C library; what it runs is wrapped, as
# this machine runs armel programs only through qemu-arm:
#   1. started through a symbolic link from another folder, by a relative path from another
#      folder and by its full path, all under a path with spaces, it runs the bundle's
#      wizview: through the loader with its --library-path at the bundle's lib/ (then the
#      folders of LD_LIBRARY_PATH), or directly with LD_LIBRARY_PATH so; the libraries the
#      bundle carries come from it, and the C library and C++ runtime in memory are the
#      bundle's, or the root's; a library of the user's LD_LIBRARY_PATH takes no bundled
#      library's place; wizview's lines and its status are in the log wizview.log beside
#      the script;
#   2. the kernel floor it checks is the highest ELF ABI note of the files the bundle
#      carries (the C library's), not a number typed in; the SDK's bundle carries no C
#      library, loader or C++ runtime, and names no floor;
#   3. under an older kernel (a uname stand-in) it says in one line which Linux it found and
#      which it needs (on standard error and in its log), and ends with 126 without starting
#      anything; at the floor and above it starts wizview; the SDK's bundle starts it under
#      any kernel, 2.6.24 among them;
#   4. the bundle carries our licence, and for the parts under the LGPL the Debian source
#      each was built from and our patches to it (the C library's, where it carries it);
#   5. under dash and busybox sh: the device's GL ES library checked, the menu entries, the
#      log and the facts (below).
. "$(dirname "$0")/../e2e/lib.sh"
. "$(dirname "$0")/lib.sh"
: "${BUNDLE:?BUNDLE must name the tarball}" "${SYSROOT:?}"
[ -f "$BUNDLE" ] || fail "no bundle $BUNDLE (scripts/bundle makes it)"

CARD="$WORK/sd card/apps"
mkdir -p "$CARD" "$WORK/launcher menu" "$WORK/some folder"
tar -C "$CARD" -xzf "$BUNDLE"
APP="$CARD/wizview-handheld/wizview"
SCRIPT="$CARD/wizview-handheld/wizview.sh"
[ -x "$SCRIPT" ] || fail "the bundle has no start script wizview.sh"
# A root with the base system the start script names (the stand-in for libopengles_lite.so).
read -r -a base <<<"$(sed -n 's/^# Base system: //p' "$SCRIPT")"
make_handheld_root "$WORK/root" "${base[@]}"
wrap_bundle "$APP" "$WORK/root"
loader=$(sed -n 's/^loader=//p' "$SCRIPT")
# started_with LIBRARY_PATH: the call the start script makes of what it runs, as the wrapper
# records it (wrap_bundle), for wizview's library path LIBRARY_PATH.
started_with() {
    if [ -n "$loader" ]; then
        echo "$APP/lib/$loader --library-path $1 $APP/bin/wizview"
    else
        echo "LD_LIBRARY_PATH=$1 $APP/bin/wizview"
    fi
}
runtime=(libc.so.6 libstdc++.so.6 libgcc_s.so.1 libm.so.6)
ln -s "../sd card/apps/wizview-handheld/wizview.sh" "$WORK/launcher menu/wizview"

# run NAME FOLDER COMMAND...: COMMAND run in FOLDER, its output in $WORK/out and err, its
# status in $status; the device's GL ES library, the root's, found through LD_LIBRARY_PATH
# (GLES_FOLDER).
GLES_FOLDER="$WORK/root/lib"
run() {
    local folder=$2
    shift 2
    : >"$APP/calls"
    status=0
    (cd "$folder" && LD_LIBRARY_PATH=$GLES_FOLDER "$@" >"$WORK/out" 2>"$WORK/err") || status=$?
}

# 1. Three ways to start it.
for form in link relative full; do
    case $form in
        link) mkdir -p "$WORK/user lib"
              cp "$APP/lib/libSDL2-2.0.so.0" "$WORK/user lib/"
              run "$form" "$WORK/some folder" env LD_DEBUG=libs LD_LIBRARY_PATH="$WORK/user lib:$GLES_FOLDER" \
                  "../launcher menu/wizview" --version ;;
        relative) run "$form" "$WORK/some folder" "../sd card/apps/wizview-handheld/wizview.sh" --version ;;
        full) run "$form" / "$SCRIPT" --version ;;
    esac
    [ "$status" -eq 0 ] || fail "started by its $form path: status $status"
    head -n 1 "$WORK/out" | grep -q '^wizview ' || fail "started by its $form path, it printed no version: $(cat "$WORK/out")"
    library_path=$APP/lib:$GLES_FOLDER
    [ $form = link ] && library_path="$APP/lib:$WORK/user lib:$GLES_FOLDER"
    [ "$(cat "$APP/calls")" = "$(started_with "$library_path") --version" ] ||
        fail "started by its $form path, it ran: $(cat "$APP/calls")"
    [ $form = link ] || continue
    # The run's log beside the script: wizview's lines and the status.
    grep -qxF "$(head -n 1 "$WORK/out")" "$CARD/wizview-handheld/wizview.log" &&
        tail -n 1 "$CARD/wizview-handheld/wizview.log" | grep -q '^wizview\.sh: ended with status 0, ' ||
        fail "the log does not hold wizview's version and its status: $(cat "$CARD/wizview-handheld/wizview.log")"
    # The loader's record of the process that ran wizview (the shell's programs log theirs too).
    pid=$(grep -F "calling init: $APP/lib/libosg.so.161" "$WORK/err" | awk '{ print $1; exit }') ||
        fail "libosg.so.161 was not the bundle's: $(grep -F "init: " "$WORK/err" | grep -F libosg | head -n 3)"
    grep "^ *$pid" "$WORK/err" | sed -n 's/.*calling init: //p' >"$WORK/inits"
    grep -qxF "$APP/lib/libSDL2-2.0.so.0" "$WORK/inits" ||
        fail "libSDL2-2.0.so.0 was not the bundle's: $(grep -F libSDL2 "$WORK/inits")"
    # The bundle's or, without a loader of its own, the root's (the host's programs that
    # start it, qemu-arm among them, log their own C library too).
    for name in "${runtime[@]}"; do
        if [ -n "$loader" ]; then
            grep -qxF "$APP/lib/$name" "$WORK/inits" || fail "$name was not the bundle's: $(grep -F "/$name" "$WORK/inits")"
        else
            ! grep -qF "$APP/" <(grep -F "/$name" "$WORK/inits") && grep -q . < <(grep -F "/$name" "$WORK/inits" |
                while read -r file; do [ -f "$WORK/root$file" ] && echo "$file"; done) ||
                fail "$name was not the root's: $(grep -F "/$name" "$WORK/inits" | tr '\n' ' ')"
        fi
    done
done
[ -n "$loader" ] && from="with the bundle's loader, C library and C++ runtime" ||
    from="directly, on the root's C library and C++ runtime"
echo "ok: started through a link, a relative and a full path under '$CARD', $from; a user's LD_LIBRARY_PATH took no library's place"

# 2. The floor written is the carried C library's; the SDK's bundle carries none.
floor=$(sed -n 's/^floor=//p' "$SCRIPT")
if [ -n "$loader" ]; then
    note=$(readelf -n "$APP/lib/libc.so.6" | sed -n 's/.*OS: Linux, ABI: \([0-9.]*\).*/\1/p')
    [ -n "$note" ] || fail "the bundle's libc.so.6 has no ABI note"
    [ "$floor" = "$note" ] || fail "the start script's floor '$floor' is not the C library's ABI note '$note'"
    echo "ok: the kernel floor $floor is the carried C library's ABI note"
else
    [ -z "$floor" ] || fail "the start script of a bundle on the device's C library has a floor: $floor"
    for name in ld-linux.so.3 libdl.so.2 libpthread.so.0 librt.so.1 "${runtime[@]}"; do
        [ ! -e "$APP/lib/$name" ] || fail "the bundle on the device's C library carries $name"
        listed "$name" "${base[@]}" || fail "the base system does not name $name: ${base[*]}"
    done
    echo "ok: no kernel floor; the bundle carries no C library, loader or C++ runtime, and names them the base system's"
fi

# 3. Kernels below, at and above the floor ($floor is 3.2.0 for Debian 12's C library; the
# table is made from it, so that it holds for another). Without a floor, every one starts it.
mkdir "$WORK/old kernel"
cat >"$WORK/old kernel/uname" <<'EOF'
#!/bin/sh
[ "$1" = -r ] && { echo "$FAKE_RELEASE"; exit 0; }
exec /bin/uname "$@"
EOF
chmod +x "$WORK/old kernel/uname"
# starts_at RELEASE: under Linux RELEASE, the start script starts wizview.
starts_at() {
    run "$1" "$WORK/some folder" env PATH="$WORK/old kernel:$PATH" FAKE_RELEASE="$1" "../launcher menu/wizview" --version
    [ "$status" -eq 0 ] && head -n 1 "$WORK/out" | grep -q '^wizview ' ||
        fail "Linux $1: wizview did not start (status $status): $(cat "$WORK/err")"
}
if [ -z "$floor" ]; then
    for release in 2.6.24 2.6.24-wiz 2.4.20; do starts_at "$release"; done
    echo "ok: under Linux 2.6.24 and 2.4.20, wizview starts"
else
    IFS=. read -r major minor patch <<<"$floor"
    below=("2.6.24" "$major.$minor" "$((major - 1)).99.99-wiz")
    [ "$minor" -gt 0 ] && below+=("$major.$((minor - 1)).99")
    [ "$patch" -gt 0 ] && below+=("$major.$minor.$((patch - 1))")
    for release in "${below[@]}"; do
        [ "$release" = "$major.$minor" ] && [ "$patch" -eq 0 ] && continue
        run "$release" "$WORK/some folder" env PATH="$WORK/old kernel:$PATH" FAKE_RELEASE="$release" "../launcher menu/wizview" --version
        [ "$status" -eq 126 ] || fail "Linux $release: status $status, expected 126"
        [ "$(cat "$WORK/err")" = "wizview.sh: this is Linux $release; the C library wizview carries needs Linux $floor or later" ] ||
            fail "Linux $release: the line was: $(cat "$WORK/err")"
        [ ! -s "$WORK/out" ] && [ ! -s "$APP/calls" ] || fail "Linux $release: something was started"
        grep -qxF -- "$(cat "$WORK/err")" "$CARD/wizview-handheld/wizview.log" || fail "Linux $release: the line is not in the log"
        echo "ok: Linux $release: $(cat "$WORK/err"), status 126, also in the log"
    done
    for release in "$floor" "$major.$minor.$patch-4-armmp" "$major.$((minor + 1))" "$((major + 1)).0.0-wiz" "$major.$((minor + 10)).1"; do
        starts_at "$release"
    done
    echo "ok: at Linux $floor and above, wizview starts"
fi

# 4. The licences: ours, and for tslib and the scene graph (LGPL) the Debian source each was
# built from, with our patches carried as they are in the source tree.
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
cmp -s "$APP/LICENSE" "$SOURCE/LICENSE" || fail "the bundle does not carry LICENSE"
sources=$APP/licenses/SOURCES
[ -f "$sources" ] || fail "the bundle has no licenses/SOURCES"
for part in "libts0 tslib tslib/" "libopenscenegraph161 openscenegraph "; do
    read -r package source folder <<<"$part"
    line=$(grep "^$package: $source=[^ ,]*, our patches (licenses/patches/): " "$sources") ||
        fail "licenses/SOURCES does not name $source's version and our patches: $(cat "$sources")"
    for patch in "$SOURCE/patches/$folder"*.patch; do
        name=${patch#"$SOURCE/patches/"}
        grep -qF " $name" <<<"$line" || fail "licenses/SOURCES does not list $name for $source"
        cmp -s "$patch" "$APP/licenses/patches/$name" || fail "the bundle does not carry patches/$name"
    done
done
if [ -n "$loader" ]; then
    grep -q '^libc6: glibc=' "$sources" || fail "licenses/SOURCES does not name the C library's source"
    echo "ok: LICENSE, and the sources of tslib, the scene graph and the C library with our patches: licenses/SOURCES"
else
    ! grep -q '^libc6: ' "$sources" || fail "licenses/SOURCES names a C library the bundle does not carry"
    echo "ok: LICENSE, and the sources of tslib and the scene graph with our patches: licenses/SOURCES"
fi

# 5. Under dash and under busybox sh, with busybox's tools alone (a handheld has no others),
# what the start script runs (the loader, or the binary) replaced by a fake that records its
# call in calls as the wrapper does and does FAKE:
#   a. the device's GL ES library (the first of LD_LIBRARY_PATH's folders, /lib, /usr/lib):
#      missing, no ELF file, another machine's, of the old ARM ABI (EABI version 0), of hard
#      float: one sentence naming it on standard error and in the log, status 126, nothing
#      started;
#   b. the menu entry wizview.gpe with the good library: wizview started with its library
#      path at the bundle's and then that folder, SDL given that file; wizview's
#      standard output on standard output, its standard error on standard error, both in
#      wizview.log between the run's date and its status; a long run's log cut to its first
#      100 and last 200 lines; a TERM to the script reaches wizview, and the log gives the
#      status it then ended with;
#   c. the menu entry wizview-facts.gpe: wizview-facts.txt with the kernel, the processor, the
#      memory, the card's mount, the decoded ELF headers of the GL ES libraries, /lib's listing.
command -v busybox >/dev/null || fail "no busybox: scripts/deps installs it"
MENU="$CARD/wizview-handheld"
LOG="$MENU/wizview.log"
[ -f "$MENU/wizview.gpe" ] && [ -f "$MENU/wizview-facts.gpe" ] || fail "the bundle has no menu entries wizview.gpe and wizview-facts.gpe"
runs=$APP/lib/$loader
[ -n "$loader" ] || runs=$APP/bin/wizview
cat >"$runs" <<'FAKE'
#!/bin/sh
case $0 in
    */bin/*) printf '%s\n' "LD_LIBRARY_PATH=$LD_LIBRARY_PATH $0${*:+ $*}" ;;
    *) printf '%s\n' "$0${*:+ $*}" ;;
esac >>"$(dirname "$0")/../calls"
case $FAKE in
    lines) echo "out one"; echo "err one" >&2; echo "SDL_OPENGL_LIBRARY=$SDL_OPENGL_LIBRARY"; exit 3 ;;
    many) i=0; while [ $i -lt 1000 ]; do echo "line $i"; i=$((i + 1)); done ;;
    wait) trap 'echo terminated; exit 7' TERM; echo waiting; while :; do sleep 0.1; done ;;
esac
FAKE
# The device's GL ES libraries: the stand-in, and the stand-in with its flags made old-ABI
# (EABI version 0, in the top byte), hard-float (0x400 for 0x200) and old-ABI of the FPA's
# floating point (no flag at all).
GL="$WORK/gl libs"
mkdir -p "$GL/missing" "$GL/text" "$GL/x86" "$GL/eabi0" "$GL/hard" "$GL/fpa" "$GL/good"
echo "not a library" >"$GL/text/libopengles_lite.so"
cp "$(command -v busybox)" "$GL/x86/libopengles_lite.so"
for kind in eabi0 hard fpa good; do cp "$GLES_STANDIN" "$GL/$kind/libopengles_lite.so"; done
printf '\000' | dd of="$GL/eabi0/libopengles_lite.so" bs=1 seek=39 conv=notrunc status=none
printf '\004' | dd of="$GL/hard/libopengles_lite.so" bs=1 seek=37 conv=notrunc status=none
printf '\000\000\000' | dd of="$GL/fpa/libopengles_lite.so" bs=1 seek=37 conv=notrunc status=none
readelf -h "$GL/eabi0/libopengles_lite.so" | grep -q 'Flags: *0x200,' &&
    readelf -h "$GL/hard/libopengles_lite.so" | grep -q 'Flags: *0x5000400, Version5 EABI, hard-float ABI' ||
    fail "the old-ABI and hard-float stand-ins are not what they should be"

for shell in dash busybox; do
    tools="$WORK/tools $shell"
    mkdir -p "$tools"
    for applet in $(busybox --list); do ln -s "$(command -v busybox)" "$tools/$applet"; done
    ln -sf "$(command -v "$shell")" "$tools/sh"

    # a. The table of libraries that cannot be used.
    for case in "missing|is in none of $GL/missing, /lib, /usr/lib; " "text|is not a library for 32-bit ARM (no ELF file)" \
        "x86|is not a library for 32-bit ARM (64-bit x86-64)" "eabi0|is of the old ARM ABI (EABI version 0)" \
        "hard|is built for hard float"; do
        kind=${case%%|*} says=${case#*|}
        GLES_FOLDER="$GL/$kind"
        run "$kind" "$WORK/some folder" env PATH="$tools" sh "$SCRIPT" --version
        line=$(cat "$WORK/err")
        [ "$status" -eq 126 ] || fail "$shell, $kind library: status $status, expected 126 ($line)"
        [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -qF -- "$says" <<<"$line" && grep -qF "libopengles_lite.so" <<<"$line" ||
            fail "$shell, $kind library: standard error was: $line"
        [ "$(sed -n 2p "$LOG")" = "$line" ] && [ "$(wc -l <"$LOG")" -eq 3 ] && tail -n 1 "$LOG" | grep -q '^wizview\.sh: ended with status 126, ' ||
            fail "$shell, $kind library: the log is not the run's date, the line and the status: $(cat "$LOG")"
        [ ! -s "$WORK/out" ] && [ ! -s "$APP/calls" ] || fail "$shell, $kind library: something was started"
    done
    echo "ok: $shell: $line (and the other faulty libraries), status 126, in the log"

    # a, for a bundle built with an SDK of the old ABI, whose programs' flags are 0x200 (EABI
    # version 0, soft float): this bundle's start script with that one value changed takes
    # the old-ABI library, and refuses the EABI one and an old-ABI one of the FPA's.
    if [ -z "$loader" ]; then
        sed 's/^elf_flags_wanted=.*/elf_flags_wanted=512/' "$SCRIPT" >"$MENU/wizview-oabi.sh"
        for case in "eabi0|" "good|is of the EABI, which cannot share a process with this bundle's old-ABI programs" \
            "fpa|is built for FPA float, which cannot share a process with this bundle's programs of soft float"; do
            kind=${case%%|*} says=${case#*|}
            GLES_FOLDER="$GL/$kind"
            run "$kind" "$WORK/some folder" env PATH="$tools" sh "$MENU/wizview-oabi.sh" --version
            if [ -z "$says" ]; then
                [ "$status" -eq 0 ] && [ "$(cat "$APP/calls")" = "$(started_with "$APP/lib:$GL/$kind") --version" ] ||
                    fail "$shell, old ABI, $kind library: status $status, it ran: $(cat "$APP/calls" "$WORK/err")"
            else
                [ "$status" -eq 126 ] && grep -qF -- "$says" "$WORK/err" && [ ! -s "$APP/calls" ] ||
                    fail "$shell, old ABI, $kind library: status $status: $(cat "$WORK/err")"
            fi
        done
        rm "$MENU/wizview-oabi.sh"
        echo "ok: $shell: a bundle of the old ABI takes an old-ABI library of its floating point; $(cat "$WORK/err")"
    fi

    # b. The menu entry with the good library; a long run; a TERM.
    GLES_FOLDER="$GL/good"
    run menu "$WORK/some folder" env PATH="$tools" FAKE=lines sh "$MENU/wizview.gpe"
    [ "$status" -eq 3 ] || fail "$shell, the menu entry: status $status, expected the fake wizview's 3: $(cat "$WORK/err")"
    [ "$(cat "$APP/calls")" = "$(started_with "$APP/lib:$GL/good")" ] ||
        fail "$shell, the menu entry: it ran: $(cat "$APP/calls")"
    [ "$(cat "$WORK/out")" = "out one
SDL_OPENGL_LIBRARY=$GL/good/libopengles_lite.so" ] || fail "$shell, the menu entry: standard output was: $(cat "$WORK/out")"
    [ "$(cat "$WORK/err")" = "err one" ] || fail "$shell, the menu entry: standard error was: $(cat "$WORK/err")"
    head -n 1 "$LOG" | grep -q '^wizview\.sh: .*[0-9][0-9]:[0-9][0-9]:[0-9][0-9].*: wizview\.sh$' &&
        tail -n 1 "$LOG" | grep -q '^wizview\.sh: ended with status 3, .*[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' &&
        grep -qxF "out one" "$LOG" && grep -qxF "err one" "$LOG" && grep -qxF "SDL_OPENGL_LIBRARY=$GL/good/libopengles_lite.so" "$LOG" ||
        fail "$shell, the menu entry: the log is: $(cat "$LOG")"
    run many "$WORK/some folder" env PATH="$tools" FAKE=many sh "$SCRIPT"
    [ "$status" -eq 0 ] && [ "$(wc -l <"$WORK/out")" -eq 1000 ] || fail "$shell, a long run: status $status, $(wc -l <"$WORK/out") lines"
    [ "$(wc -l <"$LOG")" -eq 302 ] && head -n 1 "$LOG" | grep -q '^wizview\.sh: .*: wizview\.sh$' &&
        sed -n 101p "$LOG" | grep -qE '^wizview\.sh: \([0-9]+ lines left out\)$' &&
        [ "$(sed -n '102,301p' "$LOG")" = "$(seq 800 999 | sed 's/^/line /')" ] &&
        tail -n 1 "$LOG" | grep -q '^wizview\.sh: ended with status 0, ' ||
        fail "$shell, a long run: the log is not its first 100 and last 200 lines: $(sed -n '1,3p; 99,103p; 300,$p' "$LOG")"
    : >"$APP/calls"
    (cd "$WORK/some folder" && LD_LIBRARY_PATH=$GLES_FOLDER PATH="$tools" FAKE=wait exec sh "$SCRIPT" >"$WORK/out" 2>"$WORK/err") &
    VIEWER_PID=$!
    wait_line '^waiting$' "the fake wizview's start"
    kill -TERM "$VIEWER_PID"
    wait_viewer 5
    [ "$STATUS" -eq 7 ] && grep -qx terminated "$WORK/out" && tail -n 1 "$LOG" | grep -q '^wizview\.sh: ended with status 7, ' ||
        fail "$shell, a TERM to the script: status $STATUS, standard output: $(cat "$WORK/out"), the log's end: $(tail -n 1 "$LOG")"
    echo "ok: $shell: the menu entry ran wizview with the good library, its two streams where they were and in the log with the date and the status; a long run's log cut; a TERM reached wizview"

    # c. The facts.
    GLES_FOLDER="$GL/good:$GL/eabi0:$GL/hard:$GL/x86:$GL/text"
    rm -f "$MENU/wizview-facts.txt"
    run facts "$WORK/some folder" env PATH="$tools" sh "$MENU/wizview-facts.gpe"
    facts=$MENU/wizview-facts.txt
    [ "$status" -eq 0 ] && [ "$(cat "$WORK/out")" = "wizview.sh: the facts are in $(cd "$MENU" && pwd -P)/wizview-facts.txt" ] &&
        [ -f "$facts" ] && [ ! -s "$APP/calls" ] || fail "$shell, the facts: status $status: $(cat "$WORK/out" "$WORK/err")"
    mount_point=$(findmnt -n -o TARGET -T "$MENU")
    card_mount=$(sed -n '/^## the mount that holds /{n;p}' "$facts")
    for want in "## kernel release: $(uname -r)" "$(head -n 1 /proc/cpuinfo)" "$(grep '^MemTotal:' /proc/meminfo)" \
        "$GL/good/libopengles_lite.so: 32-bit ARM, EABI version 5, soft float" \
        "$GL/eabi0/libopengles_lite.so: 32-bit ARM, old ABI (EABI version 0), soft float" \
        "$GL/hard/libopengles_lite.so: 32-bit ARM, EABI version 5, hard float" \
        "$GL/x86/libopengles_lite.so: 64-bit x86-64" "$GL/text/libopengles_lite.so: no ELF file" "## ls -l /lib"; do
        grep -qxF -- "$want" "$facts" || fail "$shell, the facts do not hold '$want': $(cat "$facts")"
    done
    [ "$(cut -d' ' -f2 <<<"$card_mount")" = "$mount_point" ] && grep -qxF "$card_mount" /proc/mounts ||
        fail "$shell, the facts' mount line '$card_mount' is not that of $mount_point"
    echo "ok: $shell: the facts: the kernel, /proc/cpuinfo, /proc/meminfo, the card's mount ($mount_point), the GL ES libraries' ELF headers, /lib"
done
