#!/usr/bin/env bash
# Installs the build into a temporary prefix, hides the source folder's resources and runs the
# installed carvello-extract on a signature in a fresh home: it must find its resources under the
# prefix's share/carvello and read the signature's name.
# Usage: installed-extract.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
hidden="$source/resources.hidden-by-install-test"
restore() {
  if [ -d "$hidden" ]; then
    mv "$hidden" "$source/resources"
  fi
  rm -rf "$work"
}
# The run is bounded well inside the test's own time limit, so the folder is always put back.
trap restore EXIT

timeout 120 cmake --install "$build" --prefix "$work/prefix" >/dev/null
test -f "$work/prefix/share/carvello/TextFiles/Countries.txt"
mv "$source/resources" "$hidden"

printf 'Jane Roe\nChief Engineer\nExample Widgets Inc.\n12 Main Street\nSpringfield, IL 62701\n(217) 555-0142\njane.roe@example.com\n' \
  >"$work/signature.txt"
home="$work/home"
mkdir -p "$home"
output=$(env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  timeout 120 "$work/prefix/bin/carvello-extract" --verbose "$work/signature.txt" 2>&1) || {
  echo "$output"
  echo "the installed carvello-extract failed"
  exit 1
}
for expected in "Jane" "Roe" "Springfield" "jane.roe@example.com"; do
  if ! grep -qF -- "$expected" <<<"$output"; then
    echo "$output"
    echo "the installed carvello-extract did not find \"$expected\""
    exit 1
  fi
done
echo "installed carvello-extract ran from $work/prefix"
