#!/usr/bin/env bash
# Installs what the build needs, builds Carvello and runs its tests twice: once as shipped, once
# under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), then fuzzes the analysis for
# a minute in that build, starting from the end-to-end signatures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCARVELLO_SANITIZE=ON -DCARVELLO_BENCHMARKS=OFF -DCARVELLO_FUZZ=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# A crash, a sanitizer report or an input that runs past 20 s fails the run; the input is kept in
# build-asan/fuzz-artifacts/ and the fuzzer's output in build-asan/analyze_fuzzer.log.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/data/e2e/*.txt "$corpus"/
mkdir -p build-asan/fuzz-artifacts
echo "Fuzzing analyze_fuzzer for 60 s"
if ! ASAN_OPTIONS=detect_leaks=0 build-asan/fuzz/analyze_fuzzer -max_total_time=60 -max_len=2048 -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=build-asan/fuzz-artifacts/ "$corpus" \
    >build-asan/analyze_fuzzer.log 2>&1; then
  tail -n 80 build-asan/analyze_fuzzer.log
  echo "analyze_fuzzer found a fault; the input is in build-asan/fuzz-artifacts/"
  exit 1
fi
grep -E '^stat::number_of_executed_units' build-asan/analyze_fuzzer.log || true
