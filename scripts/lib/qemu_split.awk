# Splits the counts of bench/qemu_instructions.c into three sums, printed as "CPU GL OTHER"
# (see object_class.awk; run with -f object_class.awk -f qemu_split.awk and -v
# program=NAME). By default by the file that holds the code ("COUNT FILE" lines); with
# -v by=caller, the runtime libraries' instructions go to the side of the file that called
# them ("COUNT FILE CALLER" lines). With -v apart=REGEX, the files whose base name matches
# REGEX (and by caller, what they call) are a fourth sum, "CPU GL OTHER APART".
NF == 2 { own[$2] += $1 }
NF == 3 { runtime[$2] = 1; called[object_side($3, program, apart)] += $1 }
END {
    for (f in own)
        if (by != "caller" || !(f in runtime))
            side[object_side(f, program, apart)] += own[f]
    if (by == "caller")
        for (s in called)
            side[s] += called[s]
    printf "%.0f %.0f %.0f", side["cpu"], side["gl"], side["other"]
    printf apart != "" ? " %.0f\n" : "\n", side["apart"]
}
