#!/bin/bash
# The virtual X displays of the GUI tests. Tests that shared one display had to take turns (a
# window of one took the focus and the clicks of another); each on a display of its own, they run
# side by side like the other tests. Starting a server costs more than most tests take, so the
# test run starts a few once and each test borrows a free one.
#
#   test-display.sh start FOLDER COUNT   start COUNT servers, noted in FOLDER
#   test-display.sh stop FOLDER          end them
#   test-display.sh run FOLDER PROGRAM [ARGS...]
#       run PROGRAM on a free server of FOLDER, held for it alone while it runs; on a server of its
#       own when none is free or FOLDER holds none (a test program run outside the test run)
set -u

# Starts a server on a free display; prints "<display> <pid>" once it takes connections.
start_server() {
  local number
  number=$(mktemp) || return 1
  # The server picks a free display number itself and writes it when it is ready.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  local server=$!
  for _ in $(seq 1 3000); do
    [ -s "$number" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.01
  done
  local display
  display=$(head -n 1 "$number")
  rm -f "$number"
  if [ -z "$display" ]; then
    kill "$server" 2>/dev/null
    return 1
  fi
  echo "$display $server"
}

case "${1:-}" in
start)
  folder=$2 count=$3
  "$0" stop "$folder"
  mkdir -p "$folder"
  for ((i = 0; i < count; i++)); do
    (start_server > "$folder/slot-$i.tmp" && mv "$folder/slot-$i.tmp" "$folder/slot-$i") &
  done
  wait
  rm -f "$folder"/slot-*.tmp
  ls "$folder"/slot-* >/dev/null 2>&1 || { echo "test-display.sh: no virtual X server could be started" >&2; exit 1; }
  ;;
stop)
  folder=$2
  for slot in "$folder"/slot-*; do
    [ -f "$slot" ] || continue
    read -r _ pid < "$slot"
    kill "$pid" 2>/dev/null
    rm -f "$slot"
  done
  ;;
run)
  folder=$2
  shift 2
  for slot in "$folder"/slot-*; do
    case "$slot" in *.lock) continue ;; esac
    [ -f "$slot" ] || continue
    exec 9>"$slot.lock"
    if flock -n 9; then
      read -r display pid < "$slot"
      if kill -0 "$pid" 2>/dev/null; then
        # The lock goes with the program and ends with it.
        DISPLAY=":$display" exec "$@"
      fi
    fi
    exec 9>&-
  done
  own=$(start_server) || { echo "test-display.sh: no virtual X server could be started" >&2; exit 1; }
  read -r display pid <<< "$own"
  DISPLAY=":$display" "$@" &
  program=$!
  # The test runner's time-out ends the program and its server.
  trap 'kill "$program" "$pid" 2>/dev/null; exit 143' TERM INT HUP
  wait "$program"
  status=$?
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit "$status"
  ;;
*)
  echo "usage: test-display.sh start FOLDER COUNT | stop FOLDER | run FOLDER PROGRAM [ARGS...]" >&2
  exit 2
  ;;
esac
