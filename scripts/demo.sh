#!/usr/bin/env bash
# Builds zrl2volt, its QV918E driver and zrlgen, generates a demo recording
# and converts it, so that what the tool prints can be seen.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

jobs=$(nproc 2>/dev/null || echo 2)
need_packages "${NATIVE_PACKAGES[@]}"

echo "== building zrl2volt, the QV918E driver and zrlgen in build/native"
cmake --preset native >/dev/null
cmake --build build/native -j "$jobs" --target zrl2volt qv918e zrlgen >/dev/null

demo="$PWD/build/demo"
mkdir -p "$demo"
rm -f "$demo/Dat.ZRL"

# 4 channels at 1 kHz for 5 minutes into a ring of 600 sectors of 1020
# values, which holds about 2.5 minutes: the ring has wrapped.
echo "== generating $demo/recording.zrl"
build/native/tools/zrlgen --channels 4 --frequency 1000 --start 2024-05-17T08:30:00Z \
    --duration 300 --mode ring --sectors 600 --sector-size 4096 --pattern sine \
    "$demo/recording.zrl"

# The registry file that stands in for the Windows registry on this system,
# written by the build to name its driver.
registry="$PWD/build/native/drivers/qv918e/registry.reg"

echo "== converting: cd build/demo && zrl2volt recording.zrl"
(cd "$demo" && ZRL2VOLT_REGISTRY="$registry" ../native/src/zrl2volt recording.zrl)
echo
echo "== the ZRLVolt file: $demo/Dat.ZRL ($(wc -c <"$demo/Dat.ZRL") bytes)"
