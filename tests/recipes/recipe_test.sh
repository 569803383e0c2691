#!/usr/bin/env bash
# The recipes that run derive -b under GNU parallel and Dask, held to derive
# -b itself on the same files: the same output byte for byte, the same
# diagnostics, and the exit status the documents promise.
#
#   recipe_test.sh CASE DERIVE CORPUS RECIPES_DIR WORK_DIR
#
# CASE is parallel-pipe, parallel-lines, parallel-hosts or dask. Exit status
# 77 (skipped) when parallel or Dask is missing, except under CI, which
# installs both, so that a lost install step fails rather than skips.
set -uo pipefail
case=$1 derive=$2 corpus=$3 recipes=$4 work=$5
python=${DERIVE_PYTHON:-/usr/bin/python3}
export LC_ALL=C

missing() {
  if [ "${CI:-}" = true ]; then
    echo "$1 is missing: .ci/install-deps ci installs it" >&2
    exit 1
  fi
  echo "$1 is missing: skipped"
  exit 77
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

case $case in
parallel-*) [[ $(parallel --version 2>/dev/null) == "GNU parallel"* ]] || missing "GNU parallel" ;;
dask) "$python" -c 'import dask.bag, distributed' 2>/dev/null || missing "Dask distributed" ;;
*)
  echo "recipe_test.sh: unknown case '$case'" >&2
  exit 2
  ;;
esac

derive=$(realpath "$derive") corpus=$(realpath "$corpus") recipes=$(realpath "$recipes")
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

# Bytes of no encoding, then the corpus three times, with empty lines and
# lines no rule knows among its own lines without a derivative (too long
# ones), and a last line without a line end; the same lines ended by CR LF;
# and lines that all derive.
for _ in 1 2 3; do
  printf 'x*\351t\nx^2\377\n'
  awk '{ print } NR % 97 == 0 { print "" } NR % 101 == 0 { print "foo(x)*x" }' "$corpus"
done >lf.txt
printf 'x^3' >>lf.txt
sed 's/$/\r/' lf.txt >crlf.txt
for _ in $(seq 2000); do printf 'x^2\nsin(x)*x\n'; done >clean.txt

# derive -b on one file: its output, its diagnostics and its status.
reference() {
  "$derive" -b "$1" >"$1.out" 2>"$1.err"
  echo $? >"$1.status"
}
for input in lf.txt crlf.txt clean.txt; do reference "$input"; done
[ "$(cat lf.txt.status)" = 1 ] && [ "$(cat clean.txt.status)" = 0 ] ||
  fail "derive -b: statuses $(cat lf.txt.status) and $(cat clean.txt.status), not 1 and 0"
grep -q 'empty line' lf.txt.err && grep -q 'no rule' lf.txt.err &&
  grep -q 'longer than 255' lf.txt.err || fail "the input lacks a kind of line without derivative"

same_output() { # ACTUAL REFERENCE_INPUT WHAT
  cmp -s "$1" "$2.out" || fail "$3: output differs from derive -b $2"
}
# Blocks report their lines as lines of "-" counted from the block's start:
# the messages must be the same, in any order.
same_messages() { # ACTUAL REFERENCE_INPUT WHAT
  if ! diff <(sed -E 's/^derive: [^:]*:[0-9]+(:[0-9]+)?: //' "$1" | sort) \
    <(sed -E 's/^derive: [^:]*:[0-9]+(:[0-9]+)?: //' "$2.err" | sort) >/dev/null; then
    fail "$3: diagnostics differ from derive -b $2"
  fi
}
# derive's status from a job log: the highest exit status of any block, and
# 2 for a block that was killed (Exitval -1, or a signal).
log_status() {
  awk -F'\t' 'NR > 1 { e = $7 < 0 || $8 != 0 ? 2 : $7; if (e > s) s = e } END { print s + 0 }' "$1"
}
# How many blocks of a job log failed: what parallel exits with (to 100).
log_failures() { awk -F'\t' 'NR > 1 && $7 != 0 { n++ } END { print n + 0 }' "$1"; }

# Runs parallel with the arguments given and checks the output, the
# messages, parallel's status and derive's status from the job log.
check_parallel() { # WHAT INPUT PARALLEL_ARGUMENT...
  local what=$1 input=$2
  shift 2
  rm -f jobs.log
  parallel --joblog jobs.log "$@" >actual.out 2>actual.err
  local status=$?
  same_output actual.out "$input" "$what"
  same_messages actual.err "$input" "$what"
  local blocks failed
  blocks=$(($(wc -l <jobs.log) - 1))
  failed=$(log_failures jobs.log)
  [ "$blocks" -gt 1 ] || fail "$what: $blocks block, not several"
  [ "$status" = "$failed" ] || fail "$what: parallel's status $status, not $failed failed blocks"
  [ "$(log_status jobs.log)" = "$(cat "$input.status")" ] ||
    fail "$what: derive's status from the job log is $(log_status jobs.log)"
}

