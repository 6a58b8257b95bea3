#!/bin/sh
# Lists the C++ sources that clang-format, with the .clang-format at the top, would change.
# Build trees are skipped (only files git tracks are looked at). Prints one path a line and
# exits 1 when it lists any; prints nothing and exits 0 when every file is as clang-format
# would write it. The test suite_format runs it.
#   scripts/check_format.sh [--fix] [path ...]      (default: the whole repository)
# --fix reformats in place exactly the files it lists, and lists them; it exits 0 when
# clang-format then has nothing more to change in them.
# clang-format 14 is the formatter: another version lays some code out differently. CLANG_FORMAT
# names another binary; JOBS the parallel runs (default 3). Exits 77 (skipped) without
# clang-format 14 or outside a git checkout.
set -eu
cd "$(dirname "$0")/.."
fix=false
if [ "${1:-}" = --fix ]; then
    fix=true
    shift
fi
skip() {
    echo "check_format.sh: $1; the format check is skipped" >&2
    exit 77
}
if [ -n "${CLANG_FORMAT:-}" ]; then
    cf=$CLANG_FORMAT
elif command -v clang-format-14 >/dev/null 2>&1; then
    cf=clang-format-14
elif command -v clang-format >/dev/null 2>&1 &&
    clang-format --version | grep -q 'clang-format version 14\.'; then
    cf=clang-format
else
    skip "clang-format 14 is not installed (the Debian package clang-format-14)"
fi
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "not a git checkout"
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
[ -s "$work/list" ] || exit 0
if $fix; then
    tr '\n' '\0' <"$work/list" | xargs -0 -r -n 40 -P "$jobs" "$cf" --style=file -i
    # A second pass must find nothing: the formatter's output is its own fixed point.
    if tr '\n' '\0' <"$work/list" | xargs -0 -r "$cf" --style=file --dry-run -Werror >/dev/null 2>&1; then
        exit 0
    fi
    echo "check_format.sh: clang-format still changes some of these files on a second pass" >&2
    exit 1
fi
echo "check_format.sh: clang-format would change the files listed ($(wc -l <"$work/list"));" \
    "scripts/check_format.sh --fix reformats them" >&2
exit 1
