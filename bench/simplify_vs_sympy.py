#!/usr/bin/python3
"""The simplified derivatives of `derive -s` beside SymPy's.

    bench/simplify_vs_sympy.py [BUILD_DIR] [CORPUS]
    bench/simplify_vs_sympy.py --simplified [BUILD_DIR]

For every line of the corpus (bench/corpus.txt) this differentiates the
expression with SymPy's diff, read as derive reads it (a/b/c is a/(b/c)),
prints SymPy's result in derive's syntax (no spaces, ^ for powers, derive's
function names) and compares its length with what `derive -s -b` prints.
Both are also evaluated at a few points where the expression is real in
every part, to be sure they are the same function. Reports how often
derive's text is no longer than SymPy's, the median ratio of the lengths,
and the lines where SymPy's is shorter, by kind. Needs Debian's
python3-sympy (.ci/install-deps compare).

With --simplified it compares, instead, with SymPy's simplify(diff(f)) on
the lines of bench/sympy_simplified.tsv (made by bench/sympy_simplified.py,
as SymPy takes seconds a line), on the lines SymPy finished.
"""

import collections
import math
import os
import re
import statistics
import subprocess
import sys

import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

X = sympy.Symbol("x")
FUNCTIONS = {
    "arccosech": sympy.acsch, "arccotanh": sympy.acoth, "arccosec": sympy.acsc,
    "arccotan": sympy.acot, "arcsinh": sympy.asinh, "arccosh": sympy.acosh,
    "arctanh": sympy.atanh, "arcsech": sympy.asech, "arctan": sympy.atan,
    "arcsin": sympy.asin, "arccos": sympy.acos, "arcsec": sympy.asec,
    "cosech": sympy.csch, "cotanh": sympy.coth, "cosec": sympy.csc, "cotan": sympy.cot,
    "sinh": sympy.sinh, "cosh": sympy.cosh, "tanh": sympy.tanh, "sech": sympy.sech,
    "sqrt": sympy.sqrt, "sin": sympy.sin, "cos": sympy.cos, "tan": sympy.tan,
    "sec": sympy.sec, "abs": sympy.Abs, "ln": sympy.log,
}
NAMES = sorted(FUNCTIONS, key=len, reverse=True)


def catalog_names():
    """The program's function names, from its catalog."""
    with open(os.path.join(ROOT, "src", "catalog", "functions.h"), encoding="utf-8") as header:
        return re.findall(r'\.name = "(\w+)"', header.read())


MISSING = [name for name in catalog_names() if name not in FUNCTIONS]
if MISSING:
    sys.exit("simplify_vs_sympy.py: no SymPy function for " + ", ".join(MISSING))
# SymPy's names back to derive's, longest first.
BACK = [("acsch", "arccosech"), ("acoth", "arccotanh"), ("asinh", "arcsinh"),
        ("acosh", "arccosh"), ("atanh", "arctanh"), ("asech", "arcsech"),
        ("acsc", "arccosec"), ("acot", "arccotan"), ("atan", "arctan"), ("asin", "arcsin"),
        ("acos", "arccos"), ("asec", "arcsec"), ("csch", "cosech"), ("coth", "cotanh"),
        ("csc", "cosec"), ("cot", "cotan"), ("log", "ln"), ("Abs", "abs")]


class Reader:
    """derive's reading of an input: '/' groups from the right (a/b/c is
    a/(b/c)), '^' from the right and tighter than a sign."""

    def __init__(self, text):
        self.text, self.pos = text.replace(" ", ""), 0

    def peek(self):
        return self.text[self.pos] if self.pos < len(self.text) else ""

    def read(self):
        e = self.sum()
        if self.pos != len(self.text):
            raise ValueError("unread: " + self.text[self.pos:])
        return e

    def sum(self):
        terms = []
        while True:
            sign = 1
            while self.peek() in ("+", "-") and self.peek():
                sign = -sign if self.peek() == "-" else sign
                self.pos += 1
            terms.append(sign * self.term())
            if self.peek() not in ("+", "-") or not self.peek():
                return sympy.Add(*terms)

    def term(self):
        e = self.quotient()
        while self.peek() == "*":
            self.pos += 1
            e = e * self.quotient()
        return e

    def quotient(self):
        e = self.unary()
        if self.peek() == "/":
            self.pos += 1
            return e / self.quotient()
        return e

    def unary(self):
        if self.peek() in ("+", "-") and self.peek():
            negative = self.peek() == "-"
            self.pos += 1
            e = self.unary()
            return -e if negative else e
        base = self.primary()
        if self.peek() == "^":
            self.pos += 1
            return base ** self.unary()
        return base

    def primary(self):
        c = self.peek()
        if c == "(":
            self.pos += 1
            e = self.sum()
            if self.peek() != ")":
                raise ValueError("unclosed")
            self.pos += 1
            return e
        m = re.match(r"(\d+\.?\d*|\.\d+)(E[+-]?\d+)?", self.text[self.pos:])
        if m:
            self.pos += m.end()
            return sympy.Rational(m.group(0).replace("E", "e"))
        for name in NAMES:
            if self.text.startswith(name, self.pos):
                self.pos += len(name)
                return FUNCTIONS[name](self.primary())
        if c == "x":
            self.pos += 1
            return X
        if c == "e":
            self.pos += 1
            return sympy.E
        if c.isalpha():
            self.pos += 1
            return sympy.Symbol(c, positive=True)
        raise ValueError("unexpected " + repr(c))


