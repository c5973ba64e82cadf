#!/usr/bin/env bash
# Times zrl2volt against a plain copy of the same recording (dd bs=32k), on
# recordings of 64 MiB and 1 GiB, warm in the page cache and cold, and once
# with a registry file of 100 MiB; times each export against the conversion
# of the same recording, and 16 recordings converted at once against single
# runs one after the other; then runs the driver's microbenchmarks.
#   bash bench/run.sh           the full table with its goals, a few minutes
#   bash bench/run.sh --quick   small recordings, one round: that it all still runs
# Each round runs what the case measures (a conversion, a verification of
# one, an export, or a plain read of the recording), dd, and dd with its
# writes after a header like the tool's. The batch cases ("batch") have
# rounds and a table of their own.
# ROUNDS=N sets the rounds per 1 GiB recording (default 7; the 64 MiB ones
# get twice as many and one more), JOBS=N the build's jobs, CASES=REGEX the
# cases run (those whose name matches; default all).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
# What the benchmark needs beyond the build: pandas, for what an analyst
# does instead of the CSV export. Not the tool's nor its tests'.
BENCH_PACKAGES=(python3-pandas util-linux)

quick=0
[ "${1:-}" = "--quick" ] && quick=1
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
need_packages "${NATIVE_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

build=build/bench  # the bench preset's
echo "== release build in $build"
cmake --preset bench >/dev/null
cmake --build "$build" -j "$jobs" --target zrl2volt qv918e zrlgen timed_run driver_benchmarks \
    >/dev/null

tool="$PWD/$build/src/zrl2volt"
zrlgen="$PWD/$build/tools/zrlgen"
timed_run="$PWD/$build/bench/timed_run"
runs="$PWD/$build/runs"
mkdir -p "$runs"
trap 'rm -rf "$runs"/*.zrl "$runs"/*.out "$runs"/*.reg "$runs"/*.volt "$runs/batch"' EXIT

# Written by the build, naming its driver.
export ZRL2VOLT_REGISTRY="$PWD/$build/drivers/qv918e/registry.reg"

if [ "$quick" = 1 ]; then
    small=1 large=16 registry_mib=1  # MiB
    rounds=1
else
    small=64 large=1024 registry_mib=100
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

# A registry export of about MIB MiB: the build's, with other keys before
# its QV918E key, as in an export of a whole machine.
generate_registry() {
    local mib=$1 file=$2
    {
        head -n 2 "$ZRL2VOLT_REGISTRY"
        awk -v bytes=$((mib * 1048576)) 'BEGIN {
            for (key = 0; written < bytes; ++key) {
                line = sprintf("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\Key%07d]\r\n" \
                    "\"name\"=\"value of key %d\"\r\n\"size\"=dword:%08x\r\n\r\n", key, key, key)
                printf "%s", line
                written += length(line)
            }
        }'
        tail -n +3 "$ZRL2VOLT_REGISTRY"
    } >"$file"
}

# Each timing starts with no output file and nothing left to write back, so
# that one run's write-back does not land in the next one's time; in a cold
# case the recording leaves the page cache too.
timed() {
    local log=$1
    shift
    [ -n "${keep_output:-}" ] || rm -f "$runs/copy.out"
    sync -f "$runs"
    "$timed_run" ${evict:+--evict "$evict"} "$log" "$@"
}

run_convert() {
    local recording=$1 line
    line=$(cd "$runs" && timed "$runs/tool.log" "$tool" "$recording" copy.out)
    grep -q "ZRL file save OK!" "$runs/tool.log" || {
        echo "zrl2volt failed on $recording:" >&2
        tr '\r' '\n' <"$runs/tool.log" | tail -5 >&2
        exit 1
    }
    echo "$line"
}

# Verifies the output that the conversion before it left, as a user checks
# a conversion or a copy of it.
run_verify() {
    local recording=$1 line
    line=$(cd "$runs" && keep_output=1 timed "$runs/tool.log" "$tool" --verify "$recording" copy.out)
    grep -q "^copy.out: matches " "$runs/tool.log" || {
        echo "zrl2volt --verify failed on $recording:" >&2
        tail -5 "$runs/tool.log" >&2
        exit 1
    }
    echo "$line"
}

