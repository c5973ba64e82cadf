#!/usr/bin/env bash
# Builds zrl2volt and runs every test suite.
#   scripts/test.sh            all suites
#   scripts/test.sh --native   the native suite alone
# The suites share nothing but the sources, so they run side by side, each
# into its own log under build/logs, shown when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

native_only=0
[ "${1:-}" = "--native" ] && native_only=1

jobs=$(nproc 2>/dev/null || echo 2)

need_packages "${NATIVE_PACKAGES[@]}" "${SANITIZE_PACKAGES[@]}"
[ "$native_only" = 1 ] || need_packages "${WINDOWS_PACKAGES[@]}"

native_suite() {
    cmake --build build/native -j "$jobs"
    ctest --test-dir build/native --output-on-failure -j "$jobs"
}

sanitizer_suite() {
    cmake --preset sanitize >/dev/null
    cmake --build build/sanitize -j "$jobs"
    ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
}

windows=build/windows  # the windows preset's
prefix="$PWD/$windows/wine-prefix"

# One Wine server for the whole suite: started anew, it costs each test
# seconds. Then the prefix once, before any test, so that no test pays for
# Wine's setup (without 32-bit Wine it reports a missing rundll32.exe, which
# nothing here uses). Its services too, started here, where their output
# goes to a log: started by a test, they would hold its output open and
# ctest would wait for them. A failure here is shown, not fatal: the tests
# themselves say whether Wine runs them.
start_wine() {
    mkdir -p "$prefix"
    WINEPREFIX="$prefix" wineserver -p || echo "wineserver -p failed (status $?)"
    local boot=(wineboot)
    [ -f "$prefix/system.reg" ] || boot=(wineboot --init)
    cmake/wine-run "$prefix" "${boot[@]}" >"$windows/wineboot.log" 2>&1 </dev/null || {
        echo "wine ${boot[*]} failed (status $?); what it printed:"
        cat "$windows/wineboot.log"
    }
}

windows_suite() {
    cmake --preset windows >/dev/null
    # Wine sets itself up while the build runs.
    start_wine &
    local wine=$!
    cmake --build "$windows" -j "$jobs"
    wait "$wine"
    # One at a time: the tests share the prefix's registry. The timeout ends
    # a test that Wine keeps waiting rather than the whole run.
    ctest --test-dir "$windows" --output-on-failure -j1 --timeout 300
}

logs=build/logs
mkdir -p "$logs"
ids=()
titles=()
pids=()
# start_suite ID TITLE COMMAND...: runs the suite in the background into
# build/logs/ID.log, stopping at its first failure.
start_suite() {
    local id=$1 title=$2
    shift 2
    (
        set -e
        SECONDS=0
        trap 'echo "$SECONDS" >"$logs/$id.seconds"; times >"$logs/$id.times"' EXIT
        "$@"
    ) >"$logs/$id.log" 2>&1 </dev/null &
    ids+=("$id")
    titles+=("$title")
    pids+=($!)
}

# The lint step reads the native build's compile commands, which its
# configuration writes; it needs none of the build's output.
cmake --preset native >/dev/null
start_suite native "native build and tests" native_suite
start_suite lint "format and static checks" bash scripts/lint.sh build/native
start_suite sanitize "native tests under AddressSanitizer and UndefinedBehaviorSanitizer" \
    sanitizer_suite
if [ "$native_only" = 0 ]; then
    trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true' EXIT
    start_suite windows "windows build, tests under Wine" windows_suite
fi

# Wall time, then the CPU time of everything the suite ran (user, system).
took() {
    echo "$(cat "$logs/$1.seconds") s, CPU $(tail -n 1 "$logs/$1.times")"
}

# Each suite's log as it ends.
failed=()
running=("${pids[@]}")
while [ ${#running[@]} -gt 0 ]; do
    status=0
    wait -n -p ended "${running[@]}" || status=$?
    for i in "${!pids[@]}"; do
        [ "${pids[$i]}" = "$ended" ] && id=${ids[$i]} title=${titles[$i]}
    done
    still=()
    for pid in "${running[@]}"; do
        [ "$pid" = "$ended" ] || still+=("$pid")
    done
    running=("${still[@]}")
    echo "== $title"
    cat "$logs/$id.log"
    if [ "$status" = 0 ]; then
        echo "== $title: passed in $(took "$id")"
    else
        echo "== $title: FAILED (status $status) after $(took "$id")"
        failed+=("$title")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    printf '== failed: %s\n' "${failed[@]}"
    exit 1
fi
echo "== all suites passed"
