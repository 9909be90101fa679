#!/usr/bin/env bash
# Regenerates the two theme jingles with sox (synthesis) and lame (MP3).
#
#   dvremar1.mp3  exactly 3.0 s (132300 samples), A minor, every tone
#                 220.00-329.63 Hz (A3 B3 C4 D4 E4)
#   dvremar2.mp3  exactly 4.0 s (176400 samples), E minor, every tone
#                 659.26-987.77 Hz (E5 F#5 G5 A5 B5)
#
# Both: 44100 Hz mono, CBR 80 kbps, 10 ms fade-in, 80 ms fade-out, pure sine
# voices so the fundamental is the strongest component. The two differ in
# length and in register, so either one tells them apart after decoding.
# The durations above are of the PCM fed to lame; a decoder that ignores the
# LAME gapless header adds lame's usual ~1105-sample delay and frame padding.
#
# Usage: assets/make_music.sh [output-dir]   (default: the script's directory)
set -euo pipefail
# Decimal points in awk/sox numbers must not depend on the user's locale.
export LC_ALL=C

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here}"
mkdir -p "$out"

for tool in sox lame; do
  command -v "$tool" >/dev/null || { echo "'$tool' is required" >&2; exit 1; }
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

rate=44100
# -R: fixed seed for anything random inside sox; -D: no dither on the final
# 16-bit write. Intermediates are 32-bit float so nothing is quantised twice.
sox_opts=(-R -D)
float=(-r "$rate" -c 1 -e floating-point -b 32)
# The null input needs the rate too: its default is 48 kHz, which would make
# sample counts wrong and add a resampler.
null_in=(-r "$rate" -c 1 -n)

# Durations are whole milliseconds in steps of 50 so every note is a whole
# number of samples and the notes add up to the exact jingle length.
samples() { echo $(($1 * rate / 1000)); }

# jingle NAME TOTAL_MS "PAD_FREQS" FREQ:MS ...
jingle() {
  local name=$1 total_ms=$2 pad_freqs=$3
  shift 3
  local total
  total="$(samples "$total_ms")"

  local notes=() i=0 sum=0 tone freq ms n
  for tone in "$@"; do
    freq=${tone%%:*}
    ms=${tone##*:}
    n="$(samples "$ms")"
    sum=$((sum + ms))
    # Short attack and release per note so consecutive notes don't click.
    sox "${sox_opts[@]}" "${null_in[@]}" "${float[@]}" "$tmp/$name-note$i.wav" \
      synth "${n}s" sine "$freq" fade t 0.008 "${n}s" 0.04
    notes+=("$tmp/$name-note$i.wav")
    i=$((i + 1))
  done
  ((sum == total_ms)) || { echo "$name: notes last ${sum} ms, want ${total_ms} ms" >&2; exit 1; }
  sox "${sox_opts[@]}" "${notes[@]}" "$tmp/$name-melody.wav" gain -10 reverb 35 50 60

  # A quiet sustained open fifth under the melody, slowly pulsing, keeps the
  # sound continuous between notes.
  local mix=(-v 1 "$tmp/$name-melody.wav") j=0
  for freq in $pad_freqs; do
    sox "${sox_opts[@]}" "${null_in[@]}" "${float[@]}" "$tmp/$name-pad$j.wav" \
      synth "${total}s" sine "$freq" tremolo 3 30 vol 0.2
    mix+=(-v 1 "$tmp/$name-pad$j.wav")
    j=$((j + 1))
  done

  # -v 1 on every input makes -m a plain sum; norm sets the level after.
  sox "${sox_opts[@]}" -m "${mix[@]}" \
    -r "$rate" -c 1 -e signed-integer -b 16 "$tmp/$name.wav" \
    trim 0 "${total}s" fade t 0.01 "${total}s" 0.08 norm -3

  local got
  got="$(soxi -s "$tmp/$name.wav")"
  ((got == total)) || { echo "$name: $got samples, want $total" >&2; exit 1; }

  lame --quiet --nohist --noreplaygain -m m -b 80 --cbr "$tmp/$name.wav" "$out/$name.mp3"
}

jingle dvremar1 3000 "220.00 329.63" \
  220.00:300 261.63:300 329.63:450 293.66:300 261.63:300 246.94:350 261.63:300 220.00:700

jingle dvremar2 4000 "659.26 987.77" \
  659.26:400 783.99:400 987.77:600 880.00:400 783.99:400 739.99:400 783.99:400 659.26:1000

echo "wrote $out/dvremar1.mp3 $out/dvremar2.mp3"
