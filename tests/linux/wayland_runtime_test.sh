#!/usr/bin/env bash
# wayland_runtime_test.sh PROGRAM WL_POINTER: runs the Wayland shell's test
# PROGRAM against a headless sway of its own, with no X server.
WL_POINTER=$(realpath "$2")
# shellcheck source=../e2e/sway.sh
source "$(dirname "$0")/../e2e/sway.sh"
start_sway 1
SDL_AUDIODRIVER=dummy "$1" {POINTER_IN}>&- {POINTER_OUT}<&-
