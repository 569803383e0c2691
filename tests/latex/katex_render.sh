#!/usr/bin/env bash
# Renders the program's LaTeX with KaTeX: for the corpus and for generated
# expressions, derive -b --latex and derive -b -s --latex, every non-empty
# line through katex_check.js.
#
#   katex_render.sh DERIVE GENERATOR CORPUS CHECK_JS WORK_DIR
#
# Exit status 77 (skipped) when node or KaTeX is missing, except under CI,
# which installs both, so that a lost install step fails rather than skips.
set -uo pipefail
derive=$1 generator=$2 corpus=$3 check=$4 work=$5

missing() {
  if [ "${CI:-}" = true ]; then
    echo "$1 is missing: .ci/install-deps ci installs it" >&2
    exit 1
  fi
  echo "$1 is missing: skipped"
  exit 77
}

command -v node >/dev/null || missing node
mkdir -p "$work"
"$generator" >"$work/generated.txt" || exit 1

failed=0
for input in "$corpus" "$work/generated.txt"; do
  for mode in --latex "-s --latex"; do
    output="$work/$(basename "$input" .txt)${mode// /}.tex"
    # Status 1 only says that some lines had no derivative.
    "$derive" -b $mode "$input" >"$output" 2>/dev/null
    status=$?
    if [ "$status" -gt 1 ]; then
      echo "derive -b $mode $input: exit status $status" >&2
      exit 1
    fi
    echo "== derive -b $mode $(basename "$input")"
    node "$check" <"$output"
    status=$?
    [ "$status" -eq 77 ] && missing KaTeX
    [ "$status" -eq 0 ] || failed=1
  done
done
exit "$failed"
