#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kelvora with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${KV_BUILD_DIR:-$root/build}/bin/kelvora" "$@"
