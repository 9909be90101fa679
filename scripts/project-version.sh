#!/usr/bin/env bash
# Prints the project's version, as project(VERSION) in CMakeLists.txt gives it.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(launcher .*VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no VERSION in CMakeLists.txt's project()" >&2; exit 1; }
echo "$version"
