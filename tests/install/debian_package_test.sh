#!/usr/bin/env bash
# Makes the Debian package from the build folder into a fresh folder and checks its name, its control
# fields, that it carries the workbench, its desktop entry, icon, manual page, changelog and copyright
# file under /usr, and, where lintian is installed, that lintian finds no error in it. cpack first
# brings the build up to date, so on a finished build it only packs.
# Arguments: cpack, the build folder, the project's version.
set -euo pipefail
cpack=$1 build_dir=$2 version=$3
skipped=77

command -v dpkg-deb >/dev/null && [ -x "$cpack" ] || { echo "cpack or dpkg-deb is missing"; exit $skipped; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$out" && "$cpack" --config "$build_dir/CPackConfig.cmake" -G DEB -B "$out" >cpack.log) ||
  { cat "$out/cpack.log"; exit 1; }

arch=$(dpkg --print-architecture)
deb=$out/tessellar_${version}_${arch}.deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb") among: $(ls "$out")" >&2; exit 1; }

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

field() { dpkg-deb --field "$deb" "$1"; }
while read -r name expected; do
  [ "$(field "$name")" = "$expected" ] || fail "$name is [$(field "$name")], expected [$expected]"
done <<TABLE
Package tessellar
Version $version
Architecture $arch
Section devel
TABLE
# The maintainer is the build's setting, "Name <address>".
maintainer=$(sed -n 's/^TESSELLAR_PACKAGE_MAINTAINER:STRING=//p' "$build_dir/CMakeCache.txt")
[ -n "$maintainer" ] && [ "$(field Maintainer)" = "$maintainer" ] ||
  fail "Maintainer is [$(field Maintainer)], the build's setting [$maintainer]"
[ -n "$(field Description)" ] || fail "Description is empty"

# Depends names packages with versions and alternatives; only the names matter here.
depends=" $(field Depends | sed -e 's/([^)]*)//g' -e 's/[,|]/ /g' | tr -s ' ') "
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 qt6-qpa-plugins libpython3.11 \
  libdeflate0 libgumbo1 python3 python3-venv python3-pip; do
  [[ $depends == *" $package "* ]] || fail "Depends lacks $package: [$(field Depends)]"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for path in ./usr/bin/tessellar ./usr/share/applications/tessellar.desktop \
  ./usr/share/icons/hicolor/256x256/apps/tessellar.png ./usr/share/tessellar/Assets/python_snake_256.png \
  ./usr/share/man/man1/tessellar.1.gz ./usr/share/doc/tessellar/changelog.gz ./usr/share/doc/tessellar/copyright; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
outside=$(grep -v '^\./$' <<<"$contents" | grep -v '^\./usr/' || true)
[ -z "$outside" ] || fail "the package puts files outside /usr: $outside"

# The documents as unpacked: the changelog names this version and is signed by the maintainer; the
# copyright file is in Debian's machine-readable form.
unpacked=$out/root
dpkg-deb -x "$deb" "$unpacked"
changelog=$(gzip -dc "$unpacked/usr/share/doc/tessellar/changelog.gz")
[[ $changelog == "tessellar ($version) "* ]] || fail "the changelog does not begin with this version: $changelog"
grep -qF " -- $maintainer  " <<<"$changelog" || fail "the changelog is not signed by [$maintainer]: $changelog"
head -n1 "$unpacked/usr/share/doc/tessellar/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"

# lintian: no errors. Its warnings are printed for the record.
if command -v lintian >/dev/null; then
  findings=$(lintian --tag-display-limit 0 "$deb" 2>/dev/null || true)
  [ -z "$findings" ] || echo "$findings"
  errors=$(grep '^E: ' <<<"$findings" || true)
  [ -z "$errors" ] || fail "lintian finds errors: $errors"
fi

exit "$failed"
