#!/usr/bin/env bash
# The main job on the sample signature: installs what the build needs, builds Carvello (build/),
# starts the program on a private session bus (offscreen, in a fresh temporary home, so it neither
# reads nor changes the settings and address book of the person running it), sends it
# `contactFromFile examples/signature.txt` with auto-save through the command-line client, prints
# the saved vCard and the archive line, and stops the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target carvello

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/Velmora"
# The archive is switched on for this run: one growing file in the home's "archive" folder.
cat > "$home/.config/Velmora/com.velmora.carvello.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>archiveEngaged</key><true/>
<key>archiveFolder</key><string>$home/archive</string>
<key>archiveFormat</key><integer>0</integer>
<key>archiveFileName</key><string>contacts.txt</string>
</dict></plist>
PLIST

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_DATA_HOME="$home/.local/share" \
  XDG_CONFIG_HOME="$home/.config" XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" \
  LANG=C.UTF-8 LC_ALL=C.UTF-8 CARVELLO_HOME="$home" dbus-run-session -- bash -c '
    set -euo pipefail
    build/app/carvello contactFromFile examples/signature.txt --auto-save
    echo "== The saved card"
    cat "$CARVELLO_HOME"/.local/share/Carvello/AddressBook/*.vcf
    echo "== The archive line"
    tr "\r" "\n" < "$CARVELLO_HOME/archive/contacts.txt" | tail -n 1 | tr "\t" "|"
    echo
    build/app/carvello stopCarvello
    sleep 2'
