#!/usr/bin/python3
"""SymPy's simplify(diff(f)) for the first lines of the corpus, cached.

    bench/sympy_simplified.py [LINES] [SECONDS] [JOBS]

Writes bench/sympy_simplified.tsv: for each of the first LINES lines of
bench/corpus.txt (400 unless told), the line, SymPy's simplified derivative
in derive's syntax (empty where SymPy took longer than SECONDS, 20 unless
told, or failed) and the seconds it took. SymPy needs seconds a line, so its
answers are kept in the tree and bench/simplify_vs_sympy.py --simplified
reads them. Needs Debian's python3-sympy (.ci/install-deps compare).
"""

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


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 400
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    lines = open(os.path.join(HERE, "corpus.txt")).read().splitlines()[:count]
    with multiprocessing.Pool(jobs, maxtasksperchild=20) as pool:
        results = pool.map(simplified, [(line, seconds) for line in lines], chunksize=1)
    with open(CACHE, "w", encoding="utf-8") as cache:
        for line, text, took in results:
            cache.write(f"{line}\t{text}\t{took:.3f}\n")


if __name__ == "__main__":
    main()
