#!/bin/sh
# wine_runner_test.sh RUNNER RETRY_LOG: the Windows tests' Wine runner, run
# against a stand-in for Wine, starts a program again only when Wine refused
# to start it, and otherwise passes on the program's status and output.
set -u
runner=$1
retry_log=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
refused='wine: a wine server seems to be running, but I cannot connect to it.'

# The stand-in notes each start's arguments in calls and takes the first
# line of its plan for it:
#   refuse STATUS  prints Wine's refusal and ends with STATUS
#   run STATUS     prints a line on each output and ends with STATUS
#   silent STATUS  prints nothing and ends with STATUS
cat >"$dir/wine" <<EOF
#!/bin/sh
echo "\$*" >>"$dir/calls"
step=\$(head -n 1 "$dir/plan")
sed -i 1d "$dir/plan"
case \$step in
refuse*)
  echo "$refused" >&2
  echo "   You probably need to kill that process (it might be pid 4242)." >&2 ;;
run*)
  echo "out: \$*"
  echo "err: \$*" >&2 ;;
esac
exit \${step#* }
EOF
# The server's stand-in: with SERVER=running, one is running already
# (wineserver -p3 fails); with SERVER=stopped, it starts one.
cat >"$dir/wineserver" <<EOF
#!/bin/sh
[ "\$SERVER" = stopped ]
EOF
chmod +x "$dir/wine" "$dir/wineserver"

failures=0
# check NAME SERVER PLAN STATUS RETRIES RAN: runs a program by the runner
# against PLAN (steps separated by ";") with the server SERVER (running or
# stopped); expects STATUS, RETRIES lines in the retry log, and, if the
# program ran (RAN is yes), its one line on standard output and its line
# among standard error's; else nothing on standard output, and, for a
# program that ran silent (RAN is silent) and failed, the runner's line
# with its status. A runner that starts the server boots it and makes the
# desktop first, in silence.
check() {
  name=$1 server=$2 status=$4 retries=$5 ran=$6
  echo "$3" | tr ';' '\n' >"$dir/plan"
  rm -f "$retry_log" "$dir/calls"
  PATH="$dir:$PATH" SERVER=$server "$runner" prog.exe --gtest_list_tests "two words" >"$dir/out" 2>"$dir/err"
  got=$?
  got_retries=0
  [ ! -f "$retry_log" ] || got_retries=$(wc -l <"$retry_log")
  problem=
  [ "$got" -eq "$status" ] || problem="$problem status $got, not $status;"
  [ "$got_retries" -eq "$retries" ] || problem="$problem $got_retries retries, not $retries;"
  expected_out=
  [ "$ran" != yes ] || expected_out='out: prog.exe --gtest_list_tests two words'
  [ "$(cat "$dir/out")" = "$expected_out" ] || problem="$problem standard output [$(cat "$dir/out")];"
  if [ "$ran" = yes ] && ! grep -qx 'err: prog.exe --gtest_list_tests two words' "$dir/err"; then
    problem="$problem the program's standard error is missing;"
  fi
  if [ "$ran" = silent ]; then
    expected_err=
    [ "$status" -eq 0 ] || expected_err="wine_runner: prog.exe ended with status $status and nothing on standard error"
    [ "$(cat "$dir/err")" = "$expected_err" ] || problem="$problem standard error [$(cat "$dir/err")];"
  fi
  if [ "$server" = stopped ]; then
    first_calls=$(head -n 2 "$dir/calls" 2>/dev/null | paste -sd';' -)
    [ "$first_calls" = 'wineboot;rundll32 user32.dll,GetDesktopWindow' ] ||
      problem="$problem started [$first_calls] before the program;"
    ! grep -q 'wineboot\|rundll32' "$dir/out" "$dir/err" || problem="$problem the boot's output came through;"
  fi
  if [ -n "$problem" ]; then
    echo "FAILED $name:$problem"
    sed 's/^/  stderr: /' "$dir/err"
    failures=$((failures + 1))
  else
    echo "ok     $name"
  fi
}

# name                                     server  plan                                 status retries ran
check runs_once                            running 'run 0'                              0 0 yes
check passes_the_status_on                 running 'run 3'                              3 0 yes
check a_failure_is_the_programs_own        running 'run 1;run 0'                        1 0 yes
check refused_then_runs                    running 'refuse 1;run 0'                     0 1 yes
check refused_then_fails                   running 'refuse 1;run 1;run 0'               1 1 yes
check refused_twice_then_runs              running 'refuse 1;refuse 1;run 0'            0 2 yes
check gives_up_after_three_refusals        running 'refuse 1;refuse 1;refuse 1;run 0'   1 2 no
check refusal_line_with_another_status     running 'refuse 2;run 0'                     2 0 no
check boots_and_makes_the_desktop_first    stopped 'run 0;run 0;run 0'                  0 0 yes
check a_failed_desktop_is_not_the_programs stopped 'run 0;run 1;run 0'                  0 0 yes
check silent_failure_leaves_its_status     running 'silent 5'                           5 0 silent
check silent_success_adds_nothing          running 'silent 0'                           0 0 silent
exit $((failures > 0))
