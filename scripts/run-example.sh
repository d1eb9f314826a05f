#!/usr/bin/env bash
# The main job on the sample signature: installs what the build needs, builds Carvello (build/)
# and runs carvello-extract on examples/signature.txt. The run gets a fresh temporary home, so it
# neither reads nor changes the settings and store of the person running it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target carvello-extract

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
  build/tools/carvello-extract/carvello-extract examples/signature.txt
