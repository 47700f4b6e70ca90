#!/usr/bin/env bash
# Builds the libFuzzer target (the data file reader and the note store's import) with clang, the core
# instrumented with AddressSanitizer and UBSan, and runs it for a bounded time over its seed corpus. New
# inputs the fuzzer finds go to build/fuzz/reader-corpus, kept between runs (outside the tree); a crash, a
# hang, a leak or a sanitizer report fails the script and leaves the input that caused it in
# build/fuzz/findings. Replay one with: build/fuzz/fuzz/fuzz_reader build/fuzz/findings/<file>
#   bash scripts/fuzz.sh [seconds, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

bash scripts/setup.sh
cmake --preset fuzz
cmake --build --preset fuzz

mkdir -p build/fuzz/reader-corpus build/fuzz/findings
build/fuzz/fuzz/fuzz_reader -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix=build/fuzz/findings/ build/fuzz/reader-corpus fuzz/corpus/reader
