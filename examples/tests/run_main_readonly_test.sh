#!/usr/bin/env bash
# The main job's solver chain (scripts/run-main.sh without a display) from an install folder
# that cannot be written: it runs, leaves its tables in the user's folder, and the install
# stays as it was. The install is laid out from the build: the programs, the solver folder's
# data, the examples and their tools.
#
#   run_main_readonly_test.sh <source folder> <scratch folder> <Cavell> <Modrin> <Tarrow>
#       <example_wave_record> <example_csv_export> <solver data folder> <example projects folder>
set -euo pipefail
source_dir=$1 scratch=$2
shift 2
rm -rf "$scratch"
install="$scratch/install"
mkdir -p "$install/Solv" "$install/examples/projects"
# The programs as built, linked: they find their libraries beside their own build folders.
ln -s "$1" "$2" "$3" "$install/Solv/"
ln -s "$4" "$5" "$install/examples/"
cp "$6"/* "$install/Solv/"
cp -R "$source_dir/examples/shear3" "$install/examples/"
cp "$source_dir/examples/data/elcentro-1940-ns.txt" "$install/examples/"
cp -R "$7/shear3" "$install/examples/projects/"

home="$scratch/home"
mkdir -p "$home" "$scratch/tmp"
chmod -R a-w "$install"
listing() { (cd "$install" && find . -printf '%p %y %m %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }
before=$(listing)

run() {
  env -u DISPLAY HOME="$home" XDG_DATA_HOME="$home/data" TMPDIR="$scratch/tmp" \
    bash "$source_dir/scripts/run-main.sh" "$install"
}
# Read only for root too where a mount of its own can be had; else the modes say it.
status=0
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  export -f run
  export install home scratch source_dir
  unshare -m bash -c 'mount --bind "$install" "$install" && mount -o remount,bind,ro "$install" "$install" && run' \
    >"$scratch/out.txt" 2>&1 || status=$?
  echo "(the install mounted read only)"
else
  run >"$scratch/out.txt" 2>&1 || status=$?
fi
cat "$scratch/out.txt"
fail() { echo "FAILED: $*" >&2; chmod -R u+w "$install"; exit 1; }
[ "$status" -eq 0 ] || fail "the chain ended with $status"
tables="$home/data/Velkora/runs/shear3"
for table in 入力.csv 固有.csv "応答 1.csv"; do
  [ -s "$tables/$table" ] || fail "no $table in $tables"
done
grep -q "CSV tables are in: $tables" "$scratch/out.txt" || fail "the tables' folder is not told"
copy="$home/data/Velkora/examples/shear3/shear3.vkpd"
[ -f "$copy" ] && [ -n "$(find "$copy" -perm -u+w)" ] || fail "the engineer's copy of the example cannot be saved over"
[ "$(listing)" = "$before" ] || fail "the install folder changed"
[ -z "$(ls -A "$scratch/tmp")" ] || fail "the chain left its solver folder: $(ls -A "$scratch/tmp")"
chmod -R u+w "$install"
echo "passed"