def in_derive_syntax(e):
    text = sympy.sstr(e).replace(" ", "").replace("**", "^")
    for old, new in BACK:
        text = re.sub(r"\b" + old + r"\(", new + "(", text)
    text = re.sub(r"\bexp\(", "e^(", text)
    return re.sub(r"\bE\b", "e", text)


def value(e, x):
    subs = {X: x}
    subs.update({s: 1.0 + 0.1 * (ord(s.name) - ord("a")) for s in e.free_symbols if s != X})
    try:
        v = complex(e.evalf(subs=subs))
    except Exception:  # noqa: BLE001 - huge or undefined values: no comparison there
        return None
    return v.real if abs(v.imag) < 1e-9 and math.isfinite(v.real) else None


def defined(e, x):
    """Whether e is defined at x as derive reads it: every part of it real,
    not only the whole (coth(acosh(u)) is real for u < -1, acosh(u) not)."""
    return all(value(part, x) is not None
               for part in sympy.preorder_traversal(e) if part.has(X) and not part.is_Atom)


def kind_of(line):
    for name in NAMES:
        if name in line:
            return name
    if "^" in line:
        return "powers"
    return "polynomial"


def tidy(text):
    """SymPy's e^(u) as derive writes it where u is one name or number."""
    return re.sub(r"e\^\((\w+)\)", r"e^\1", text)


def compare_with_simplified(build):
    rows = [row.split("\t") for row in
            open(os.path.join(HERE, "sympy_simplified.tsv"), encoding="utf-8").read().splitlines()]
    answered = [(line, tidy(theirs)) for line, theirs, _ in rows if theirs]
    ours = subprocess.run([os.path.join(build, "derive"), "-s", "-b"], check=False,
                          input="\n".join(line for line, _ in answered) + "\n",
                          capture_output=True, text=True).stdout.splitlines()
    compared, no_longer, ratios = 0, 0, []
    shorter = collections.Counter()
    examples = {}
    for (line, theirs), mine in zip(answered, ours):
        if not mine:
            continue
        compared += 1
        ratios.append(len(mine) / max(1, len(theirs)))
        if len(mine) <= len(theirs):
            no_longer += 1
            continue
        kind = kind_of(line)
        shorter[kind] += 1
        examples.setdefault(kind, (line, mine, theirs))
    print(f"lines SymPy finished: {len(answered)} of {len(rows)}; compared: {compared}")
    print(f"derive -s no longer than SymPy's simplify: {no_longer} "
          f"({100.0 * no_longer / compared:.1f}%)")
    print(f"median length ratio derive/SymPy: {statistics.median(ratios):.3f}")
    print(f"SymPy's seconds a line: {statistics.mean(float(row[2]) for row in rows):.3f} "
          "on average, timeouts included")
    print("lines where SymPy's is shorter, by kind:")
    for kind, count in shorter.most_common():
        line, mine, theirs = examples[kind]
        print(f"  {kind}: {count}, e.g. {line}  ->  {mine}  vs  {theirs}")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--simplified":
        build = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "release")
        compare_with_simplified(build)
        return
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release")
    corpus = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "corpus.txt")
    lines = open(corpus).read().splitlines()
    ours = subprocess.run([os.path.join(build, "derive"), "-s", "-b", corpus], check=False,
                          capture_output=True, text=True).stdout.splitlines()
    compared, no_longer, ratios, differ, outside = 0, 0, [], 0, 0
    shorter = collections.Counter()
    examples = {}
    for line, mine in zip(lines, ours):
        if not mine:
            continue
        try:
            theirs = in_derive_syntax(sympy.diff(Reader(line).read(), X))
        except (ValueError, TypeError):
            continue
        compared += 1
        if len(mine) <= len(theirs):
            no_longer += 1
        else:
            kind = kind_of(line)
            shorter[kind] += 1
            examples.setdefault(kind, (line, mine, theirs))
        ratios.append(len(mine) / max(1, len(theirs)))
        # the same function: read both back as derive prints them for people
        function = Reader(line).read()
        derivative = sympy.diff(function, X)
        try:
            simplified = sympy.sympify(mine.replace("^", "**"), locals=SYMPY_NAMES)
        except Exception:  # noqa: BLE001
            differ += 1
            continue
        for x in (0.37, 1.21):
            if not defined(function, x):
                outside += 1
                continue
            a = value(simplified, x)
            b = value(derivative, x)
            if a is not None and b is not None and abs(a - b) > 1e-6 * (1 + abs(b)):
                differ += 1
                print(f"values differ at x = {x}: {line}  ->  {mine}", file=sys.stderr)
                break
    print(f"lines compared: {compared}")
    print(f"derive -s no longer than SymPy: {no_longer} ({100.0 * no_longer / compared:.1f}%)")
    print(f"median length ratio derive/SymPy: {statistics.median(ratios):.3f}")
    print(f"lines whose values differ: {differ} ({outside} points outside the domain skipped)")
    print("lines where SymPy's is shorter, by kind:")
    for kind, count in shorter.most_common():
        line, mine, theirs = examples[kind]
        print(f"  {kind}: {count}, e.g. {line}  ->  {mine}  vs  {theirs}")


SYMPY_NAMES = {name: f for name, f in FUNCTIONS.items()}
SYMPY_NAMES.update({"e": sympy.E, "x": X})

if __name__ == "__main__":
    main()
