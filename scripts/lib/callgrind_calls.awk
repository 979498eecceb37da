# The calls a callgrind profile records to the function named by -v callee_name= (its full
# name, such as "osgViewer::ViewerBase::frame(double)"), from every caller together. Reads
# files written with --compress-strings=no.
/^cfn=/ { callee = substr($0, 5); next }
/^calls=/ { if (callee == callee_name) calls += substr($1, 7) }
END { printf "%.0f\n", calls }
