# Helpers shared by the benchmark scripts; sourced, not run.

# median: the median of the numbers on stdin, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4g\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# minimum: the smallest of the numbers on stdin, one a line.
minimum() {
  sort -g | head -n 1
}

# ratio A B: A / B with two decimals.
ratio() {
  echo "$1 $2" | awk '{ printf "%.2f", $1 / $2 }'
}

# field NAME: the value of NAME= in each line of stdin.
field() {
  grep -o "\b$1=[^ ]*" | cut -d= -f2
}

# run_bench BENCH PLATFORM CLIP [ARGS...]: one run of the velbo-bench program
# BENCH, under Xvfb when PLATFORM is "xvfb", otherwise on that Qt platform.
run_bench() {
  local bench="$1" platform="$2"
  shift 2
  if [ "$platform" = xvfb ]; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$bench" "$@"
  else
    QT_QPA_PLATFORM="$platform" "$bench" "$@"
  fi
}

# run_velbo PLATFORM CLIP [ARGS...]: one run of this build's velbo-bench.
run_velbo() {
  run_bench build/velbo-bench "$@"
}
