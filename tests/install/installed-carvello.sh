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
# Ready once it answers on its name: the name is taken early in the start, the termination
# signal's handler only later, and a loaded machine may take a while in between.
answers() {
  gdbus call --session --timeout 10 --dest com.velmora.carvello --object-path /com/velmora/carvello \
    --method com.velmora.carvello.handleCommandLine "@as []" "@a{sv} {}" >/dev/null 2>&1
}
deadline=$((SECONDS + 90))
until answers; do
  if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "the installed carvello did not answer on its bus name"
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  sleep 0.2
done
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
