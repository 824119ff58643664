# shellcheck shell=bash
# Helpers shared by the benchmark scripts, which run from the top of the
# work tree; sourced, not run.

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

# within VALUE LIMIT: "ok" when VALUE <= LIMIT, else "OVER".
within() {
  awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l) ? "ok" : "OVER" }'
}

# field NAME: the value of NAME= in each line of stdin.
field() {
  grep -o "\b$1=[^ ]*" | cut -d= -f2
}

# medians KEY...: " KEY=MEDIAN" for each KEY, the median of its values in
# the lines on stdin.
medians() {
  local lines key
  lines=$(cat)
  for key in "$@"; do
    echo -n " $key=$(field "$key" <<<"$lines" | median)"
  done
}

# machine NOTE: the line that opens every report, with the load the figures
# were taken under and NOTE (how many runs).
machine() {
  echo "machine: $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg); $1"
}

# use_processors: when PROCESSORS is set, every program started from here on
# sees that many processors (build/many-processors.so), as on a machine that
# has them. Affinity alone (taskset) does not do it: OpenCV counts the
# machine's processors, not those the process may run on.
use_processors() {
  if [ -n "${PROCESSORS:-}" ]; then
    export LD_PRELOAD=$PWD/build/many-processors.so VELBO_BENCH_PROCESSORS=$PROCESSORS
  fi
}

# ---------------------------------------------------------------- clips

clips=bench/clips

# make_clip NAME FFMPEG-ARGUMENTS...: makes bench/clips/NAME with ffmpeg,
# unless it is there already (clips are git-ignored and kept between runs).
make_clip() {
  local path=$clips/$1
  shift
  if [ ! -s "$path" ]; then
    echo "making $path..." >&2
    mkdir -p "$clips"
    local part="$clips/part.${path##*.}"
    ffmpeg -nostdin -v error -y "$@" "$part"
    mv "$part" "$path"
  fi
}

# ---------------------------------------------------------------- X server

# The virtual screen of every benchmark on X.
x_screen="-screen 0 1920x1080x24 -nolisten tcp"

# run_bench BENCH PLATFORM CLIP [ARGS...]: one run of the velbo-bench program
# BENCH, under an X server of its own when PLATFORM is "xvfb", otherwise on
# that Qt platform.
run_bench() {
  local bench="$1" platform="$2"
  shift 2
  if [ "$platform" = xvfb ]; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "$x_screen" "$bench" "$@"
  else
    QT_QPA_PLATFORM="$platform" "$bench" "$@"
  fi
}

# run_velbo PLATFORM CLIP [ARGS...]: one run of this build's velbo-bench.
run_velbo() {
  run_bench build/velbo-bench "$@"
}

# use_scratch: a scratch folder, $work, and a list of background processes,
# $pids, that are ended and removed when the script ends.
use_scratch() {
  work=$(mktemp -d)
  pids=()
  trap end_scratch EXIT
}
end_scratch() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}

# start_x_server: one X server (Xvfb) for the rest of the script; the
# programs run on it on Qt's xcb platform, with an empty home, as on a first
# start. Needs use_scratch.
start_x_server() {
  # shellcheck disable=SC2086 # the screen's options, one word each
  Xvfb -displayfd 9 $x_screen -noreset 9>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  mkdir -p "$work/home" "$work/runtime"
  chmod 700 "$work/runtime"
  export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
}

# start_window_manager: openbox on that X server, for the rest of the script.
start_window_manager() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
}
