#!/usr/bin/env bash
# Checks that the sources are formatted and clean under clang-tidy.
#   scripts/lint.sh BUILD_DIR   (a configured native build, for its compile commands)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
jobs=$(nproc 2>/dev/null || echo 2)

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"

# Every unit of the compile commands, side by side; Windows-only files do
# not compile here (the Windows build checks them). Debian names the runner
# after its clang release, with the plain name as a link to it.
run_clang_tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14)
log="$build/lint.log"
if ! "$run_clang_tidy" -p "$build" -j "$jobs" -quiet '^(?!.*_win32\.cpp$)' >"$log" 2>&1; then
    sed 's/\x1b\[[0-9;]*m//g' "$log" |
        grep -vE '^(clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed|Use -header-filter)' >&2 || true
    echo "lint: clang-tidy found faults (all its output is in $log)" >&2
    exit 1
fi
echo "lint: clean"
