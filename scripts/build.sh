#!/usr/bin/env bash
# Configures (once) and builds the project into build/ with Ninja; ccache when present.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${KV_BUILD_DIR:-$root/build}"
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/kelvora-ccache}"
# Object files do not depend on where the tree was checked out, so clones share the cache.
export CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KV_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build" "$@"
