#!/usr/bin/env bash
# Batch throughput of the recipes of recipes/ against derive itself: the
# corpus repeated to DERIVE_BENCH_LINES lines (4,000,000) in a file, output
# to /dev/null, each command the best of DERIVE_BENCH_ROUNDS (3) runs, wall
# time from start to exit (a local Dask cluster's start and stop included).
# Every command may use the N CPUs of the machine (nproc), or only the first
# N when DERIVE_BENCH_CPUS=N (through taskset). Builds nothing: BUILD_DIR
# (default build/release) must hold a built Release tree. A recipe whose
# engine is missing (GNU parallel, Debian's python3-distributed) is left out.
# DERIVE_BENCH_OPTIONS (none) are given to every derive, as "-s" or "-n 3".
#
#   bench/recipes.sh [BUILD_DIR]

set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/repeated_corpus.sh
source "$here/repeated_corpus.sh"
root=$(dirname "$here")
build=${1:-$root/build/release}
lines=${DERIVE_BENCH_LINES:-4000000}
rounds=${DERIVE_BENCH_ROUNDS:-3}
read -r -a options <<<"${DERIVE_BENCH_OPTIONS:-}"
program=$build/derive
[ -x "$program" ] || { echo "recipes.sh: $program is missing; build first" >&2; exit 1; }

pin=()
cpus=$(nproc)
if [ -n "${DERIVE_BENCH_CPUS:-}" ]; then
  cpus=$DERIVE_BENCH_CPUS
  pin=(taskset -c "0-$((cpus - 1))")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/input.txt
repeat_corpus "$lines" "$input"
lines=$(wc -l <"$input")

now() { date +%s.%N; }
# The best wall time of a command over the rounds, its standard input the
# file $from (or nothing). Status 1 (lines without a derivative, which the
# corpus has) is what every run of derive gives.
from=/dev/null
best_of() {
  local best="" start took status
  for ((r = 0; r < rounds; r++)); do
    start=$(now)
    status=0
    "${pin[@]}" "$@" <"$from" >/dev/null 2>"$work/stderr" || status=$?
    took=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
    # parallel exits with the number of blocks that failed.
    if [ "$status" -gt 1 ] && [ "$1" != parallel ]; then
      echo "recipes.sh: $* exited with $status" >&2
      tail -3 "$work/stderr" >&2
      exit 1
    fi
    if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$took; fi
  done
  echo "$best"
}
row() { # NAME COMMAND...
  local name=$1
  shift
  local took
  took=$(best_of "$@")
  awk -v n="$name" -v t="$took" -v l="$lines" 'BEGIN { printf "%-40s %9.2f %12.0f\n", n, t, l / t }'
}

echo "derive -b${options[*]:+ ${options[*]}}: $lines lines ($(du -h "$input" | cut -f1)), CPUs: $cpus of $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-40s %9s %12s\n' command seconds "lines/second"
row "derive -b" "$program" -b "${options[@]}" "$input"
row "derive -b -j $cpus" "$program" -b -j "$cpus" "${options[@]}" "$input"
if [[ $(parallel --version 2>/dev/null) == "GNU parallel"* ]]; then
  row "parallel --pipe-part --block -4" \
    parallel -j "$cpus" --pipe-part -a "$input" --keep-order --block -4 "$program" -b "${options[@]}"
  from=$input
  row "parallel --pipe --block 10M" \
    parallel -j "$cpus" --pipe --keep-order --block 10M "$program" -b "${options[@]}"
  export DERIVE=$program
  row "parallel --pipe -N 100000 derive-block" \
    parallel -j "$cpus" --pipe --keep-order -N 100000 \
    "$root/recipes/derive-block" '{#}' 100000 input.txt "${options[@]}"
  from=/dev/null
else
  echo "GNU parallel is missing: its recipes are left out"
fi
if /usr/bin/python3 -c 'import dask.bag, distributed' 2>/dev/null; then
  row "dask_derive.py --workers $cpus" /usr/bin/python3 "$root/recipes/dask_derive.py" \
    --workers "$cpus" --blocksize 8MiB --derive "$program" "$input" -- "${options[@]}"
else
  echo "Dask distributed is missing: its recipe is left out"
fi
