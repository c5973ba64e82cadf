#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60),
# starting from its seed corpus. Any crash, leak, hang or sanitizer report
# fails the run and leaves the input that caused it in build/fuzz/findings.
#   bash fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
need_packages "${FUZZ_PACKAGES[@]}"

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(registry_file driver conversion)
jobs=$(nproc 2>/dev/null || echo 2)
build=build/fuzz  # the fuzz preset's

cmake --preset fuzz >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/%/_fuzzer}"

mkdir -p "$build/findings"
for target in "${targets[@]}"; do
    # The corpus grows here; the seeds in the repository stay as they are.
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    echo "== fuzzing $target for $seconds s"
    # Standard output is closed: the conversion prints its progress there.
    "$build/fuzz/${target}_fuzzer" "$corpus" "fuzz/corpus/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        2>"$build/$target.log" || {
        tail -n 60 "$build/$target.log"
        echo "fuzz: $target found a fault; the input is in $build/findings" >&2
        exit 1
    }
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/$target.log" || true
done
echo "fuzz: no findings"
