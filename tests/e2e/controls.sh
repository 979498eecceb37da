# The controls as a test presses them, by their actions in the table of bindings that
# --help prints: from the handheld's buttons (INPUT=buttons: the pads written in the
# stand-in's register image) or from a desktop keyboard (INPUT=keyboard: xdotool on Xvfb).
# Sourced after lib.sh (tests/e2e or tests/handheld), with the probe logging the viewer's
# records (PROBE_EVENTS) on its standard error, $WORK/err.

# The controls as --help lists them, one "ACTION|BUTTON|KEYS" a row in the table's order,
# each column found under its header.
mapfile -t BINDINGS < <("$WIZVIEW" --help | awk '
    /^  button +key +action$/ { k = index($0, "key"); a = index($0, "action"); on = 1; next }
    on && !/^  / { exit }
    on { button = substr($0, 3, k - 3); keys = substr($0, k, a - k); sub(/ +$/, "", button); sub(/ +$/, "", keys)
         print substr($0, a) "|" button "|" keys }')
[ "${#BINDINGS[@]}" -gt 10 ] || fail "--help lists no table of controls"
# The handheld's buttons by the bits of the pads, named as the table names them (by the key
# each sends alone); the pad's four in the order of their keys: up, down, left, right.
declare -A BUTTON_BITS=([pad]="18 19 16 17" [+]=11 [-]=10 [Space]=22 [L]=20 [M]=21 [P]=23 [Tab]=6
                        [Return]=8 [Escape]=9)
# rows ACTION: the numbers (from 1) of the action's rows this input can give, in their order:
# a keyboard gives every row, the buttons the rows with a button.
rows() {
    local n=0 row
    for row in "${BINDINGS[@]}"; do
        [ "${row%%|*}" = "$1" ] || continue
        n=$((n + 1))
        [ "$INPUT" = keyboard ] || [ -n "$(cut -d'|' -f2 <<<"$row")" ] && echo "$n"
    done
}
# control NAME: what gives the control NAME, "ACTION[:ROW][:DIRECTION][:lower]" (its Nth row,
# 1 by default; a move's direction; the key's letter in lower case, as osgviewer's users and
# Caps Lock type them, where letters are otherwise typed as --help writes them, capitals
# typed with Shift): sets KEYSYM, the key xdotool types, or BIT and SHIFTED, the button.
control() {
    local action=${1%%:*} row=1 place=1 lower= part n=0 binding= button keys
    IFS=: read -r -a parts <<<"${1#"$action"}"
    for part in "${parts[@]}"; do
        case $part in
            "") ;;
            [0-9]) row=$part ;;
            up) place=1 ;; down) place=2 ;; left) place=3 ;; right) place=4 ;;
            lower) lower=1 ;;
            *) fail "no such control: $1" ;;
        esac
    done
    for binding in "${BINDINGS[@]}"; do
        [ "${binding%%|*}" = "$action" ] && n=$((n + 1)) && [ "$n" = "$row" ] && break
        binding=
    done
    [ -n "$binding" ] || fail "--help lists no row $row of '$action'"
    IFS='|' read -r _ button keys <<<"$binding"
    keys=$(sed 's/Page /Page_/g' <<<"$keys" | cut -d' ' -f"$place")
    case $keys in
        +) KEYSYM=KP_Add ;;
        -) KEYSYM=KP_Subtract ;;
        [0-9]) KEYSYM=KP_$keys ;;
        Space) KEYSYM=space ;;
        *) KEYSYM=$keys ;;
    esac
    [ -n "$lower" ] && KEYSYM=${KEYSYM,,}
    SHIFTED=
    [ "${button#Shift + }" != "$button" ] && SHIFTED=1 && button=${button#Shift + }
    BIT=
    [ -n "$button" ] && BIT=$(cut -d' ' -f"$place" <<<"${BUTTON_BITS[$button]:-}")
    [ "$INPUT" = keyboard ] || [ -n "$BIT" ] || fail "'$1' is on no button"
}
# press NAME / release NAME: the control's button or key goes down / up, and the frame
# loop has taken that. (A desktop key held long repeats: the counts start anew each time.)
count_lines() { grep -c "$1" "$WORK/err" || true; }
press() {
    local before
    before=$(count_lines '^probe: event key-down')
    control "$1"
    if [ "$INPUT" = buttons ]; then
        if [ -n "$SHIFTED" ]; then
            hold_buttons $((1 << 7))  # the shift first: the pads are written one at a time
            hold_buttons $(( (1 << 7) | (1 << BIT) ))
        else
            hold_buttons $((1 << BIT))
        fi
    else
        xdotool keydown "$KEYSYM"
    fi
    wait_probe_lines '^probe: event key-down' $((before + 1)) "$1 going down"
}
release() {
    local before
    before=$(count_lines '^probe: event key-up')
    control "$1"
    if [ "$INPUT" = buttons ]; then
        hold_buttons 0
    else
        xdotool keyup "$KEYSYM"
    fi
    wait_probe_lines '^probe: event key-up' $((before + 1)) "$1 going up"
}
# A key is tapped as a typist taps it, down and straight up again (held for as long as a
# slow emulated loop took to see it, keys have been seen to repeat). A button is held until
# the loop has taken it, as the reader sees only what is held when it polls.
tap() {
    if [ "$INPUT" = buttons ]; then
        press "$1"; release "$1"
        return
    fi
    local downs ups
    downs=$(count_lines '^probe: event key-down') ups=$(count_lines '^probe: event key-up')
    control "$1"
    xdotool key "$KEYSYM"
    wait_probe_lines '^probe: event key-down' $((downs + 1)) "$1 going down"
    wait_probe_lines '^probe: event key-up' $((ups + 1)) "$1 going up"
}

# quit_by_key: the quit's button or key pressed, and held (the loop ends before a release).
quit_by_key() {
    control quit
    if [ "$INPUT" = buttons ]; then
        hold_buttons $((1 << BIT))
    else
        xdotool mousemove $((WIN_X + 160)) $((WIN_Y + 120)) key "$KEYSYM"
    fi
}

# start_controlled_viewer [ARG...]: the viewer from the folder $WORK/cwd, the probe logging
# its records: for the buttons on the stand-in handheld, on the image create_image made.
start_controlled_viewer() {
    mkdir -p "$WORK/cwd"
    export PROBE_EVENTS=1
    probe_on
    if [ "$INPUT" = buttons ]; then
        (cd "$WORK/cwd" && exec "$STANDIN" "$IMAGE" -- "$WIZVIEW" "$@" >"$WORK/out" 2>"$WORK/err") &
    else
        (cd "$WORK/cwd" && exec "$WIZVIEW" "$@" >"$WORK/out" 2>"$WORK/err") &
    fi
    VIEWER_PID=$!
    probe_off
}
