# Sourced by each shell's input suite: one table of what a player does and
# what the launcher must have started by then, run against every shell.
#
# A row is "name | steps | record | end". Steps, separated by ";":
#   start                 the launcher started (a row without it starts it first)
#   click LABEL           a click (press and release) on play, configure, update, exit, ok
#   press LABEL / release LABEL   the left button alone
#   key NAME              a key pressed and released: Return, Escape, space, Down, Tab
#   down NAME / up NAME   a key pressed, or released, alone
#   tap LABEL [MS]        a finger down on LABEL and up after MS (default 50)
#   cancel-touch LABEL    a finger down on LABEL, then the touch cancelled
#   pad A|B               a game controller's button pressed and released
#   focus-away / focus-back   the keyboard's focus given to another window and back
#   box / no-box          waits for the launcher's box to show, or to be gone
#   wait MS               time passes
# record: the stand-in programs started, in order, as their record lines
# joined with ","; "-" for none. end: "ends" (status 0) or "runs" (the
# launcher still serves: Update Game then starts dvupdate.exe).
#
# A suite defines drive_STEP for each step it can take (drive_start,
# drive_click LABEL, ...) and names the steps it cannot in INPUT_CANNOT; the
# rows that need one are skipped there, and said so.
# Configure Game's tool is missing from the game folder: it shows its box.
INPUT_ROWS=(
  "a click|click play|dvremar.exe 0|ends"
  "a click on the launcher during its box: not acted on, the box keeps the keyboard|click configure; box; click play; wait 300; key Return; no-box; wait 300|-|runs"
  "a press during a box, let go after it|click configure; box; press play; key Return; no-box; release play; wait 300|-|runs"
  "Return held from before the window|down Return; start; wait 1000; up Return; wait 300|-|runs"
  "Space held from before the window|down space; start; wait 1000; up space; wait 300|-|runs"
  "Escape held from before the window|down Escape; start; wait 1000; up Escape; wait 300|-|runs"
  "a box opened by Return, closed by Escape, then Return opens it again|key Down; key Return; box; key Escape; no-box; key Return; box; key Escape; no-box|-|runs"
  "Return held with the box up|key Down; down Return; box; wait 1500; up Return; box; key Return; no-box|-|runs"
  "OK clicked closes the box|click configure; box; click ok; no-box|-|runs"
  "a key pressed away from the window, held as the focus comes back|focus-away; down Return; focus-back; wait 1000; up Return; wait 300|-|runs"
  "a tap on Play Game|tap play|dvremar.exe 0|ends"
  "a 400 ms touch on Play Game|tap play 400|dvremar.exe 0|ends"
  "a cancelled touch|cancel-touch play; wait 300|-|runs"
  "a pad's A answers the box|click configure; box; pad A; no-box|-|runs"
)

# Runs every row in a game folder $1 of the first edition (with dvremar.exe
# and dvupdate.exe as stand-ins, no dvconfig.exe); a failing row fails the
# suite.
run_input_table() {
  local folder=$1 row name steps record end step verb args started skip
  for row in "${INPUT_ROWS[@]}"; do
    IFS='|' read -r name steps record end <<<"$row"
    skip=
    IFS=';' read -ra step_list <<<"$steps"
    for step in "${step_list[@]}"; do
      read -r verb _ <<<"$step"
      [[ " ${INPUT_CANNOT:-} " == *" $verb "* ]] && skip=$verb
    done
    if [ -n "$skip" ]; then
      echo "SKIP: $name (no $skip here)"
      continue
    fi
    : >"$RECORD"
    started=
    [[ "$steps" == *start* ]] || { drive_start "$folder"; started=1; }
    for step in "${step_list[@]}"; do
      read -r verb args <<<"$step"
      case "$verb" in
        start) drive_start "$folder"; started=1 ;;
        wait) sleep "$(bc <<<"scale=3; $args / 1000")" ;;
        *) [ -n "$started" ] || [[ "$verb" == down || "$verb" == up ]] ||
             fail "$name: $verb before the launcher started"
           "drive_${verb//-/_}" $args ;;
      esac
    done
    expect_input_row "$name" "$record" "$end"
    echo "PASS: $name"
  done
}

# The record and the launcher's state after a row, then the launcher ended.
expect_input_row() {
  local name=$1 record=$2 end=$3 want lines
  if [ "$record" = - ]; then want=; else want=${record//,/$'\n'}; fi
  lines=0
  [ -n "$want" ] && lines=$(wc -l <<<"$want")
  [ "$lines" -gt 0 ] && wait_for_records "$lines" "$name"
  wait_stubs_done
  expect_record "$want" "$name"
  if [ "$end" = ends ]; then
    expect_exit_0 "$name"
  else
    expect_running "$name"
    drive_click update
    wait_for_records $((lines + 1)) "$name: Update Game afterwards"
    drive_end
  fi
}
