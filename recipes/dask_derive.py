#!/usr/bin/python3
"""derive -b on a Dask cluster: the lines of FILEs as a bag, each partition
piped through one derive -b process on a worker, the outputs written in input
order.

Standard output is what derive -b FILE... writes, byte for byte; standard
error has its diagnostics, in the same order, with each file's name and line
numbers counted from the start of the file, as derive -b FILE... gives them;
the exit status is derive's (0, 1 or 2).

    recipes/dask_derive.py [--scheduler ADDRESS | --workers N]
                           [--blocksize BYTES] [--derive PROGRAM]
                           FILE... [-- DERIVE_OPTION...]

Without --scheduler, a local cluster of N worker processes (default 2) is
started and stopped. PROGRAM (default: derive, found on each worker's PATH)
must be the same build on every worker; the FILEs must be readable by every
worker under the same names.
"""

import argparse
import collections
import logging
import os
import re
import subprocess
import sys

# One byte per character, both ways: the bytes of a line reach derive as they
# are in the file, whatever their encoding.
ENCODING = "latin-1"
# "derive: -:LINE: MESSAGE" or "derive: -:LINE:COLUMN: MESSAGE": a diagnostic
# of the LINE-th line of the partition.
BLOCK_DIAGNOSTIC = re.compile(rb"^derive: -:([0-9]+)((?::[0-9]+)?): ", re.M)


def derive_partition(lines, program, options):
    """Runs derive -b on one partition's lines; returns its output, its
    diagnostics, its exit status and how many lines it was given."""
    lines = list(lines)
    data = "".join(lines).encode(ENCODING)
    try:
        done = subprocess.run(
            [program, "-b", *options, "-"], input=data, capture_output=True, check=False
        )
    except OSError as error:
        reason = "derive: cannot run %s: %s\n" % (program, error.strerror)
        return b"", reason.encode(ENCODING, "replace"), 2, len(lines)
    return done.stdout, done.stderr, done.returncode, len(lines)


def renumber(diagnostics, name, offset):
    """Names the file and counts the lines from its start, not the partition's."""
    prefix = b"derive: " + os.fsencode(name) + b":"

    def line(match):
        return prefix + b"%d%s: " % (int(match.group(1)) + offset, match.group(2))

    return BLOCK_DIAGNOSTIC.sub(line, diagnostics)


def parse_arguments(argv):
    if "--" in argv:
        cut = argv.index("--")
        argv, options = argv[:cut], argv[cut + 1 :]
    else:
        options = []
    parser = argparse.ArgumentParser(
        description="derive -b on a Dask cluster, the output in input order."
    )
    place = parser.add_mutually_exclusive_group()
    place.add_argument("--scheduler", help="address of a running scheduler")
    place.add_argument(
        "--workers", type=int, default=2, help="workers of a local cluster (2)"
    )
    parser.add_argument(
        "--blocksize", default="8MiB", help="bytes of a partition (8MiB)"
    )
    parser.add_argument("--derive", default="derive", help="the program (derive)")
    parser.add_argument("files", nargs="+", metavar="FILE")
    arguments = parser.parse_args(argv)
    arguments.options = options
    return arguments


def partitions(arguments):
    """Each file's partitions in input order, as (operand, delayed result),
    and for a file that cannot be read (operand, what derive would say)."""
    import dask.bag

    for operand, name in enumerate(arguments.files):
        if os.path.isdir(name):
            yield operand, "derive: %s: read error: Is a directory\n" % name
            continue
        try:
            with open(name, "rb") as file:
                if not file.read(1):
                    continue
        except OSError as error:
            yield operand, "derive: %s: %s\n" % (name, error.strerror)
            continue
        # The blocks end after an LF, so a CR LF is never cut in two; lines
        # that end in CR alone stay in one block.
        bag = dask.bag.read_text(name, blocksize=arguments.blocksize, encoding=ENCODING)
        derived = bag.map_partitions(
            derive_partition, arguments.derive, arguments.options
        )
        for part in derived.to_delayed():
            yield operand, part


def run(client, arguments):
    """Computes the partitions a window at a time and writes each in turn, so
    that a large input never has all its results in memory at once."""
    window = 4 * max(1, sum(client.nthreads().values()))
    lines_before = [0] * len(arguments.files)

    def write(operand, work):
        if isinstance(work, str):
            sys.stderr.write(work)
            sys.stderr.flush()
            return 2
        output, diagnostics, code, count = work.result()
        name = arguments.files[operand]
        offset = lines_before[operand]
        lines_before[operand] += count
        sys.stdout.buffer.write(output)
        sys.stdout.buffer.flush()
        sys.stderr.buffer.write(renumber(diagnostics, name, offset))
        if code < 0:
            sys.stderr.buffer.write(b"derive: ended by signal %d\n" % -code)
            code = 2
        sys.stderr.buffer.flush()
        return code

    status = 0
    pending = collections.deque()
    for operand, part in partitions(arguments):
        if not isinstance(part, str):
            part = client.compute(part)
        pending.append((operand, part))
        if len(pending) == window:
            status = max(status, write(*pending.popleft()))
    while pending:
        status = max(status, write(*pending.popleft()))
    return status


def main(argv):
    arguments = parse_arguments(argv)
    import distributed

    if arguments.scheduler:
        with distributed.Client(arguments.scheduler) as client:
            return run(client, arguments)
    # Worker processes with one thread each: the work is in derive's
    # processes, and the local cluster prints nothing of its own.
    with distributed.LocalCluster(
        n_workers=arguments.workers,
        threads_per_worker=1,
        dashboard_address=None,
        silence_logs=logging.ERROR,
    ) as cluster, distributed.Client(cluster) as client:
        return run(client, arguments)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
