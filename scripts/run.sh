#!/usr/bin/env bash
# Sets up and builds what the program needs to run (the executable with its icons, the schema
# folder, the manual), then runs Zorvane with the given arguments. No test is built.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ZORVANE_BUILD_TARGETS=zorvane "$ROOT/scripts/setup.sh" "$ROOT/build" >&2
exec "$ROOT/build/zorvane" "$@"
