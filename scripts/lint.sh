#!/usr/bin/env bash
# Static analysis of our own code; any finding fails. clang-tidy (checks in
# .clang-tidy) reads the programs' and libraries' sources with the flags of the
# build's compile_commands.json; cppcheck reads every source, tests included.
# Generated files (moc, rcc, the test certificate) are not ours and are skipped.
# A finding that is right to keep is marked where it stands:
# NOLINT(check): reason, or cppcheck-suppress id with the reason beside it.
#   scripts/lint.sh [BUILD_DIR]      (default: build, configured already)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(nproc)
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure first" >&2; exit 2; }

# Our translation units in the build, without generated ones and tests.
mapfile -t sources < <(python3 - "$build" <<'PY'
import json, os, sys
root = os.getcwd() + "/"
build = os.path.realpath(sys.argv[1]) + "/"
seen = set()
for entry in json.load(open(os.path.join(sys.argv[1], "compile_commands.json"))):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root) and not path.startswith(build) and "/autotests/" not in path and path not in seen:
        seen.add(path)
        print(path[len(root):])
PY
)
status=0

echo "clang-tidy: ${#sources[@]} files"
printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -n 2 clang-tidy -p "$build" --quiet 2> >(grep -v -E -e '^[0-9]+ warnings? (and [0-9]+ errors? )?generated' -e '^Suppressed [0-9]+ warnings' -e 'Use -header-filter' -e '^$' >&2) || status=1

echo "cppcheck"
mapfile -t folders < <(git ls-files '*.cpp' '*.h' | grep -v '^build' | xargs -n1 dirname | sort -u)
includes=()
for f in "${folders[@]}"; do includes+=(-I "$f"); done
cppcheck -j "$jobs" --quiet --std=c++20 --language=c++ --library=qt --library=googletest --inline-suppr \
  --enable=warning,performance,portability --error-exitcode=1 \
  --suppress=missingInclude --suppress=missingIncludeSystem --suppress=unmatchedSuppression \
  "${includes[@]}" "${folders[@]}" || status=1

exit $status
