# One row of the results table: the median and range of the launcher's values
# (the first file) and of feh's (the second), one number a line, and the
# ratio of the medians. Set: title, decimals, runs (how many were tried).
FILENAME == ARGV[1] { launcher[++nl] = $1; next }
{ feh[++nf] = $1 }

function sort(a, n,   i, j, v) {
  for (i = 2; i <= n; i++) {
    v = a[i]
    for (j = i - 1; j > 0 && a[j] > v; j--) a[j + 1] = a[j]
    a[j + 1] = v
  }
}

function median(a, n) {
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}

function cell(a, n,   f, text) {
  if (n == 0) return "n/a"
  f = "%." decimals "f"
  text = sprintf(f " (" f "–" f ")", median(a, n), a[1], a[n])
  if (n < runs) text = text sprintf(" [%d of %d runs]", n, runs)
  return text
}

END {
  sort(launcher, nl)
  sort(feh, nf)
  ratio = "n/a"
  if (nl > 0 && nf > 0 && median(feh, nf) > 0) ratio = sprintf("%.2f", median(launcher, nl) / median(feh, nf))
  printf "| %s | %s | %s | %s |\n", title, cell(launcher, nl), cell(feh, nf), ratio
}