# An export of the recording (FORMAT: wav, hdf5 or csv) into copy.out.
run_export() {
    local format=$1 recording=$2 line
    line=$(cd "$runs" && timed "$runs/tool.log" "$tool" --to "$format" "$recording" copy.out)
    grep -q "ZRL file save OK!" "$runs/tool.log" || {
        echo "zrl2volt --to $format failed on $recording:" >&2
        tr '\r' '\n' <"$runs/tool.log" | tail -5 >&2
        exit 1
    }
    echo "$line"
}
run_wav() { run_export wav "$1"; }
run_hdf5() { run_export hdf5 "$1"; }
run_csv() { run_export csv "$1"; }

# What an analyst does instead of the CSV export: the numpy reader on the
# recording's conversion (source.volt, written once before the rounds), then
# pandas. Debian's pandas is the system python's, whatever python3 is first
# on the PATH.
run_pandas() {
    local line
    line=$(timed "$runs/tool.log" /usr/bin/python3 bench/pandas_csv.py \
        "$runs/source.volt" "$runs/copy.out") || {
        echo "pandas failed on $1:" >&2
        tail -5 "$runs/tool.log" >&2
        exit 1
    }
    echo "$line"
}

# What reading the recording alone costs, with nothing written: the floor of
# a ring's scan, which reads all of it before the first write.
run_cat() {
    timed /dev/null cat "$1"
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

# One line per round: case, size in MiB, seconds and peak KiB of what the
# case measures, dd seconds, seconds of dd after a header, seconds of the
# conversion that a verification checks (empty in other cases), and the
# case's goals, which bench/table.awk checks on its largest size:
#   ratio=R    median of the measured time over dd's at most R
#   conversion=R  median of the verification's time over its conversion's
#              at most R
#   linear=R   median of the conversion's time over that of the linear
#              recording beside it at most R
#   growth=G   the measured time from the smallest size to the largest at
#              most G times dd's in the same run
#   peak=K     peak RSS at most K KiB
#   spread=K   peak RSS of the sizes within K KiB of each other
results="$runs/results.txt"
: >"$results"
evict=""

# measure LABEL MODE SECTOR_BYTES warm|cold "SIZE_MIB..." "GOAL..." [convert|cat|verify|beside_linear]
# beside_linear: a conversion, each round after the conversion of a linear
# recording of the same sizes, as warm or cold, in the conversion column.
measure() {
    local label=$1 mode=$2 sector=$3 cache=$4 sizes=$5 goals=$6 run=run_${7:-convert} beside=0
    [[ $label =~ ${CASES:-.} ]] || return 0
    if [ "$run" = run_beside_linear ]; then
        beside=1 run=run_convert
    fi
    # What runs before the measured run in each round, its time in the
    # conversion column: the conversion a verification checks or an export
    # is held against, the CSV export that pandas is held against.
    local first=""
    case $run in
        run_verify | run_wav | run_hdf5 | run_csv) first=run_convert ;;
        run_pandas) first=run_csv ;;
    esac
    for mib in $sizes; do
        local recording="$runs/$mode-$sector-$mib.zrl" linear=""
        generate "$mode" "$sector" "$mib" "$recording"
        if [ "$beside" = 1 ]; then
            linear="$runs/linear-$sector-$mib.zrl"
            generate linear "$sector" "$mib" "$linear"
        fi
        local n=$rounds
        # A small run's time is a few hundredths of a second, where the
        # machine's own jitter weighs most, and the 1 GiB run is measured
        # against it: more rounds steady its median, at little cost.
        [ "$quick" = 1 ] || [ "$mib" -ge 1024 ] || n=$((rounds * 2 + 1))
        # One unmeasured round first, cold ones too: the recording was just
        # written, and what the system still does with it would otherwise
        # land on the first runs.
        if [ "$cache" = cold ]; then
            evict=$recording
        fi
        echo "== $label, $mib MiB: $cache, one round unmeasured, then $n rounds"
        if [ "$run" = run_pandas ]; then
            run_convert "$recording" >/dev/null
            mv "$runs/copy.out" "$runs/source.volt"
        fi
        [ -z "$first" ] || "$first" "$recording" >/dev/null
        [ -z "$linear" ] || evict=${evict:+$linear} run_convert "$linear" >/dev/null
        "$run" "$recording" >/dev/null
        run_dd "$recording" >/dev/null
        run_dd_after_header "$recording" >/dev/null
        for ((round = 0; round < n; ++round)); do
            local tool_run dd_run offset_run conversion=""
            if [ -n "$first" ]; then
                conversion=$("$first" "$recording")
                conversion=${conversion% *}
            elif [ -n "$linear" ]; then
                conversion=$(evict=${evict:+$linear} run_convert "$linear")
                conversion=${conversion% *}
            fi
            tool_run=$("$run" "$recording")
            dd_run=$(run_dd "$recording")
            offset_run=$(run_dd_after_header "$recording")
            echo "$label|$mib|${tool_run% *}|${tool_run#* }|${dd_run% *}|${offset_run% *}|$conversion|$goals" \
                >>"$results"
        done
        evict=""
        rm -f "$recording" ${linear:+"$linear"} "$runs/copy.out" "$runs/source.volt"
    done
}

