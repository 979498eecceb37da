# Splits the counts of bench/qemu_instructions.c ("COUNT FILE" lines) into three sums,
# printed as "CPU GL OTHER" (see object_class.awk; run with -f object_class.awk
# -f qemu_split.awk and -v program=NAME).
{ sum[object_class($2, program)] += $1 }
END { printf "%.0f %.0f %.0f\n", sum["cpu"], sum["gl"], sum["other"] }
