# The statistics scripts/bench reports its figures in. Each reads numbers one a line on
# standard input (but ratio, which takes two) and prints one number, or nan where there is
# nothing to say (no numbers, too few for the statistic, a ratio over 0 or of nan).

# median: the middle value, or the mean of the middle two.
median() { grep . | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# range: the largest less the smallest.
range() { grep . | sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { if (NR) print high - low; else print "nan" }'; }
# mean: to a tenth.
mean() { awk '{ s += $1; n++ } END { if (n) printf "%.1f\n", s / n; else print "nan" }'; }
# spread: the largest less the smallest, in % of the mean.
spread() { awk '{ v = $1 + 0; s += v; n++; if (n == 1 || v < lo) lo = v; if (n == 1 || v > hi) hi = v } END { if (n && s) printf "%.3f\n", 100 * (hi - lo) / (s / n); else print "nan" }'; }
# middle_half: the third quartile less the first (four values at least).
middle_half() { sort -g | awk '{ v[NR] = $1 } END { if (NR < 4) print "nan"; else printf "%.4f\n", v[int(3 * NR / 4 + 0.5)] - v[int(NR / 4 + 0.5)] }'; }
# standard_error: the mean's standard error (two values at least).
standard_error() { awk '{ s += $1; q += $1 * $1; n++ } END { if (n < 2) print "nan"; else printf "%.4f\n", sqrt((q - s * s / n) / (n - 1) / n) }'; }
# ratio A B: A over B.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 > 0 && a != "nan") printf "%.4f\n", a / b; else print "nan" }'; }
