#!/usr/bin/env bash
# Times zrl2volt against a plain copy of the same recording with the same
# 32 KiB writes (dd bs=32k), on recordings of 64 MiB and 1 GiB, then runs the
# driver's microbenchmarks.
#   bash bench/run.sh           the full table, a few minutes
#   bash bench/run.sh --quick   small recordings, one round: that it all still runs
# Each round runs the tool, dd, and dd with its writes after a header like
# the tool's. ROUNDS=N sets the rounds per 1 GiB recording (default 7; the
# 64 MiB ones get twice as many and one more), JOBS=N the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

quick=0
[ "${1:-}" = "--quick" ] && quick=1
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
need_packages "${NATIVE_PACKAGES[@]}"

build=build/bench
echo "== release build in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZRL2VOLT_WERROR=ON \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target zrl2volt qv918e zrlgen timed_run driver_benchmarks \
    >/dev/null

tool="$PWD/$build/src/zrl2volt"
zrlgen="$PWD/$build/tools/zrlgen"
timed_run="$PWD/$build/bench/timed_run"
runs="$PWD/$build/runs"
mkdir -p "$runs"
trap 'rm -f "$runs"/*.zrl "$runs"/*.out' EXIT

driver="$PWD/$build/drivers/qv918e/QV918E.so"
printf 'Windows Registry Editor Version 5.00\r\n\r\n%s\r\n"path"="%s"\r\n' \
    '[HKEY_LOCAL_MACHINE\SOFTWARE\Tarvenic\Drivers\1.0\QV918E]' "$driver" >"$runs/registry.reg"
export ZRL2VOLT_REGISTRY="$runs/registry.reg"

if [ "$quick" = 1 ]; then
    sizes=(1 16)  # MiB
    rounds=1
else
    sizes=(64 1024)
    rounds=${ROUNDS:-7}
fi

# A recording of about SIZE MiB (header aside): a linear one full to its last
# sector, or a ring overwritten three and a half times, its newest sector
# half full, so that the oldest data begins in the middle of the file.
generate() {
    local mode=$1 sector=$2 mib=$3 file=$4
    local sectors=$((mib * 1048576 / sector)) values=$(((sector - 16) / 4))
    local capacity=$((sectors * values))
    if [ "$mode" = linear ]; then
        "$zrlgen" --mode linear --sector-size "$sector" --sectors "$sectors" \
            --samples "$capacity" "$file" >/dev/null
    else
        "$zrlgen" --mode ring --sector-size "$sector" --sectors "$sectors" \
            --overwritten $((capacity * 3 + capacity / 2 + values / 2)) "$file" >/dev/null
    fi
}

# Each timing starts with no output file and nothing left to write back, so
# that one run's write-back does not land in the next one's time.
timed() {
    local log=$1
    shift
    rm -f "$runs/copy.out"
    sync -f "$runs"
    "$timed_run" "$log" "$@"
}

run_tool() {
    local recording=$1 line
    line=$(cd "$runs" && timed "$runs/tool.log" "$tool" "$recording" copy.out)
    grep -q "ZRL file save OK!" "$runs/tool.log" || {
        echo "zrl2volt failed on $recording:" >&2
        tr '\r' '\n' <"$runs/tool.log" | tail -5 >&2
        exit 1
    }
    echo "$line"
}

run_dd() {
    timed "$runs/dd.log" dd if="$1" of="$runs/copy.out" bs=32k
}

# The same copy with its writes where the tool's go, after its 116-byte
# header: where the file system caches a file in larger pieces for aligned
# writes, the offset alone costs time.
run_dd_after_header() {
    timed "$runs/dd.log" dd if="$1" of="$runs/copy.out" bs=32k seek=116 oflag=seek_bytes
}

# One line per round: case, size in MiB, tool seconds, tool peak KiB, dd
# seconds, seconds of dd after a header.
results="$runs/results.txt"
: >"$results"
measure() {
    local label=$1 mode=$2 sector=$3
    for mib in "${sizes[@]}"; do
        local recording="$runs/$mode-$sector-$mib.zrl"
        generate "$mode" "$sector" "$mib" "$recording"
        local n=$rounds
        # A small run's time is a few hundredths of a second, where the
        # machine's own jitter weighs most, and the 1 GiB run is measured
        # against it: more rounds steady its median, at little cost.
        [ "$quick" = 1 ] || [ "$mib" -ge 1024 ] || n=$((rounds * 2 + 1))
        echo "== $label, $mib MiB: warm-up, then $n rounds"
        run_tool "$recording" >/dev/null
        run_dd "$recording" >/dev/null
        run_dd_after_header "$recording" >/dev/null
        for ((round = 0; round < n; ++round)); do
            local tool_run dd_run offset_run
            tool_run=$(run_tool "$recording")
            dd_run=$(run_dd "$recording")
            offset_run=$(run_dd_after_header "$recording")
            echo "$label|$mib|${tool_run% *}|${tool_run#* }|${dd_run% *}|${offset_run% *}" \
                >>"$results"
        done
        rm -f "$recording" "$runs/copy.out"
    done
}

measure "linear, 512 B sectors" linear 512
measure "linear, 64 KiB sectors" linear 65536
measure "ring, 512 B sectors" ring 512
measure "ring, 64 KiB sectors" ring 65536

echo
echo "== zrl2volt against dd bs=32k and dd after a header: median wall times, the tool's"
echo "   time over each dd's in the same round (median, min, max), the tool's peak RSS"
awk -F"|" -v goals=$((1 - quick)) -f bench/table.awk "$results"

echo
echo "== driver microbenchmarks"
min_time=0.5
[ "$quick" = 1 ] && min_time=0.01
TMPDIR="$runs" "$build/bench/driver_benchmarks" --benchmark_min_time="$min_time"
