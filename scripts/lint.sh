#!/usr/bin/env bash
# Checks that the sources are formatted and clean under clang-tidy.
#   scripts/lint.sh BUILD_DIR   (a configured native build, for its compile commands)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
jobs=$(nproc 2>/dev/null || echo 2)

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"

# Windows-only files do not compile here; the Windows build checks them.
# One file to each clang-tidy, the largest first: the longest take about
# 20 s, and the run lasts as long as the one started last.
mapfile -t units < <(git ls-files '*.cpp' | grep -v '_win32\.cpp$' | xargs ls -S)
printf '%s\n' "${units[@]}" | xargs -P "$jobs" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null
echo "lint: clean"
