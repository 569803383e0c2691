#!/usr/bin/env bash
# Batch throughput by number of jobs: derive -b -j N over the corpus
# repeated to DERIVE_BENCH_LINES lines (400,000), output to /dev/null, for
# N = 1, 2, 4, 8 and 0 (one job a core; or the numbers given), the best of
# DERIVE_BENCH_ROUNDS (3) runs each. DERIVE_BENCH_OPTIONS are passed on too
# (e.g. "-s", "--steps", "--at 1"). Builds nothing: BUILD_DIR (default
# build/release) must hold a built Release tree.
#
#   DERIVE_BENCH_OPTIONS="-s" bench/jobs.sh [BUILD_DIR] [N]...

set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/repeated_corpus.sh
source "$here/repeated_corpus.sh"
root=$(dirname "$here")
build=${1:-$root/build/release}
shift || true
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(1 2 4 8 0)
lines=${DERIVE_BENCH_LINES:-400000}
rounds=${DERIVE_BENCH_ROUNDS:-3}
read -r -a options <<< "${DERIVE_BENCH_OPTIONS:-}"
program=$build/derive
[ -x "$program" ] || { echo "jobs.sh: $program is missing; build first" >&2; exit 1; }

input=$(mktemp)
trap 'rm -f "$input"' EXIT
repeat_corpus "$lines" "$input"

now() { date +%s.%N; }
echo "lines: $(wc -l < "$input"), cores: $(nproc), options: ${options[*]:-none}"
printf '%6s %12s %14s %9s\n' jobs seconds "lines/second" speedup
base=""
for n in "${jobs[@]}"; do
  best=""
  for ((r = 0; r < rounds; r++)); do
    start=$(now)
    "$program" -j "$n" -b "${options[@]}" "$input" > /dev/null 2>&1 || true
    took=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
    if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$took; fi
  done
  [ -n "$base" ] || base=$best
  label=$n
  [ "$n" != 0 ] || label="all"
  awk -v n="$label" -v t="$best" -v l="$lines" -v b="$base" \
    'BEGIN { printf "%6s %12.3f %14.0f %8.2fx\n", n, t, l / t, b / t }'
done
