#!/usr/bin/env bash
# Installs the build into a temporary prefix, hides the source folder's resources and runs the
# installed carvello-extract on a signature in a fresh home: it must find its resources under the
# prefix's share/carvello and read the signature's name.
# Usage: installed-extract.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/fresh-prefix.sh"

test -f "$prefix/share/carvello/TextFiles/Countries.txt"
hide_resources

printf 'Jane Roe\nChief Engineer\nExample Widgets Inc.\n12 Main Street\nSpringfield, IL 62701\n(217) 555-0142\njane.roe@example.com\n' \
  >"$work/signature.txt"
output=$(in_fresh_home QT_QPA_PLATFORM=offscreen timeout 120 "$prefix/bin/carvello-extract" --verbose "$work/signature.txt" 2>&1) || {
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
echo "installed carvello-extract ran from $prefix"
