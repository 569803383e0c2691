#!/usr/bin/env bash
# The whole program against its I/O floor.
#
#   bench/console.sh [BUILD_DIR]
#
# Feeds 100,000 corpus lines (the corpus repeated) and a final "end" on
# standard input, output to /dev/null, to the built `derive` and to
# `derive_echo_floor`, which only reads the lines and echoes them with the
# same block reader and writer. The two alternate for 5 rounds; the per-line
# cost of each is the median (and the best) of its rounds. Then one more run
# of each under GNU time (or derive_peak_rss) gives its peak resident memory.
#
# Builds nothing: BUILD_DIR (default build/release under the source tree, or
# $DERIVE_BUILD_DIR) must hold a built Release tree. Environment:
# DERIVE_BENCH_LINES (100000), DERIVE_BENCH_ROUNDS (5), DERIVE_CORPUS
# (bench/corpus.txt). For steadier figures pin it to one CPU:
# taskset -c 2 bench/console.sh.

set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=${1:-${DERIVE_BUILD_DIR:-$root/build/release}}
corpus=${DERIVE_CORPUS:-$here/corpus.txt}
lines=${DERIVE_BENCH_LINES:-100000}
rounds=${DERIVE_BENCH_ROUNDS:-5}
rss_target_kib=4096

program=$build/derive
floor=$build/derive_echo_floor
for binary in "$program" "$floor"; do
  if [[ ! -x $binary ]]; then
    echo "console.sh: $binary is missing; build first: cmake --preset release && cmake --build --preset release" >&2
    exit 1
  fi
done
if [[ ! -s $corpus ]]; then
  echo "console.sh: no corpus at $corpus" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input=$work/input.txt
# The corpus repeated up to exactly $lines lines, then the stop word.
corpus_lines=$(wc -l <"$corpus")
copies=$(((lines + corpus_lines - 1) / corpus_lines))
for ((i = 0; i < copies; i++)); do cat "$corpus"; done | head -n "$lines" >"$input"
echo end >>"$input"
fed=$((lines + 1))

# Runs a binary on the input once; prints the elapsed nanoseconds.
elapsed_ns() {
  local start stop
  start=${EPOCHREALTIME/./}
  "$1" <"$input" >/dev/null
  stop=${EPOCHREALTIME/./}
  echo $(((stop - start) * 1000))
}

# The median and the smallest of the numbers on standard input.
median_and_best() {
  sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1] }'
}

# One untimed run of each to warm the page cache and the binaries.
"$program" <"$input" >/dev/null
"$floor" <"$input" >/dev/null

: >"$work/program.ns"
: >"$work/floor.ns"
for ((round = 1; round <= rounds; round++)); do
  elapsed_ns "$program" >>"$work/program.ns"
  elapsed_ns "$floor" >>"$work/floor.ns"
done
read -r program_median program_best < <(median_and_best <"$work/program.ns")
read -r floor_median floor_best < <(median_and_best <"$work/floor.ns")

# Peak resident set size in KiB of one run.
peak_rss_kib() {
  if [[ -x /usr/bin/time ]]; then
    /usr/bin/time -f %M -o "$work/rss" "$1" <"$input" >/dev/null
    tail -n 1 "$work/rss"
  elif [[ -x $build/derive_peak_rss ]]; then
    "$build/derive_peak_rss" "$1" <"$input" 2>&1 >/dev/null | tail -n 1
  else
    echo "?"
  fi
}
program_rss=$(peak_rss_kib "$program")
floor_rss=$(peak_rss_kib "$floor")

awk -v fed="$fed" -v rounds="$rounds" \
  -v pm="$program_median" -v pb="$program_best" -v fm="$floor_median" -v fb="$floor_best" \
  -v prss="$program_rss" -v frss="$floor_rss" -v target="$rss_target_kib" '
BEGIN {
  printf "input: %d lines (the last one \"end\"), %d rounds, output to /dev/null\n", fed, rounds
  printf "%-22s %12s %12s\n", "per line", "median", "best"
  printf "%-22s %9.1f ns %9.1f ns\n", "program (derive)", pm / fed, pb / fed
  printf "%-22s %9.1f ns %9.1f ns\n", "floor (echo only)", fm / fed, fb / fed
  printf "%-22s %12.1f %12.1f\n", "ratio program/floor", pm / fm, pb / fb
  printf "%-22s %9.1f ms %9.1f ms\n", "program, whole run", pm / 1e6, pb / 1e6
  if (prss == "?") {
    print "peak RSS: no way to measure it here"
  } else {
    printf "peak RSS: program %d KiB (%.2f MiB, target under %d KiB: %s), floor %d KiB\n",
      prss, prss / 1024, target, (prss < target ? "met" : "NOT met"), frss
  }
}'