# Each limit allows for what a converter of this format must do beyond dd's
# copy: take the samples out of their sectors, and for a ring read every
# sector's record first (docs/benchmarks.md has the copies that show it).
memory="peak=8192 spread=1024"
measure "linear, 512 B sectors" linear 512 warm "$small $large" "ratio=1.20 growth=1.10 $memory"
measure "linear, 64 KiB sectors" linear 65536 warm "$small $large" "ratio=1.08 growth=1.10 $memory"
measure "ring, 512 B sectors" ring 512 warm "$small $large" "ratio=1.30 growth=1.10 $memory"
measure "ring, 64 KiB sectors" ring 65536 warm "$small $large" "ratio=1.10 growth=1.10 $memory"
measure "linear, 512 B sectors, cold" linear 512 cold "$large" "ratio=1.16 peak=8192"
measure "ring, 512 B sectors, cold" ring 512 cold "$large" "ratio=1.92 peak=8192"
measure "cat of the ring, cold" ring 512 cold "$large" "" cat
# The scan of large sectors reads their records alone: cold, it must cost
# little beside the copy of a linear recording of the same size.
measure "ring, 64 KiB sectors, cold" ring 65536 cold "$large" "linear=1.25 peak=8192" beside_linear
# A verification reads the recording as a conversion does, and the output
# beside it instead of writing one.
measure "verify, linear, 512 B" linear 512 warm "$large" "conversion=1.15 peak=8192" verify
measure "verify, ring, 512 B" ring 512 warm "$large" "conversion=1.15 peak=8192" verify
# Each export reads the recording as a conversion does and writes its own
# layout: WAV the same bytes behind a header of its own, HDF5 the same
# through the library's chunks, CSV about three times the bytes, every value
# formatted. Their memory must not grow with the recording either.
exports="peak=16384 spread=1024"
measure "export to wav" linear 512 warm "$small $large" "conversion=1.10 $exports" wav
measure "export to hdf5" linear 512 warm "$small $large" "conversion=1.35 $exports" hdf5
measure "export to csv" linear 512 warm "$small $large" "conversion=8 $exports" csv
# What an analyst would do instead of the CSV export, beside the tool's.
measure "csv by numpy and pandas" linear 512 warm "$small" "beside" pandas
# The registry file is read for one key: its size must not show in memory.
if [[ "registry file" =~ ${CASES:-.} ]]; then
    generate_registry "$registry_mib" "$runs/big.reg"
fi
ZRL2VOLT_REGISTRY="$runs/big.reg" measure "registry file of $registry_mib MiB" \
    linear 512 warm "$small" "peak=16384"
rm -f "$runs/big.reg"

# Many recordings in one command, against the same recordings converted one
# after the other by single runs, as a shell loop does, in the same rounds,
# on all the cores, on two and on one (taskset, the copies inheriting it). Each round
# runs the sequential loop, then every count of jobs in an order that turns
# by one each round, so that none always follows the loop's write-back. A
# row: case|cores|recordings|s|peak KiB|sequential s|goals; the peak is
# the largest of the command and all its copies (wait4 reports the
# children's largest too), so no less than what any one job took.
batch_results="$runs/batch.txt"
: >"$batch_results"
batch_count=16

