#!/usr/bin/env bash
# Sets up the machine, builds the package and starts the launcher from it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/bootstrap.sh"
"$root/scripts/build.sh" --target glimwick_package
exec "${GLIMWICK_BUILD_DIR:-$root/build}/package/launcher/glimwick"
