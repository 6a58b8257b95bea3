#!/bin/sh
# Lists the C++ sources that clang-format, with the .clang-format at the top, would change.
# Build trees are skipped (only files git tracks are looked at). Prints one path a line and
# exits 1 when it lists any; prints nothing and exits 0 when every file is as clang-format
# would write it, so it can serve as a check. Not part of the tests while the tree still has
# files written before the options were tuned: those are reformatted in one commit of their
# own, and meanwhile the code is formatted line by line as it changes (git clang-format).
#   scripts/check_format.sh [path ...]      (default: the whole repository)
# CLANG_FORMAT names another clang-format binary; JOBS the parallel runs (default 3).
set -eu
cd "$(dirname "$0")/.."
cf=${CLANG_FORMAT:-clang-format}
jobs=${JOBS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each run writes its own file: the parallel runs' messages would mix on one stream.
git ls-files -z -- "$@" | tr '\0' '\n' |
    grep -E '\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inl)$' | grep -v -E '^build/|/build/' |
    tr '\n' '\0' |
    xargs -0 -r -n 40 -P "$jobs" sh -c '"$0" --style=file --dry-run "$@" 2>"$(mktemp -p "'"$work"'")"' "$cf"
cat "$work"/* 2>/dev/null |
    sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: warning: code should be clang-formatted.*$/\1/p' |
    sort -u >"$work/list"
cat "$work/list"
[ ! -s "$work/list" ]
