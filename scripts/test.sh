#!/usr/bin/env bash
# Builds zrl2volt and runs every test suite.
#   scripts/test.sh            all suites
#   scripts/test.sh --native   the native suite alone
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

native_only=0
[ "${1:-}" = "--native" ] && native_only=1

jobs=$(nproc 2>/dev/null || echo 2)

need_packages "${NATIVE_PACKAGES[@]}" "${SANITIZE_PACKAGES[@]}"
[ "$native_only" = 1 ] || need_packages "${WINDOWS_PACKAGES[@]}"

echo "== native build and tests"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release -DZRL2VOLT_WERROR=ON >/dev/null
cmake --build build/native -j "$jobs"
ctest --test-dir build/native --output-on-failure -j "$jobs"

echo "== native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release -DZRL2VOLT_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DZRL2VOLT_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

echo "== format and static checks"
bash scripts/lint.sh build/native

[ "$native_only" = 1 ] && exit 0

echo "== windows build, tests under Wine"
windows=build/windows
cmake -S . -B "$windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DZRL2VOLT_WERROR=ON >/dev/null
cmake --build "$windows" -j "$jobs"
# One Wine server for the whole suite: started anew, it costs each test
# seconds. Then the prefix once, before any test, so that no test pays for
# Wine's setup (without 32-bit Wine it reports a missing rundll32.exe, which
# nothing here uses).
prefix="$PWD/$windows/wine-prefix"
mkdir -p "$prefix"
WINEPREFIX="$prefix" wineserver -p || echo "wineserver -p failed (status $?)"
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true' EXIT
# Its services too, started here, where their output goes to a log: started
# by a test, they would hold its output open and ctest would wait for them.
# A failure here is shown, not fatal: the tests themselves say whether Wine
# runs them.
boot=(wineboot)
[ -f "$prefix/system.reg" ] || boot=(wineboot --init)
cmake/wine-run "$prefix" "${boot[@]}" >"$windows/wineboot.log" 2>&1 </dev/null || {
    echo "wine ${boot[*]} failed (status $?); what it printed:"
    cat "$windows/wineboot.log"
}
# One at a time: the tests share the prefix's registry. The timeout ends a
# test that Wine keeps waiting rather than the whole run.
ctest --test-dir "$windows" --output-on-failure -j1 --timeout 300
echo "== all suites passed"
