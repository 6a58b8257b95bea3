#!/usr/bin/env bash
# Compares the printed figures of two output folders of chain_bench: every CSV table, report and
# console output of every case that both hold, line by line and figure by figure. A figure may
# differ from the other by at most one unit in its last printed digit (a rounding change of a
# kernel); any other difference (text, a line or file more or less, a figure further off) fails.
# A figure further off is shown with the size of its difference and of itself against the
# largest figure of its column in the file, which tells round-off of a figure that is all but
# zero from a change of the response. The binary work, result and animation files are left to
# compare_runs.sh.
#
#   compare_figures.sh <before folder> <after folder>
#
# Prints per case the figures that differ within their last digit and those beyond it, and exits
# 0 when every difference is within it, 1 otherwise.
set -euo pipefail
before=$(cd "${1:?before folder}" && pwd)
after=$(cd "${2:?after folder}" && pwd)
export LC_ALL=C

status=0
for case_dir in "$before"/*/; do
  name=$(basename "$case_dir")
  [ -d "$after/$name" ] || { echo "only in $before: $name (not compared)"; continue; }
  result=$(
    cd "$before/$name"
    find data bench -type f \( -name '*.csv' -o -name '*.console' -o -name '*.txt' \) ! -name '*.calls-console' \
      ! -name wave.console -print0 2>/dev/null | sort -z |
      while IFS= read -r -d '' file; do
        if [ ! -f "$after/$name/$file" ]; then
          echo "missing $file"
          continue
        fi
        awk -v other="$after/$name/$file" -v file="$file" '
          function figure(t) { return t ~ /^[-+]?[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?$/ }
          # One unit in the last printed digit of a figure.
          function unit(t,    m, e, d) {
            m = t; e = 0
            if (match(t, /[eE]/)) { m = substr(t, 1, RSTART - 1); e = substr(t, RSTART + 1) + 0 }
            d = index(m, ".") ? length(m) - index(m, ".") : 0
            return 10 ^ (e - d)
          }
          function abs(x) { return x < 0 ? -x : x }
          { sub(/\r$/, ""); a[NR] = $0 }
          END {
            n = NR
            for (i = 1; (getline line < other) > 0; ++i) { sub(/\r$/, "", line); b[i] = line }
            if (i - 1 != n) { print "differs " file ": " n " lines | " i - 1 " lines"; exit }
            # The largest figure of each column (by its place in the line).
            for (r = 1; r <= n; ++r) {
              k = split(a[r], t, /[ ,\t]+/)
              for (c = 1; c <= k; ++c) if (figure(t[c]) && abs(t[c] + 0) > peak[c]) peak[c] = abs(t[c] + 0)
            }
            for (r = 1; r <= n; ++r) {
              if (a[r] == b[r]) continue
              na = split(a[r], x, /[ ,\t]+/); nb = split(b[r], y, /[ ,\t]+/)
              if (na != nb) { print "differs " file ": " a[r] " | " b[r]; continue }
              for (c = 1; c <= na; ++c) {
                if (x[c] == y[c]) continue
                if (!figure(x[c]) || !figure(y[c])) { print "differs " file ": " x[c] " | " y[c]; continue }
                u = unit(x[c]) > unit(y[c]) ? unit(x[c]) : unit(y[c])
                d = abs(x[c] - y[c])
                if (d <= u * (1 + 1e-9)) { ++within; continue }
                p = peak[c] > 0 ? peak[c] : 1
                printf "%.3e\tbeyond the last digit %s: %s | %s (%.1e of the column peak apart, the figure %.1e of it)\n",
                       d / p, file, x[c], y[c], d / p, abs(x[c]) / p
              }
            }
            print "within " within + 0
          }' "$file"
      done
  )
  within=$(echo "$result" | awk '/^within /{s += $2} END {print s + 0}')
  problems=$(echo "$result" | grep -v '^within ' || true)
  beyond=$(echo "$problems" | grep -c $'\tbeyond' || true)
  echo "$name: $within figures within their last digit${problems:+, $beyond beyond it}"
  if [ -n "$problems" ]; then
    echo "$problems" | grep -v $'\tbeyond' | head -20 || true
    # The figures beyond their last digit that lie furthest apart against their column.
    echo "$problems" | grep $'\tbeyond' | sort -g -r | head -3 | cut -f2- || true
    status=1
  fi
done
exit "$status"
