# Sourced by the install tests with BUILD_DIR SOURCE_DIR: installs the build into a temporary
# prefix and gives a fresh home. hide_resources moves the source folder's resources aside, so
# that the installed programs must find their own; they are put back however the test ends.
build=$1
source=$2
work=$(mktemp -d)
prefix="$work/prefix"
home="$work/home"
hidden="$source/resources.hidden-by-install-test"
restore() {
  if [ -d "$hidden" ]; then
    mv "$hidden" "$source/resources"
  fi
  rm -rf "$work"
}
# Every run is bounded well inside the test's own time limit, so the folder is always put back.
trap restore EXIT

timeout 120 cmake --install "$build" --prefix "$prefix" >/dev/null
mkdir -p "$home"

hide_resources() {
  mv "$source/resources" "$hidden"
}

# Runs the command in the fresh home with nothing of the caller's environment but PATH; further
# NAME=VALUE words before the command are added to it.
in_fresh_home() {
  env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    ASAN_OPTIONS=detect_leaks=0 "$@"
}
