#!/usr/bin/env bash
# Start-up time and peak memory of the workbench against a bare Qt window, same machine, same run.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]. Needs a build with benchmarks (the default).
set -euo pipefail
build_dir=${1:-build}
runs=${2:-15}
home=$(mktemp -d)
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$home" "$runtime"' EXIT
export HOME=$home XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

measure() { # prints "seconds kilobytes" for one run
  /usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -n 1
}

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

workbench_times=() bare_times=() workbench_memory=() bare_memory=()
measure "$build_dir/bench/bench_startup_workbench" >/dev/null # warm the caches once
measure "$build_dir/bench/bench_startup_bare_window" >/dev/null
for _ in $(seq "$runs"); do
  read -r seconds kilobytes < <(measure "$build_dir/bench/bench_startup_workbench")
  workbench_times+=("$seconds") workbench_memory+=("$kilobytes")
  read -r seconds kilobytes < <(measure "$build_dir/bench/bench_startup_bare_window")
  bare_times+=("$seconds") bare_memory+=("$kilobytes")
done

wt=$(printf '%s\n' "${workbench_times[@]}" | median)
bt=$(printf '%s\n' "${bare_times[@]}" | median)
wm=$(printf '%s\n' "${workbench_memory[@]}" | median)
bm=$(printf '%s\n' "${bare_memory[@]}" | median)
echo "runs: $runs, platform: $QT_QPA_PLATFORM"
echo "start-up to idle window, median seconds: workbench $wt, bare window $bt, ratio $(awk -v a="$wt" -v b="$bt" 'BEGIN { printf "%.2f", a / b }')"
echo "peak memory after start-up, median KiB: workbench $wm, bare window $bm"
