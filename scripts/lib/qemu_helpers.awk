# The compiler's helpers that a program called, from the "helper CALLS INSTRUCTIONS HELPER
# FILE CALLER" lines of bench/qemu_instructions.c (run with -f object_class.awk -f
# helper_kind.awk -f qemu_helpers.awk, -v program=NAME, and -v apart=REGEX as
# qemu_split.awk takes it). Of one counts file, the CPU side's calls and their instructions:
# "FLOAT_CALLS FLOAT_INSTRUCTIONS DIVISION_CALLS DIVISION_INSTRUCTIONS". With -v frames=N
# and two counts files, a short run's then a long one's, the table of every helper by
# calling file, per frame over the N frames between: "KIND HELPER CALLER SIDE CALLS
# INSTRUCTIONS" lines, the caller by its base name.
$1 == "helper" {
    kind = helper_kind($4, $5)
    if (frames == "") {
        if (object_side($6, program, apart) == "cpu") {
            calls[kind] += $2
            instructions[kind] += $3
        }
        next
    }
    n = split($6, part, "/")
    key = kind " " $4 " " part[n] " " object_side($6, program, apart)
    sign = FILENAME == ARGV[ARGC - 1] ? 1 : -1
    calls[key] += sign * $2
    instructions[key] += sign * $3
    seen[key] = 1
}
END {
    if (frames == "") {
        printf "%.0f %.0f %.0f %.0f\n", calls["float"], instructions["float"], calls["division"], instructions["division"]
        exit
    }
    for (key in seen)
        if (calls[key] != 0 || instructions[key] != 0)
            printf "%s %.1f %.0f\n", key, calls[key] / frames, instructions[key] / frames
}
