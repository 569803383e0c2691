#!/usr/bin/env python3
"""Remakes flint-sources.txt: the FLINT files that the simplifier's library
needs, its undefined symbols followed through the objects of a whole FLINT.

  web/deps/flint_sources.py FLINT_SRC OBJ_DIR LIBRARY.a > web/deps/flint-sources.txt

OBJ_DIR holds every FLINT file compiled by build.sh (DERIVE_FLINT_SOURCES
naming a list of them all), each object named as its path with '_' for '/'.
"""
import os
import subprocess
import sys

NM = os.path.join(subprocess.run(["em-config", "LLVM_ROOT"], capture_output=True, text=True,
                                 check=True).stdout.strip(), "llvm-nm")


def symbols(path):
    """The symbols each member of an object or archive defines and needs."""
    out = subprocess.run([NM, "--print-file-name", path], capture_output=True, text=True,
                         check=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        fields = line.rsplit(":", 1)[-1].split()
        if len(fields) == 2 and fields[0] == "U":
            undefined.add(fields[1])
        elif len(fields) == 3 and fields[1] in "TDBRCVW":
            defined.add(fields[2])
    return defined, undefined


def sources(flint_src):
    """Every FLINT file an object may come from, by its object's name."""
    names = {}
    for folder, _, files in os.walk(flint_src):
        for name in files:
            if name.endswith(".c"):
                path = os.path.relpath(os.path.join(folder, name), flint_src)
                obj = path.replace("/", "_") + ".o"
                if obj in names:
                    sys.exit(f"{path} and {names[obj]} make one object's name")
                names[obj] = path
    return names


def main():
    flint_src, obj_dir, library = sys.argv[1:4]
    names = sources(flint_src)
    definer, needs = {}, {}
    for obj in sorted(os.listdir(obj_dir)):
        defined, undefined = symbols(os.path.join(obj_dir, obj))
        needs[obj] = undefined
        for symbol in defined:
            definer.setdefault(symbol, obj)
    wanted, todo = set(), list(symbols(library)[1])
    while todo:
        obj = definer.get(todo.pop())
        if obj is None or obj in wanted:
            continue
        wanted.add(obj)
        todo.extend(needs[obj])
    print("# FLINT's files that the normal form links: made by flint_sources.py")
    for path in sorted(names[obj] for obj in wanted):
        print(path)


if __name__ == "__main__":
    main()
