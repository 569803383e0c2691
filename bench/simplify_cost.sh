#!/usr/bin/env bash
# What -s costs a line in batch mode: derive -b -j 1 and derive -b -s -j 1
# over the corpus repeated to DERIVE_BENCH_LINES lines (400,000), output to
# /dev/null, on one core (taskset -c CORE, default 2), the runs alternating,
# the best of DERIVE_BENCH_ROUNDS (5) each. Prints nanoseconds a line for
# both and their ratio. Builds nothing: BUILD_DIR (default build/release)
# must hold a built Release tree.
#
#   bench/simplify_cost.sh [BUILD_DIR] [CORE]

set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/repeated_corpus.sh
source "$here/repeated_corpus.sh"
root=$(dirname "$here")
build=${1:-$root/build/release}
core=${2:-2}
lines=${DERIVE_BENCH_LINES:-400000}
rounds=${DERIVE_BENCH_ROUNDS:-5}
program=$build/derive
[ -x "$program" ] || { echo "simplify_cost.sh: $program is missing; build first" >&2; exit 1; }

input=$(mktemp)
trap 'rm -f "$input"' EXIT
repeat_corpus "$lines" "$input"
lines=$(wc -l < "$input")

now() { date +%s.%N; }
# The seconds of one run of the program with the options given.
run() {
  local start
  start=$(now)
  taskset -c "$core" "$program" -b -j 1 "$@" "$input" > /dev/null 2>&1 || true
  awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }'
}
smaller() { awk -v t="$1" -v b="$2" 'BEGIN { print (b == "" || t < b) ? t : b }'; }

plain=""
simplified=""
for ((r = 0; r < rounds; r++)); do
  plain=$(smaller "$(run)" "$plain")
  simplified=$(smaller "$(run -s)" "$simplified")
done
awk -v p="$plain" -v s="$simplified" -v n="$lines" -v c="$core" 'BEGIN {
  printf "lines: %d, core %s, best of the alternating runs\n", n, c
  printf "plain: %.0f ns a line, -s: %.0f ns a line, ratio %.2f\n", p * 1e9 / n, s * 1e9 / n, s / p
}'
