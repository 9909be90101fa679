#!/usr/bin/env bash
# The launcher writes nothing: after a start, a box and Exit, a fresh HOME is
# as empty as it was, with the XDG folders unset or set below it. Whatever
# stands where a cache of ours could be (a FIFO, a link to /dev/zero, a
# folder) is neither read nor changed.
# Usage: nothing_written_test.sh LAUNCHER ASSETS_DIR
set -euo pipefail

LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=launcher.sh
source "$(dirname "$0")/launcher.sh"

start_xvfb

GAME=$WORK/game
make_game_folder "$GAME"

# Everything below folder $1: each entry's path, type, size and time.
listing() {
  find "$1" -mindepth 1 -printf '%P %y %s %T@\n' | sort
}

# One player's session in HOME $1 with the env arguments after it: the
# window shows, Configure Game's box comes and goes, Exit ends with status 0.
play_session() {
  local home=$1
  shift
  start_launcher "$GAME" "$@" HOME="$home"
  click configure
  box=$(wait_for_window "DvRemar Config Executable Error") ||
    fail "$what: no error box; $(cat "$WORK/launcher.log")"
  dismiss_box "$box"
  click exit
  expect_exit_0 "$what" 5
}

XDG_UNSET=(-u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME)

# --- A fresh HOME stays empty.
for xdg in unset set; do
  what="fresh HOME, XDG_* $xdg"
  home=$WORK/home-$xdg
  mkdir "$home"
  env_args=("${XDG_UNSET[@]}")
  [ "$xdg" = set ] && env_args+=(XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config"
    XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state")
  play_session "$home" "${env_args[@]}"
  made=$(listing "$home")
  [ -z "$made" ] || fail "$what: the launcher made $made"
  echo "PASS: $what: after a start, a box and Exit nothing was made under HOME"
done

# --- Something of another kind where a cache of ours would be: the start is
# as any other and the thing stays as it was (a FIFO read would hang the
# start, /dev/zero would be read for ever, a folder could be filled).
for thing in fifo zero folder; do
  what="a $thing at ~/.cache/dvremar-launcher/font-answers"
  home=$WORK/home-$thing
  mkdir -p "$home/.cache/dvremar-launcher"
  at=$home/.cache/dvremar-launcher/font-answers
  case $thing in
    fifo) mkfifo "$at" ;;
    zero) ln -s /dev/zero "$at" ;;
    folder) mkdir "$at" ;;
  esac
  before=$(listing "$home")
  play_session "$home" "${XDG_UNSET[@]}"
  after=$(listing "$home")
  [ "$before" = "$after" ] || fail "$what: HOME changed: [$before] became [$after]"
  echo "PASS: $what changes nothing: the window, its box and Exit as always, HOME as it was"
done
