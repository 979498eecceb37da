# Splits a callgrind profile's instructions by shared object into three sums, printed as
# "CPU GL OTHER" (see object_class.awk; run with -f object_class.awk -f callgrind_split.awk
# and -v program=NAME). Reads files written with --compress-strings=no --compress-pos=no; a
# cost line after calls= is the callee's inclusive cost and is left out, so each instruction
# counts once.
/^ob=/ { object = substr($0, 4); next }
/^calls=/ { inclusive = 1; next }
/^[0-9+-]/ {
    if (inclusive) { inclusive = 0; next }
    cost[object] += $2
    next
}
END {
    for (o in cost)
        sum[object_class(o, program)] += cost[o]
    printf "%.0f %.0f %.0f\n", sum["cpu"], sum["gl"], sum["other"]
}
