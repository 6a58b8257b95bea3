#!/usr/bin/env bash
# Compares two output folders of chain_bench file by file: every work file, result file, time
# history, CSV table, animation file, report and console output of every case that both hold
# must be byte for byte the same (the counters' own summaries are left out). Exit status 0 when
# they are, 1 with the list of differences when not.
#
#   compare_runs.sh <before folder> <after folder>
set -euo pipefail
before=$(cd "${1:?before folder}" && pwd)
after=$(cd "${2:?after folder}" && pwd)

status=0
compared=0
cases=0
for case_dir in "$before"/*/; do
  name=$(basename "$case_dir")
  if [ ! -d "$after/$name" ]; then
    echo "only in $before: $name (not compared)"
    continue
  fi
  cases=$((cases + 1))
  # The solver folder holds the install's data files and the control files, which name the case's
  # own folders; what the programs wrote lies in data/ and their console output in bench/. One
  # diff over each tree: a frame building's CSV export alone writes some 20,000 files.
  for part in data bench; do
    [ -d "$before/$name/$part" ] || continue
    compared=$((compared + $(find "$before/$name/$part" -type f ! -name '*.calls' ! -name '*.calls-console' \
                             ! -name wave.console | wc -l)))
    if ! diff -rq --exclude='*.calls' --exclude='*.calls-console' --exclude=wave.console \
         "$before/$name/$part" "$after/$name/$part"; then
      status=1
    fi
  done
done
if [ "$status" -eq 0 ]; then
  echo "identical: $compared files of $cases cases"
fi
exit "$status"
