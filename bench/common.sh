# Helpers shared by the benchmark scripts; sourced, not run.

# median: the median of the numbers on stdin, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4g\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# field NAME: the value of NAME= in each line of stdin.
field() {
  grep -o "\b$1=[^ ]*" | cut -d= -f2
}

# run_velbo PLATFORM CLIP [ARGS...]: one velbo-bench run, under Xvfb when
# PLATFORM is "xvfb", otherwise on that Qt platform.
run_velbo() {
  local platform="$1"
  shift
  if [ "$platform" = xvfb ]; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" build/velbo-bench "$@"
  else
    QT_QPA_PLATFORM="$platform" build/velbo-bench "$@"
  fi
}
