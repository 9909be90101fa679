#!/usr/bin/env bash
# Builds the launcher and starts it in the demo game folder build/demo/.
# DEMO_EDITION=2 shows the sequel (no dvremar.exe in the folder).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh launcher
cd build/demo
if [ "${DEMO_EDITION:-1}" = 2 ]; then rm -f dvremar.exe; else : >dvremar.exe; fi
exec ./launcher
