#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the workbench, its assets, desktop entry and
# icon land where a Linux desktop and the assets search look, and that nothing else does.
# Arguments: cmake, the build folder, the source folder.
set -euo pipefail
cmake=$1 build_dir=$2 source_dir=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build_dir" --prefix "$prefix" >/dev/null

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

[ -f "$prefix/bin/tessellar" ] && [ -x "$prefix/bin/tessellar" ] || fail "bin/tessellar is not an executable file"

desktop=$prefix/share/applications/tessellar.desktop
if [ -f "$desktop" ]; then
  grep -qx 'Exec=tessellar %f' "$desktop" || fail "the desktop entry does not start bin/tessellar"
  grep -qx 'Icon=tessellar' "$desktop" || fail "the desktop entry does not name the installed icon"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
  fi
else
  fail "share/applications/tessellar.desktop is missing"
fi

# A PNG's header holds its width and height as big-endian words at bytes 16 and 20.
icon=$prefix/share/icons/hicolor/256x256/apps/tessellar.png
if [ -f "$icon" ]; then
  [ "$(od -An -tx1 -j1 -N3 "$icon" | tr -d ' ')" = 504e47 ] || fail "the icon is not a PNG"
  [ "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' ')" = 0000010000000100 ] || fail "the icon is not 256x256"
else
  fail "share/icons/hicolor/256x256/apps/tessellar.png is missing"
fi

# The assets are the source's images and icon, without the script that draws them.
assets=$prefix/share/tessellar/Assets
expected_assets=$(cd "$source_dir/resources/icons" && ls -1 | grep -v '^draw_icons\.sh$')
installed_assets=$(ls -1 "$assets" 2>/dev/null || true)
[ "$installed_assets" = "$expected_assets" ] ||
  fail "share/tessellar/Assets holds [$(echo $installed_assets)], expected [$(echo $expected_assets)]"

# The manual page reads without a complaint from man.
manual=$prefix/share/man/man1/tessellar.1.gz
if [ -f "$manual" ]; then
  if command -v man >/dev/null; then
    complaints=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 >/dev/null || true)
    [ -z "$complaints" ] || fail "man finds faults in the manual page: $complaints"
  fi
else
  fail "share/man/man1/tessellar.1.gz is missing"
fi

# Every installed file must be one of the workbench's own; tests, fixtures, helper programs and
# libraries must not come along.
while IFS= read -r path; do
  case $path in
    bin/tessellar | share/applications/tessellar.desktop | share/icons/hicolor/*/apps/tessellar.png) ;;
    share/man/man1/tessellar.1.gz | share/doc/tessellar/changelog.gz | share/doc/tessellar/copyright) ;;
    share/tessellar/Assets/*) ;;
    *) fail "installed but not part of the workbench: $path" ;;
  esac
done < <(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)

# The installed binary runs on its own, away from the build folder.
script=$prefix/hello.py
printf 'import sys\nprint("installed", sys.argv[1])\nsys.exit(3)\n' >"$script"
status=0
said=$("$prefix/bin/tessellar" --brelvik-run-script "$script" here) || status=$?
[ "$status" = 3 ] && [ "$said" = "installed here" ] ||
  fail "the installed binary ran a script with status $status and output [$said]"
rm -f "$script"

exit "$failed"
