#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kelvora with the given arguments. On the first
# start (no settings written yet) and without arguments it opens the examples.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build="${KV_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Kelvora/Kelvora.ini"
if [ $# -eq 0 ] && [ ! -e "$settings" ] && [ -f "$build/bin/Examples.kvr" ]; then
  set -- "$build/bin/Examples.kvr"
fi
exec "$build/bin/kelvora" "$@"
