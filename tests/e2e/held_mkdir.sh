#!/usr/bin/env bash
# Stands in for mkdir on PATH to force one order of two programs: asked to make
# $HOLD_AT, it first leaves $HOLD_DIR/held and waits up to 20 s for
# $HOLD_DIR/release; then, like any other call, it runs $REAL_MKDIR.
set -euo pipefail
if [ $# -gt 0 ] && [ "${!#}" = "${HOLD_AT:-}" ]; then
  : >"$HOLD_DIR/held"
  for _ in $(seq 400); do
    [ -e "$HOLD_DIR/release" ] && break
    sleep 0.05
  done
fi
exec "$REAL_MKDIR" "$@"
