# shellcheck shell=bash
# The helpers that velbo's scripts share; sourced, not run:
#   . "$(dirname "$0")/lib/common.sh"      (from scripts/windows/: ../lib/)
# Messages, usage and timing, the version, velbo's cache folders outside the
# work tree, the keys that name cached builds, installing missing packages,
# and building a cached folder once (and removing older ones).

# say MESSAGE...: a line of progress, with the time, on standard error:
# standard output stays for what a script hands to its caller.
say() { echo "[$(date '+%H:%M:%S')] $*" >&2; }

# usage: shows the calling script's first comment, which says how to call
# it, and ends the script with status 2.
usage() {
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
}

# minutes SECONDS: the seconds as minutes, with one decimal.
minutes() { awk -v s="$1" 'BEGIN { printf "%.1f", s / 60 }'; }

# minutes_since START: the minutes since START (seconds since the epoch).
minutes_since() { minutes $(($(date +%s) - $1)); }

# velbo_version: the version that CMakeLists.txt's project() sets, read from
# the checkout that holds this file.
velbo_version() {
  sed -n 's/^project(velbo VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../../CMakeLists.txt"
}

# ---------------------------------------------------------------- cache

# velbo's folders outside the work tree, each moved by its own variable.
velbo_cache() { echo "${XDG_CACHE_HOME:-$HOME/.cache}/velbo/$1"; }
opencv_cache() { echo "${VELBO_OPENCV_CACHE:-$(velbo_cache opencv-linux)}"; }
windows_sdk_cache() { echo "${VELBO_WINDOWS_SDK:-$(velbo_cache windows-sdk)}"; }
fuzz_cache() { echo "${VELBO_FUZZ_CACHE:-$(velbo_cache fuzz)}"; }

# key PARTS...: a short hash of the given text and files (a part that names
# a file counts by its content).
key() {
  local part
  for part in "$@"; do
    if [ -f "$part" ]; then
      sha256sum <"$part"
    else
      echo "$part"
    fi
  done | sha256sum | cut -c1-16
}

# ---------------------------------------------------------------- packages

# install_missing [--no-install-recommends] PACKAGE...: installs with
# apt-get those of the Debian packages that are not installed yet; does
# nothing when all are. With --no-install-recommends, without the packages
# they only recommend (apt brings those by default).
install_missing() {
  local missing=() package options=()
  if [ "${1:-}" = --no-install-recommends ]; then
    options+=("$1")
    shift
  fi
  for package in "$@"; do
    # (two architectures of one package give two statuses)
    case $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null) in
    *"install ok installed"*) ;;
    *) missing+=("$package") ;;
    esac
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  # through env: sudo leaves the caller's environment behind
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${options[@]}" "${missing[@]}"
}

# ---------------------------------------------------------------- builds

# run_step LABEL LOG COMMAND...: runs COMMAND with its output in LOG, says
# when it starts, how far a Ninja build in it has come and how long it took;
# on failure shows the end of LOG and ends the script. Call it as a command
# of its own: in a condition, bash would not stop a COMMAND that is a shell
# function at its first failing line.
run_step() {
  local label=$1 log=$2
  shift 2
  local started pid line="" text last=""
  started=$(date +%s)
  mkdir -p "$(dirname "$log")"
  say "$label: started (log: $log)"
  "$@" >"$log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    line=$(grep -o '^\[[0-9]*/[0-9]*\]' "$log" | tail -n 1 | tr -d '[]' || true)
    [ -n "$line" ] || continue
    text="$label: step ${line%/*} of ${line#*/}, $(minutes_since "$started") min"
    if [ -t 2 ]; then
      printf '\r%s ' "$text" >&2
    elif [ "$((${line%/*} * 10 / ${line#*/}))" != "$last" ]; then
      # a line every tenth of the way when standard error is not a terminal
      last=$((${line%/*} * 10 / ${line#*/}))
      echo "$text" >&2
    fi
  done
  if [ -t 2 ] && [ -n "$line" ]; then
    echo >&2
  fi
  if ! wait "$pid"; then
    tail -n 40 "$log" >&2
    say "$label: FAILED after $(minutes_since "$started") min"
    exit 1
  fi
  say "$label: done in $(minutes_since "$started") min"
}

# build_once LABEL PREFIX INPUTS LOG COMMAND...: unless PREFIX holds a
# finished build already, COMMAND builds it (run_step). Either way PREFIX is
# then marked finished, made from INPUTS (what find_build looks for), and
# used now (what remove_old_builds looks at).
build_once() {
  local label=$1 prefix=$2 inputs=$3 log=$4
  shift 4
  if [ -f "$prefix/.complete" ]; then
    say "$label: up to date ($(basename "$prefix"))"
  else
    run_step "$label" "$log" "$@"
    say "$label: $(du -sh "$prefix" | cut -f1) in $prefix"
  fi
  echo "$inputs" >"$prefix/.inputs"
  touch "$prefix/.complete"
}

# find_build INPUTS FOLDER...: prints the first FOLDER that holds a finished
# build made from INPUTS, and marks it used; fails when none does.
find_build() {
  local inputs=$1 prefix
  shift
  for prefix in "$@"; do
    if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.inputs" 2>/dev/null)" = "$inputs" ]; then
      touch "$prefix/.complete"
      echo "$prefix"
      return 0
    fi
  done
  return 1
}

# remove_old_builds DAYS CURRENT FOLDER...: removes every FOLDER but
# CURRENT: at once when DAYS is 0, else when no run has used its finished
# build for DAYS days (another checkout may still use an older one).
remove_old_builds() {
  local days=$1 current=$2 old
  shift 2
  for old in "$@"; do
    if [ ! -d "$old" ] || [ "$old" = "$current" ]; then
      continue
    elif [ "$days" -eq 0 ]; then
      rm -rf "$old"
      say "removed $(basename "$old"), built from other inputs"
    elif [ -n "$(find "$old/.complete" -mtime +"$days" 2>/dev/null)" ]; then
      rm -rf "$old"
      say "removed $(basename "$old"), unused for $days days"
    fi
  done
}

# ---------------------------------------------------------------- OpenCV

# opencv_patches VERSION: the patches of scripts/patches that mend OpenCV
# VERSION's FFmpeg reader (a Debian version such as 4.10.0+dfsg-5, or the
# source's own, 4.10.0), one a line, in the order they apply: those in
# scripts/patches/opencv-MAJOR.MINOR/ where that folder is, the ones beside
# it for OpenCV 4.6. Fails, saying so, for a version with neither.
opencv_patches() {
  local folder series
  folder=$(cd "$(dirname "${BASH_SOURCE[0]}")/../patches" && pwd)
  series=$(sed -E 's/^([0-9]+:)?([0-9]+\.[0-9]+).*/\2/' <<<"$1")
  if [ -d "$folder/opencv-$series" ]; then
    printf '%s\n' "$folder/opencv-$series"/opencv-*.patch
  elif [ "$series" = 4.6 ]; then
    printf '%s\n' "$folder"/opencv-*.patch
  else
    echo "no patches for OpenCV $series in scripts/patches: port those of another version" >&2
    return 1
  fi
}
