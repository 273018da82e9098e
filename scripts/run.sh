#!/usr/bin/env bash
# Sets everything up and runs Zorvane with the given arguments.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup.sh" "$ROOT/build" >&2
exec "$ROOT/build/zorvane" "$@"
