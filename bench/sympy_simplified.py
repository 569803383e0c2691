#!/usr/bin/python3
"""SymPy's simplify(diff(f)) for the lines of the corpus, cached.

    bench/sympy_simplified.py [--lines N] [--seconds S] [--jobs J] [--fresh]

Writes bench/sympy_simplified.tsv: for each of the first N lines of
bench/corpus.txt (all unless told), the line, SymPy's simplified derivative
in derive's syntax (empty where SymPy took longer than S seconds, 20 unless
told, or failed) and the seconds it took. SymPy needs seconds a line, so its
answers are kept in the tree and bench/simplify_vs_sympy.py --simplified
reads them. Rows already in the cache for the same lines are kept as they
are and only the missing lines are run, in J processes (2 unless told); each
row is written as it comes, so an interrupted run resumes where it stopped.
--fresh runs every line again. Needs Debian's python3-sympy
(.ci/install-deps compare).
"""

import argparse
import multiprocessing
import os
import signal
import sys
import time

import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from simplify_vs_sympy import X, Reader, in_derive_syntax  # noqa: E402

CACHE = os.path.join(HERE, "sympy_simplified.tsv")


class TooLong(Exception):
    pass


def on_alarm(_signum, _frame):
    raise TooLong()


def simplified(task):
    line, seconds = task
    signal.signal(signal.SIGALRM, on_alarm)
    start = time.perf_counter()
    signal.alarm(seconds)
    try:
        text = in_derive_syntax(sympy.simplify(sympy.diff(Reader(line).read(), X)))
    except Exception:  # noqa: BLE001 - timed out, unreadable or failed: no answer
        text = ""
    finally:
        signal.alarm(0)
    return line, text, time.perf_counter() - start


def options():
    parser = argparse.ArgumentParser(description="Cache SymPy's simplify(diff(f)).")
    parser.add_argument("--lines", type=int, help="the first N corpus lines (all unless told)")
    parser.add_argument("--seconds", type=int, default=20, help="SymPy's time a line")
    parser.add_argument("--jobs", type=int, default=2, help="SymPy processes at once")
    parser.add_argument("--fresh", action="store_true", help="run the cached lines again")
    return parser.parse_args()


def kept_rows(lines, fresh):
    """The cache's rows, verbatim, while they hold the corpus's lines in order."""
    if fresh or not os.path.exists(CACHE):
        return []
    kept = []
    with open(CACHE, encoding="utf-8") as cache:
        # a row with no newline after it was cut off mid-write: run its line again
        for line, row in zip(lines, cache.read().split("\n")[:-1]):
            if row.split("\t")[0] != line or row.count("\t") != 2:
                break
            kept.append(row)
    return kept


def main():
    args = options()
    lines = open(os.path.join(HERE, "corpus.txt")).read().splitlines()[:args.lines]
    kept = kept_rows(lines, args.fresh)
    missing = [(line, args.seconds) for line in lines[len(kept):]]
    with open(CACHE, "w", encoding="utf-8") as cache:
        cache.writelines(row + "\n" for row in kept)
        cache.flush()
        with multiprocessing.Pool(args.jobs, maxtasksperchild=20) as pool:
            # imap keeps the corpus's order; each row is flushed so that a stopped run resumes
            for line, text, took in pool.imap(simplified, missing, chunksize=1):
                cache.write(f"{line}\t{text}\t{took:.3f}\n")
                cache.flush()


if __name__ == "__main__":
    main()
