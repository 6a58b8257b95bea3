#!/usr/bin/env bash
# Starts the suite's main job from the install folder given as $1.
set -euo pipefail
install_dir=${1:?install folder}
echo "Install folder: $install_dir"
find "$install_dir" -mindepth 1 -maxdepth 2 | sort | sed "s|^$install_dir/|  |"
