# Splits the counts of bench/qemu_instructions.c into three sums, printed as "CPU GL OTHER"
# (see object_class.awk; run with -f object_class.awk -f qemu_split.awk and -v
# program=NAME). By default by the file that holds the code ("COUNT FILE" lines); with
# -v by=caller, the runtime libraries' instructions go to the side of the file that called
# them ("COUNT FILE CALLER" lines).
NF == 2 { own[$2] += $1 }
NF == 3 { runtime[$2] = 1; called[object_class($3, program)] += $1 }
END {
    for (f in own)
        if (by != "caller" || !(f in runtime))
            side[object_class(f, program)] += own[f]
    if (by == "caller")
        for (s in called)
            side[s] += called[s]
    printf "%.0f %.0f %.0f\n", side["cpu"], side["gl"], side["other"]
}
