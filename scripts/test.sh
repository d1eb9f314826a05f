#!/usr/bin/env bash
# Installs what the build needs, builds Carvello and runs its tests twice: once as shipped, once
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), then runs every fuzz target
# of that build for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
free_disk() { df -h . | tail -n 1 | awk -v when="$1" '{print "Free disk " when ": " $4}'; }
free_disk "at the start"
trap 'free_disk "when it failed"' ERR

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCARVELLO_LINE_TABLES=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCARVELLO_SANITIZE=ON -DCARVELLO_BENCHMARKS=OFF -DCARVELLO_FUZZ=ON -DCARVELLO_LINE_TABLES=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Each fuzz target runs for a bounded time from its seeds (fuzz/seeds/<name>, the end-to-end
# signatures for the analysis). A crash, a sanitizer report or an input that runs past 20 s fails
# the run; the input is kept in build-asan/fuzz-artifacts/<name>/ and the fuzzer's output in
# build-asan/fuzz-logs/<name>.log.
fuzz_seconds=${CARVELLO_FUZZ_SECONDS:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-asan/fuzz-artifacts build-asan/fuzz-logs
failed=0
for program in build-asan/fuzz/*_fuzzer; do
  name=$(basename "$program" _fuzzer)
  corpus="$work/$name"
  mkdir -p "$corpus" "build-asan/fuzz-artifacts/$name"
  if [ "$name" = analyze ]; then cp tests/data/e2e/*.txt "$corpus"/; else cp fuzz/seeds/"$name"/* "$corpus"/; fi
  log="build-asan/fuzz-logs/$name.log"
  echo "Fuzzing $name for $fuzz_seconds s"
  if ! ASAN_OPTIONS=detect_leaks=0 "$program" -max_total_time="$fuzz_seconds" -max_len=16384 -len_control=20 \
      -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-asan/fuzz-artifacts/$name/" \
      "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$name found a fault; the input is in build-asan/fuzz-artifacts/$name/"
    failed=1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$log" || true
done
exit "$failed"
