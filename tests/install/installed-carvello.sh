#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop program's installed files (the
# program, its desktop entry, its icon as SVG and PNG sizes); then hides the source folder's
# resources and starts the installed carvello on a private session bus in a fresh home, without a
# display: it must take its resources from the prefix (the sample scripts land in the support
# folder), own its bus name, and quit on SIGTERM with the settings written.
# Usage: installed-carvello.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/fresh-prefix.sh"

for file in bin/carvello share/applications/com.velmora.carvello.desktop \
  share/icons/hicolor/scalable/apps/com.velmora.carvello.svg share/carvello/CarvelloDefaults.plist; do
  test -f "$prefix/$file" || { echo "not installed: $file"; exit 1; }
done
for size in 16 22 24 32 48 64 128 256; do
  test -f "$prefix/share/icons/hicolor/${size}x${size}/apps/com.velmora.carvello.png" || {
    echo "no ${size}x${size} icon"
    exit 1
  }
done
grep -q '^Exec=carvello' "$prefix/share/applications/com.velmora.carvello.desktop"
hide_resources

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
"$CARVELLO" &
pid=$!
for _ in $(seq 1 300); do
  if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner com.velmora.carvello 2>/dev/null | grep -q true; then
    break
  fi
  sleep 0.1
done
gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.NameHasOwner com.velmora.carvello | grep -q true || {
  echo "the installed carvello did not take its bus name"
  kill "$pid"
  exit 1
}
kill -TERM "$pid"
wait "$pid"
SESSION
in_fresh_home CARVELLO="$prefix/bin/carvello" timeout 120 \
  dbus-run-session -- bash "$work/session.sh" || {
  cat "$home/.local/state/Velmora/com.velmora.carvello.log" 2>/dev/null || true
  echo "the installed carvello failed"
  exit 1
}
test -x "$home/.local/share/Carvello/scripts/postProcess/Log.applescript" || {
  echo "the installed carvello did not find its resources under the prefix"
  exit 1
}
test -f "$home/.config/Velmora/com.velmora.carvello.plist" || { echo "no settings written at quit"; exit 1; }
echo "installed carvello ran from $prefix"
