#!/usr/bin/env bash
# A private PulseAudio server whose one sink ("theme") plays into nothing,
# so that Wine has an audio device and what it plays can be recorded from
# "theme.monitor". Clients reach it with PULSE_SERVER=unix:DIR/native.
# Usage: audio_sink.sh start|stop DIR
set -euo pipefail
action=$1
dir=$(realpath -m "$2")

case "$action" in
  start)
    mkdir -p "$dir"
    # Its own runtime and state folders: no other PulseAudio is disturbed.
    PULSE_RUNTIME_PATH=$dir PULSE_STATE_PATH=$dir pulseaudio -n --daemonize=no \
      --exit-idle-time=-1 --use-pid-file=no -F /dev/null \
      --load="module-null-sink sink_name=theme" \
      --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
      </dev/null >"$dir/log" 2>&1 &
    echo $! >"$dir/pid"
    for _ in $(seq 100); do
      PULSE_SERVER=unix:$dir/native pactl info >/dev/null 2>&1 && exit 0
      sleep 0.05
    done
    echo "the audio sink did not start: $(cat "$dir/log")" >&2
    exit 1
    ;;
  stop)
    if [ -f "$dir/pid" ]; then
      kill "$(cat "$dir/pid")" 2>/dev/null || true
      rm -f "$dir/pid"
    fi
    ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