case $case in
parallel-pipe)
  # The plain recipes: a stream cut into blocks at LFs, and a file cut in
  # place; CR LF and the last line without a line end go through whole.
  for input in lf.txt crlf.txt clean.txt; do
    check_parallel "--pipe $input" "$input" --pipe --keep-order -j 4 --block 16k \
      --recend '\n' "$derive" -b <"$input"
    check_parallel "--pipe-part $input" "$input" --pipe-part -a "$input" --keep-order \
      -j 4 --block 16k "$derive" -b
  done
  ;;
parallel-lines)
  # Blocks of a fixed number of lines, so that derive-block names each
  # diagnostic's file and line as derive -b FILE does, in the same order.
  for input in lf.txt crlf.txt; do
    DERIVE=$derive parallel --pipe --keep-order -j 4 -N 500 --joblog jobs.log \
      "$recipes/derive-block" '{#}' 500 "$input" <"$input" >actual.out 2>actual.err
    same_output actual.out "$input" "derive-block $input"
    cmp -s actual.err "$input.err" || fail "derive-block $input: diagnostics differ"
    [ "$(log_status jobs.log)" = 1 ] || fail "derive-block $input: status $(log_status jobs.log)"
  done
  # derive's options pass through, and so does a status of 2.
  DERIVE=$derive "$recipes/derive-block" 3 10 f.txt -s <<<'x*x' >actual.out 2>actual.err
  status=$?
  [ "$status" = 0 ] && [ "$(cat actual.out)" = "2*x" ] ||
    fail "derive-block -s: status $status, output '$(cat actual.out)'"
  printf 'foo(x)\n' | DERIVE=$derive "$recipes/derive-block" 3 10 f.txt >/dev/null 2>actual.err
  status=$?
  [ "$status" = 1 ] && [ "$(cat actual.err)" = "derive: f.txt:21: no rule for 'foo(x)'" ] ||
    fail "derive-block 3 10: status $status, diagnostic '$(cat actual.err)'"
  DERIVE=$derive "$recipes/derive-block" 1 10 f.txt --no-such-option </dev/null 2>/dev/null
  status=$?
  [ "$status" = 2 ] || fail "derive-block with a usage error: status $status, not 2"
  ;;
parallel-hosts)
  # Two hosts through a stand-in for ssh that runs the remote command here,
  # as a login shell on the host would, and logs the host's name. sshd sets
  # SHELL, which parallel's remote worker runs the job with; CI may not.
  cat >ssh <<EOF
#!/bin/sh
SHELL=/bin/sh
export SHELL
while [ \$# -gt 0 ]; do
  case \$1 in -[opliF]) shift 2 ;; -*) shift ;; *) break ;; esac
done
echo "\$1" >>"$work/hosts.log"
shift
[ "\${1-}" = -- ] && shift
exec sh -c "\$*"
EOF
  chmod +x ssh
  for input in lf.txt crlf.txt; do
    rm -f hosts.log
    check_parallel "-S 2/alpha,2/beta $input" "$input" --ssh "$work/ssh" -S 2/alpha,2/beta \
      --pipe-part -a "$input" --keep-order --block 16k "$derive" -b
    for host in alpha beta; do
      grep -qx "$host" hosts.log || fail "-S $input: no block went to $host"
    done
  done
  # ':' is this host, without ssh.
  check_parallel "-S : lf.txt" lf.txt -S 4/: --pipe --keep-order --block 16k "$derive" -b <lf.txt
  ;;
dask)
  # A local cluster of two workers, small partitions so that each file has
  # several; derive -b on the same files, one missing, is the reference.
  "$derive" -b lf.txt missing.txt crlf.txt >all.out 2>all.err
  all_status=$?
  timeout 300 "$python" "$recipes/dask_derive.py" --workers 2 --blocksize 20kB \
    --derive "$derive" lf.txt missing.txt crlf.txt >actual.out 2>actual.err
  status=$?
  cmp -s actual.out all.out || fail "dask: output differs from derive -b"
  # The recipe renumbers the partitions' lines and keeps their order.
  cmp -s actual.err all.err || fail "dask: diagnostics differ from derive -b"
  [ "$status" = 2 ] && [ "$all_status" = 2 ] || fail "dask: status $status, derive's $all_status"
  # A clean file exits 0, and derive's options reach each partition.
  timeout 300 "$python" "$recipes/dask_derive.py" --workers 2 --blocksize 4kB \
    --derive "$derive" clean.txt -- -s >actual.out 2>actual.err
  status=$?
  "$derive" -b -s clean.txt >clean_s.out
  [ "$status" = 0 ] && [ ! -s actual.err ] && cmp -s actual.out clean_s.out ||
    fail "dask -- -s: status $status, or output differs from derive -b -s"
  ;;
esac

[ "$failures" = 0 ] || exit 1
echo "$case: the recipes give what derive -b gives"
