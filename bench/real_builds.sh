#!/usr/bin/env bash
# The built-in examples built by the real PyInstaller (the offline toolchain's wheels that
# scripts/bootstrap unpacked into the build folder), one-folder and one-file, as Build Program runs
# it: wall time and size of each result, its start-up time and largest packages as the workbench tells
# them, then Check Built Program's own cost on the CSV example, with and without the crash report step.
# Usage: bench/real_builds.sh [-b BUILD_DIR]
set -euo pipefail
build_dir=build
while getopts b: option; do
  case $option in
  b) build_dir=$OPTARG ;;
  *) exit 2 ;;
  esac
done
wheels=$build_dir/package-index
overhead=$build_dir/bench/bench_check_overhead
[[ -d $wheels ]] || { echo "missing $wheels: run scripts/bootstrap with the toolchain beside the project" >&2; exit 1; }
[[ -x $overhead ]] || { echo "missing $overhead: build the benchmarks first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 -m venv --system-site-packages "$work/env"
"$work/env/bin/python" -m pip install --quiet --no-index --find-links "$wheels" pyinstaller

overhead=$(realpath "$overhead")
for example in "$(dirname "$0")"/../resources/examples/*.py; do
  name=$(basename "$example" .py)
  for mode in onedir onefile; do
    out=$work/$name-$mode
    hook=$("$overhead" --hook "$name" "$out")
    start=$(date +%s.%N)
    "$work/env/bin/python" -m PyInstaller --$mode --noconfirm --clean --name "$name" --distpath "$out/dist" \
      --workpath "$out/build" --specpath "$out/spec" --log-level WARN --runtime-hook "$hook" "$example" \
      >/dev/null 2>&1
    end=$(date +%s.%N)
    result=$out/dist/$name
    printf '%-28s %-8s %6.1f s  %5d MB\n' "$name" "$mode" "$(awk "BEGIN { print $end - $start }")" \
      "$(( $(du -sb "$result" | cut -f1) / 1048576 ))"
    exe=$result
    [[ $mode == onedir ]] && exe=$result/$name
    (cd "$work" && "$overhead" --summary "$exe" "$out/build/$name" "$mode" "$name" "$(realpath "$example")")
  done
done
# The CSV example needs no network and writes only into its working folder.
checked=simple_csv_analysis
echo "Check Built Program on $checked with the crash report step (one-folder):"
(cd "$work" && "$overhead" "$work/$checked-onedir/dist/$checked/$checked" "$work/$checked-onedir/dist" "$checked" \
  "$work/$checked-onedir/build/$checked")
# The same program without the step, for its cost.
out=$work/$checked-plain
"$work/env/bin/python" -m PyInstaller --onedir --noconfirm --clean --name "$checked" --distpath "$out/dist" \
  --workpath "$out/build" --specpath "$out/spec" --log-level WARN \
  "$(dirname "$0")/../resources/examples/$checked.py" >/dev/null 2>&1
echo "Check Built Program on $checked without the crash report step (one-folder):"
(cd "$work" && "$overhead" "$out/dist/$checked/$checked" "$out/dist" "$checked" "$out/build/$checked")
