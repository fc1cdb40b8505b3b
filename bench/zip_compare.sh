#!/usr/bin/env bash
# Zip It Up!'s writer against `zip -9 -r` and Python's zipfile (ZIP_DEFLATED, level 9) on one folder:
# median wall time of each and the archive sizes, with ours against each: size ratio and speed-up (their
# time over ours). Without a folder, a one-folder-build-like tree of about 150 MB is made from the
# system's Python library and shared libraries. -w sets our compressing threads (default: one per core).
# Usage: bench/zip_compare.sh [-b BUILD_DIR] [-r RUNS] [-s MEGABYTES] [-w WORKERS] [FOLDER]
set -euo pipefail
build_dir=build runs=5 megabytes=150 workers=0
while getopts b:r:s:w: option; do
  case $option in
  b) build_dir=$OPTARG ;;
  r) runs=$OPTARG ;;
  s) megabytes=$OPTARG ;;
  w) workers=$OPTARG ;;
  *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

writer=$build_dir/bench/bench_zip_portable
[[ -x $writer ]] || { echo "missing $writer: build the benchmarks first" >&2; exit 1; }
python=/usr/bin/python3
for tool in zip unzip "$python"; do
  command -v "$tool" >/dev/null || { echo "missing $tool (Debian package: ${tool##*/})" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ $# -gt 0 ]]; then
  folder=$(realpath "$1")
else
  # The shape PyInstaller gives a one-folder build: the program, then its support files in _internal.
  folder="$work/tree/Bench App"
  mkdir -p "$folder/_internal"
  cp -L /usr/bin/python3.11 "$folder/Bench App"
  cp -rL /usr/lib/python3.11 "$folder/_internal/python3.11"
  limit=$((megabytes * 1000 * 1000))
  total=$(du -sb "$folder" | cut -f1)
  while IFS= read -r library; do
    size=$(stat -c %s "$library")
    ((total + size <= limit)) || continue
    cp "$library" "$folder/_internal/"
    total=$((total + size))
  done < <(find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' | LC_ALL=C sort)
fi
parent=$(dirname "$folder")
base=$(basename "$folder")

now() { date +%s.%N; }
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

run_ours() { TESSELLAR_ZIP_WORKERS=$workers "$writer" "$folder" "$work/ours.zip" >/dev/null; }
run_zip() { (cd "$parent" && rm -f "$work/zip.zip" && zip -9 -r -q "$work/zip.zip" "$base"); }
run_python() {
  rm -f "$work/python.zip"
  "$python" - "$folder" "$work/python.zip" <<'PY'
import os, sys, zipfile
folder, target = sys.argv[1], sys.argv[2]
parent = os.path.dirname(folder)
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            archive.write(path, os.path.relpath(path, parent))
PY
}

declare -A times
tools=(ours zip python)
cat "$folder"/* "$folder"/*/* >/dev/null 2>&1 || true # warm the page cache once
for _ in $(seq "$runs"); do
  for tool in "${tools[@]}"; do
    start=$(now)
    "run_$tool"
    times[$tool]+="$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }') "
  done
done

unzip -tq "$work/ours.zip" >/dev/null || { echo "unzip -t rejects our archive" >&2; exit 1; }
files=$(find "$folder" -type f | wc -l)
echo "folder: $folder ($(du -sb "$folder" | cut -f1) bytes in $files files), runs: $runs, workers: $workers"
printf '%-8s %12s %14s %14s %14s\n' tool "median s" "archive bytes" "ours/it size" "speed-up"
ours_time=$(tr ' ' '\n' <<<"${times[ours]}" | grep . | median)
ours_size=$(stat -c %s "$work/ours.zip")
for tool in "${tools[@]}"; do
  t=$(tr ' ' '\n' <<<"${times[$tool]}" | grep . | median)
  s=$(stat -c %s "$work/$tool.zip")
  printf '%-8s %12s %14s %14s %14s\n' "$tool" "$t" "$s" \
    "$(awk -v a="$ours_size" -v b="$s" 'BEGIN { printf "%.4f", a / b }')" \
    "$(awk -v a="$ours_time" -v b="$t" 'BEGIN { printf "%.2f", b / a }')"
done
echo "all times: ours [${times[ours]% }], zip [${times[zip]% }], python [${times[python]% }]"
