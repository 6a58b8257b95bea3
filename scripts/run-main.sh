#!/usr/bin/env bash
# The suite's main job, run from the install folder given as $1. With a display, the desktop
# program Velkora starts from the install folder with the engineer's copy of the example
# building open. Without one,
# the analysis chain runs on the example building under the 1940 El Centro record, as the
# analysis run of the desktop program does it: control files in a solver folder of the user's,
# then the pre-check, the eigenvalue analysis, the response analysis and the CSV export; it
# prints where the CSV tables are, and the response analysis's warnings (a case whose steps
# chattered) as its programs print them. Nothing is written into the install folder, which may
# be read only.
set -euo pipefail
install_dir=$(cd "${1:?install folder}" && pwd)

# The engineer's own copy of the example data set, made on the first start and never
# overwritten: edits to it survive the next build and the next `make run`.
user_examples="${XDG_DATA_HOME:-$HOME/.local/share}/Velkora/examples"
if [ ! -e "$user_examples/shear3/shear3.vkpd" ]; then
  mkdir -p "$user_examples"
  cp -R "$install_dir/examples/projects/shear3" "$user_examples/"
  # The engineer's own copy, to be saved over, whatever modes the install gives its files.
  chmod -R u+w "$user_examples/shear3"
  echo "The example data set was copied to $user_examples/shear3."
fi

# Velkora ends with status 3 when it cannot open the display.
if [ -n "${DISPLAY:-}" ]; then
  set +e
  "$install_dir/Velkora" "$user_examples/shear3/shear3.vkpd"
  status=$?
  set -e
  [ "$status" -eq 3 ] || exit "$status"
  echo "The display $DISPLAY cannot be opened: running the solver chain on the example building instead."
else
  echo "No display (DISPLAY is not set): running the solver chain on the example building instead of Velkora."
fi

solver="$install_dir/Solv"
examples="$install_dir/examples"
model=shear3
run="${XDG_DATA_HOME:-$HOME/.local/share}/Velkora/runs/$model"

for program in Cavell Modrin Tarrow; do
  [ -x "$solver/$program" ] || { echo "missing $solver/$program" >&2; exit 1; }
done

rm -rf "$run"
mkdir -p "$run/work" "$run/waves"
cp "$examples/$model/$model.mav" "$run/"

# The programs run from the install in a solver folder of this run's own, which holds the
# control files and reaches the installed data (version and catalogue files) through links.
work=$(mktemp -d "${TMPDIR:-/tmp}/velkora-chain.XXXXXX")
trap 'rm -rf "$work"' EXIT
for file in "$solver"/*; do
  case "${file##*/}" in VELKORA5.KX5 | VELKWAVE.KX5) continue ;; esac
  if [ -f "$file" ]; then ln -s "$file" "$work/"; fi
done

# The control files the solver programs read from their folder (CR LF lines, as written).
sed -e "s|@DATA@|$run|" -e "s|@WORK@|$run/work|" "$examples/$model/VELKORA5.KX5.in" >"$work/VELKORA5.KX5"
sed -e "s|@WAVES@|$run/waves|" "$examples/$model/VELKWAVE.KX5.in" >"$work/VELKWAVE.KX5"

echo "== Wave record: 1940 El Centro NS, g to cm/s2"
"$examples/example_wave_record" "$examples/elcentro-1940-ns.txt" "$run/waves" ELCENTRO 980.665

cd "$work"
# The programs write the system's code page (CP932); shown in UTF-8 when iconv is there.
show() { if command -v iconv >/dev/null; then iconv -c -f CP932 -t UTF-8; else cat; fi; }
step() {
  local name=$1
  shift
  echo "== $name"
  local statuses
  set +e
  "$@" </dev/null 2>&1 | show
  statuses=("${PIPESTATUS[@]}")
  set -e
  if [ "${statuses[0]}" -ne 0 ]; then
    echo "$name failed; the pre-check report:" >&2
    show <"$run/PreCheck.txt" >&2 2>/dev/null || true
    exit 1
  fi
}
step "Pre-check (Cavell)" "$solver/Cavell"
echo "PreCheck.txt: $(tr -d '\r' <"$run/PreCheck.txt" | show)"
step "Eigenvalue analysis (Modrin)" "$solver/Modrin"
step "Response analysis (Tarrow)" "$solver/Tarrow"
step "CSV export" "$examples/example_csv_export" "$run"

echo
echo "CSV tables are in: $run"
find "$run" -name '*.csv' | sort | sed "s|^$run/|  |"
