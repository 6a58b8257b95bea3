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
  # own folders; what the programs wrote lies in data/ and their console output in bench/.
  while IFS= read -r -d '' file; do
    rel=${file#"$before/$name/"}
    case "$rel" in
      bench/*.calls | bench/*.calls-console | bench/wave.console) continue ;;
    esac
    compared=$((compared + 1))
    if [ ! -f "$after/$name/$rel" ]; then
      echo "missing after: $name/$rel"
      status=1
    elif ! cmp -s "$file" "$after/$name/$rel"; then
      echo "differs: $name/$rel"
      status=1
    fi
  done < <(find "$before/$name/data" "$before/$name/bench" -type f -print0)
  while IFS= read -r -d '' file; do
    rel=${file#"$after/$name/"}
    case "$rel" in
      bench/*.calls | bench/*.calls-console | bench/wave.console) continue ;;
    esac
    if [ ! -f "$before/$name/$rel" ]; then
      echo "new after: $name/$rel"
      status=1
    fi
  done < <(find "$after/$name/data" "$after/$name/bench" -type f -print0)
done
if [ "$status" -eq 0 ]; then
  echo "identical: $compared files of $cases cases"
fi
exit "$status"
