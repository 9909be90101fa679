# One row of the results table from files of values, one number a line: the
# launcher's first, then each program it is compared with (bench/run.sh: the
# floor program and feh). Prints the median and range of each, then the ratio
# of the launcher's median to each other one's. A file without values gives
# "n/a", or with none=1 "none of RUNS runs" where the file is there (the runs
# were tried) and "n/a" only where it is not. Set: title, decimals, runs (how
# many were tried), none.
# Read in BEGIN: an empty file gives the main loop no line to tell it by.
BEGIN {
  files = ARGC - 1
  for (f = 1; f <= files; f++) {
    n[f] = 0
    while ((got = (getline v < ARGV[f])) > 0) values[f, ++n[f]] = v + 0
    tried[f] = got == 0
    close(ARGV[f])
    sort(f)
  }
  line = "| " title
  for (f = 1; f <= files; f++) line = line " | " cell(f)
  for (f = 2; f <= files; f++) line = line " | " ratio(1, f)
  print line " |"
  exit
}

function sort(f,   i, j, v) {
  for (i = 2; i <= n[f]; i++) {
    v = values[f, i]
    for (j = i - 1; j > 0 && values[f, j] > v; j--) values[f, j + 1] = values[f, j]
    values[f, j + 1] = v
  }
}

function median(f,   h) {
  h = n[f]
  return h % 2 ? values[f, (h + 1) / 2] : (values[f, h / 2] + values[f, h / 2 + 1]) / 2
}

function cell(f,   format, text) {
  if (n[f] == 0) return none && tried[f] ? sprintf("none of %d runs", runs) : "n/a"
  format = "%." decimals "f"
  text = sprintf(format " (" format "–" format ")", median(f), values[f, 1], values[f, n[f]])
  if (n[f] < runs) text = text sprintf(" [%d of %d runs]", n[f], runs)
  return text
}

function ratio(a, b) {
  if (n[a] == 0 || n[b] == 0 || median(b) <= 0) return "n/a"
  return sprintf("%.2f", median(a) / median(b))
}
