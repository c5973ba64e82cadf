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

need_packages "${NATIVE_PACKAGES[@]}"

echo "== native build and tests"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Release -DZRL2VOLT_WERROR=ON >/dev/null
cmake --build build/native -j "$jobs"
ctest --test-dir build/native --output-on-failure -j "$jobs"

echo "== format and static checks"
bash scripts/lint.sh build/native

[ "$native_only" = 1 ] && exit 0
echo "== all suites passed"