run_sequential() {
    local cpus=$1 out="$runs/batch/out"
    rm -rf "$out"
    mkdir -p "$out"
    sync -f "$runs"
    taskset -c "$cpus" "$timed_run" "$runs/tool.log" bash -c \
        'tool=$1 out=$2; shift 2; for f; do b=${f##*/}; "$tool" "$f" "$out/${b%.zrl}.volt.zrl" || exit; done' \
        - "$tool" "$out" "$runs"/batch/*.zrl
}

# run_batch CPUS [--jobs N]
run_batch() {
    local cpus=$1 out="$runs/batch/out"
    shift
    rm -rf "$out"
    sync -f "$runs"
    taskset -c "$cpus" "$timed_run" "$runs/tool.log" "$tool" --into "$out" "$@" "$runs"/batch/*.zrl
    grep -q "^$batch_count of $batch_count recordings saved" "$runs/tool.log" || {
        echo "zrl2volt --into failed:" >&2
        tail -5 "$runs/tool.log" >&2
        exit 1
    }
}

# measure_batches "JOBS..." CPUS...: each CPUS a taskset list. JOBS are the
# counts timed beside the default, whose row checks its goals.
measure_batches() {
    local counts=$1 cpus
    shift
    [[ "batch" =~ ${CASES:-.} ]] || return 0
    mkdir -p "$runs/batch"
    local mib=$small i
    for ((i = 1; i <= batch_count; ++i)); do
        generate linear 512 "$mib" "$runs/batch/$(printf 'r%02d' "$i").zrl"
    done
    local n=$((quick ? 1 : rounds * 2 + 1))
    for cpus in "$@"; do
        local cores
        cores=$(taskset -c "$cpus" nproc)
        local configs=(default)
        local count
        for count in $counts $cores; do
            [[ " ${configs[*]} " =~ " $count " ]] || configs+=("$count")
        done
        echo "== $batch_count recordings of $mib MiB, $cores cores: one round unmeasured, then $n rounds"
        run_sequential "$cpus" >/dev/null
        run_batch "$cpus" >/dev/null
        local round k
        for ((round = 0; round < n; ++round)); do
            local sequential
            sequential=$(run_sequential "$cpus")
            echo "sequential|$cores|$batch_count|${sequential% *}|${sequential#* }|${sequential% *}|" \
                >>"$batch_results"
            for ((k = 0; k < ${#configs[@]}; ++k)); do
                local config=${configs[(k + round) % ${#configs[@]}]} line label goals=""
                if [ "$config" = default ]; then
                    line=$(run_batch "$cpus")
                    # The time goal is the machine's, on all of its cores; on
                    # two, the default need only not lose to one job at a time.
                    label="default" goals="jobs1 peak=8192"
                    [ "$cores" != "$(nproc)" ] || goals="sequential=0.40 $goals"
                else
                    line=$(run_batch "$cpus" --jobs "$config")
                    label="--jobs $config"
                    [ "$config" != "$cores" ] || goals="peak=8192"
                    [ "$config" != 1 ] || goals="peak=8192"
                fi
                echo "$label|$cores|$batch_count|${line% *}|${line#* }|${sequential% *}|$goals" \
                    >>"$batch_results"
            done
        done
    done
    rm -rf "$runs/batch"
}
# The cores of a taskset list, one a line.
cpus_of() {
    local IFS=, part
    for part in $1; do
        if [[ $part == *-* ]]; then
            seq "${part%-*}" "${part#*-}"
        else
            echo "$part"
        fi
    done
}
# The counts that choose the default (docs/benchmarks.md, "Jobs"), on the
# cores this script may use and on two of them; and on one, where the
# default is a single job.
all_cpus=$(taskset -pc $$ | sed 's/.*: //')
if [ "$(nproc)" -gt 2 ]; then
    measure_batches "1 2 3 4 6 8 12 16" "$all_cpus" "$(cpus_of "$all_cpus" | head -n 2 | paste -sd,)"
else
    measure_batches "1 2 3 4 6 8 12 16" "$all_cpus"
fi
[ "$(nproc)" -eq 1 ] || measure_batches "1 2 16" "$(cpus_of "$all_cpus" | head -n 1)"

echo
echo "== zrl2volt against dd bs=32k and dd after a header: median wall times, the tool's"
echo "   time over each dd's in the same round (median, min, max), the tool's peak RSS"
awk -F"|" -v goals=$((1 - quick)) -f bench/rounds.awk -f bench/table.awk "$results"

echo
echo "== $batch_count recordings at once against $batch_count single runs one after the other:"
echo "   median wall times, each over the sequential runs' in the same round, peak RSS"
awk -F"|" -v goals=$((1 - quick)) -f bench/rounds.awk -f bench/batch_table.awk "$batch_results"

echo
echo "== driver microbenchmarks"
min_time=0.5
[ "$quick" = 1 ] && min_time=0.01
TMPDIR="$runs" "$build/bench/driver_benchmarks" --benchmark_min_time="$min_time"
