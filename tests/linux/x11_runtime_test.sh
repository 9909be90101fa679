#!/usr/bin/env bash
# x11_runtime_test.sh PROGRAM: runs the X11 shell's test PROGRAM against an
# Xvfb of its own, with no window manager.
# shellcheck source=../e2e/xvfb.sh
source "$(dirname "$0")/../e2e/xvfb.sh"
start_xvfb 1280x1024
SDL_AUDIODRIVER=dummy "$@"
