# Google Benchmark's CSV output, run with repetitions and aggregates only, as
# a Markdown table of medians.
BEGIN { FS = "," }

/^"/ && $9 == "" {
  name = $1
  gsub(/"/, "", name)
  sub(/\/real_time/, "", name)
  if (sub(/_median$/, "", name)) {
    order[++n] = name
    real[name] = $3
    cpu[name] = $4
    unit[name] = $5
  } else if (sub(/_stddev$/, "", name)) {
    spread[name] = $3
  }
}

# About three significant digits, without exponents.
function fmt(v) {
  return sprintf(v >= 100 ? "%.0f" : v >= 10 ? "%.1f" : "%.2f", v)
}

END {
  print "| micro-benchmark | real time: median (± s.d.) | CPU time of the calling thread: median |"
  print "|---|---|---|"
  for (i = 1; i <= n; i++) {
    k = order[i]
    printf "| %s | %s %s (± %s) | %s %s |\n", k, fmt(real[k]), unit[k], fmt(spread[k]), fmt(cpu[k]), unit[k]
  }
}
