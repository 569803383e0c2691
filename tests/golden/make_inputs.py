#!/usr/bin/env python3
"""Writes the inputs of the golden records, one a line, for golden_dump.

The golden file holds, for every input listed here, what the engine gives:
the derivative byte for byte, or why it failed. The inputs are the benchmark
corpus, the fuzz seeds, the rows of tests/data/derivatives.tsv, well-formed
expressions drawn at random from the whole language, malformed texts and
bytes, and nests of every kind up to 255 characters. About 200 of them also
get rows at every pool level and stack reserve next to where their outcome
changes, since a faster engine must run short exactly where this one does;
where that is for each of them is also the table budget_boundaries.tsv.

The output depends on SEED and the repository's files alone (first-seen order,
never a set's or a hash's): running the script again gives the same bytes. A
row added to derivatives.tsv, a fuzz seed or a corpus line changes the inputs,
and may shift the random picks of boundary inputs: record again after it.

An input line is the escaped input alone (budget untouched), or the input,
TAB and "boundaries" (golden_dump searches both boundaries with its engine).
Escapes: \\\\ \\t \\n \\r, \\xHH for other bytes below 0x20 or from 0x7f, and for
a leading '#'.

To make tests/golden/golden.tar.xz and budget_boundaries.tsv again, from the
working tree's engine, run from the repository's root:

    tests/golden/record --check   # list what would change, replace nothing
    tests/golden/record           # list it, then replace both files

It builds golden_dump in the release tree, runs this script, records, and
lists every record and boundary row that changes, by input, before anything
is replaced; when nothing changes it replaces nothing.
"""

import os
import random
import re
import sys

SEED = 4926082
LONGEST = 255

# The names of the functions, in the order the engine tries them, read from
# the function catalog: a function added there is generated here too.
def engine_functions():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    table = os.path.join(root, "src", "catalog", "functions.h")
    with open(table, encoding="utf-8") as f:
        return re.findall(r'^\s*\{\.name = "([a-z]+)",', f.read(), re.M)


FUNCTIONS = engine_functions()
COMMON_FUNCTIONS = "sin cos tan ln sqrt".split()
# Letters and names that hold no x and name no function: constants.
CONSTANT_LETTERS = "a b c k n t y z A B C E K".split()
CONSTANT_NAMES = "pi end alpha mu omega tau g2 K1 Ab".split()
FIXED_NUMBERS = (
    "0 1 2 3 4 5 10 100 0.5 1.5 2.5 .5 .25 3. 1E3 1E-3 2.5E-3 2.5E2 3E+2 "
    "0.0 00 007 1.0 10.50 1.00001 1E0 6.02E23 .5E-1"
).split()
# Names no rule knows, beside the 27: misspelt, capitalised, run together.
UNKNOWN_NAMES = (
    "exp log lg tg ctg sinn coss SIN Sin Ln LN arcsinhh arc sinx( foo bar "
    "cotg sh ch th arsinh asin acos atan sqr cbrt absx"
).split()

# How many texts of each kind are drawn at random.
WELL_FORMED = 22000
MUTATED = 6000
RANDOM_BYTES = 2500
TOKEN_SOUP = 2000
FUNCTION_CHAINS = 800


def escape(data, leading=True):
    out = []
    for i, b in enumerate(data):
        if b == 0x5C:
            out.append("\\\\")
        elif b == 0x09:
            out.append("\\t")
        elif b == 0x0A:
            out.append("\\n")
        elif b == 0x0D:
            out.append("\\r")
        elif b < 0x20 or b >= 0x7F or (leading and i == 0 and b == 0x23):
            out.append("\\x%02x" % b)
        else:
            out.append(chr(b))
    return "".join(out)


class Inputs:
    """The inputs in first-seen order, each once."""

    def __init__(self):
        self.order = {}

    def add(self, text):
        data = text.encode("latin-1") if isinstance(text, str) else bytes(text)
        if len(data) <= LONGEST and data not in self.order:
            self.order[data] = len(self.order)
            return True
        return False

    def texts(self):
        return list(self.order)


class Expressions:
    """Well-formed texts of the expression language."""

    def __init__(self, rng):
        self.rng = rng

    def pick(self, items):
        return items[self.rng.randrange(len(items))]

    def chance(self, p):
        return self.rng.random() < p

    def digits(self, most):
        return "".join(self.pick("0123456789") for _ in range(1 + self.rng.randrange(most)))

    def number(self):
        if self.chance(0.5):
            return self.pick(FIXED_NUMBERS)
        kind = self.rng.randrange(6)
        if kind == 0:
            return self.digits(4)
        if kind == 1:
            return self.digits(3) + "." + self.digits(4)
        if kind == 2:
            return "." + self.digits(3)
        if kind == 3:
            return self.digits(2) + "."
        mantissa = self.pick(
            [self.digits(2), self.digits(2) + "." + self.digits(2), "." + self.digits(2)]
        )
        return mantissa + "E" + self.pick(["", "-", "+"]) + self.digits(2)

    def constant(self):
        kind = self.rng.randrange(10)
        if kind < 4:
            return self.number()
        if kind < 8:
            return self.pick(CONSTANT_LETTERS)
        if kind < 9:
            return self.pick(CONSTANT_NAMES)
        return "e"

    def leaf(self):
        return "x" if self.chance(0.65) else self.constant()

    def name(self):
        if self.chance(0.4):
            return self.pick(COMMON_FUNCTIONS)
        return self.pick(FUNCTIONS)

    def call(self, depth):
        name = self.name()
        kind = self.rng.randrange(10)
        if kind < 3:
            # sinx, lnlnx, sin2, sqrtsinx: the argument runs into the name
            inner = self.leaf() if self.chance(0.6) or depth <= 0 else self.call(depth - 1)
            return name + inner
        if kind < 4:
            # sin x: spaces between the name and its argument
            return name + self.pick([" ", "  "]) + self.leaf()
        return name + "(" + self.sum(depth - 1) + ")"

    def exponential(self, depth):
        bases = ["2", "10", "a", "b", "0.5", "2.5E-3", "pi", "n"]
        base = "e" if self.chance(0.5) else self.pick(bases)
        return base + "^" + self.exponent(depth)

    def exponent(self, depth):
        sign = self.pick(["", "", "", "-", "+"])
        kind = self.rng.randrange(6)
        if kind < 3 or depth <= 0:
            # x up there doubles the derivative (u^v): now and then
            return sign + ("x" if self.chance(0.3) else self.constant())
        if kind < 5:
            return sign + "(" + self.sum(depth - 1) + ")"
        return sign + self.call(depth - 1)

    def atom(self, depth):
        if depth <= 0:
            return self.leaf()
        kind = self.rng.randrange(12)
        if kind < 4:
            return self.leaf()
        if kind < 6:
            return "(" + self.sum(depth - 1) + ")"
        if kind < 10:
            return self.call(depth)
        return self.exponential(depth - 1)

    def factor(self, depth):
        base = self.atom(depth)
        if self.chance(0.2):
            base += "^" + self.exponent(depth - 1)
            # towers: a^b^c reads as a^(b^c)
            while self.chance(0.15):
                base += "^" + self.exponent(depth - 2)
        return base

    def term(self, depth):
        text = self.factor(depth)
        while self.chance(0.3 if depth > 1 else 0.45):
            op = self.pick("**/")
            sign = "-" if self.chance(0.12) else ("+" if self.chance(0.03) else "")
            text += self.spaced(op) + sign + self.factor(depth)
        return text

    def spaced(self, op):
        return f" {op} " if self.chance(0.05) else op

    def sum(self, depth):
        lead = self.pick(["", "", "", "", "", "", "-", "+", "- ", "--", "-+"])
        text = lead + self.term(depth)
        while self.chance(0.35 if depth > 1 else 0.5):
            text += self.spaced(self.pick("+-")) + self.term(depth)
        return text

    def light_term(self):
        """A term whose derivative is about as long as itself."""
        kind = self.rng.randrange(8)
        if kind < 2:
            return self.pick(
                ["x", "2*x", "a*x", f"x^{self.digits(1)}", f"{self.digits(1)}*x^{self.digits(1)}"]
            )
        if kind < 3:
            return self.constant()
        if kind < 6:
            name = self.pick(["sin", "cos", "sinh", "cosh", "ln", "sqrt", "abs", "sec"])
            inner = self.pick(["x", "2*x", "a*x", "x^2", "x+1"])
            return self.pick([f"{name}({inner})", f"{name}x", f"{self.constant()}*{name}({inner})"])
        if kind < 7:
            return self.pick(["e^x", "e^(2*x)", "2^x", "a^x", "e^-x", "x/2", "x/a", "1/x"])
        return f"{self.pick(CONSTANT_LETTERS)}*x^{self.pick(['n', 'k', '(n+1)', '-1', '0.5'])}"

    def flat_term(self):
        """A term whose derivative is no longer than itself."""
        if self.chance(0.3):
            return self.constant()
        return self.pick(
            ["x", "a*x", "x^2", f"x^{self.digits(1)}", "sin(x)", "sinx", "lnx", "ln(x)", "e^x",
             "sinh(x)", "cosh(x)", "x*x", "abs(x)", "x/2", "2*x", "(x)", "-x", "e^(x)"]
        )

    def long_sum(self, light, flat=0.0):
        """A sum towards the limit, of light or flat terms mostly or of ordinary ones."""
        target = 64 + self.rng.randrange(LONGEST - 63)
        text = ""
        while len(text) < target:
            if self.chance(flat):
                term = self.flat_term()
            elif self.chance(light):
                term = self.light_term()
            else:
                term = self.term(1 + self.rng.randrange(2))
            text += (self.spaced(self.pick("+-")) if text else "") + term
        return text

    def expression(self):
        """A text of up to 255 characters; most short, some up to the limit."""
        kind = self.rng.randrange(10)
        if kind < 5:
            return self.sum(1 + self.rng.randrange(3))
        if kind < 7:
            return self.sum(2 + self.rng.randrange(4))
        if kind < 8:
            return self.long_sum(0.3)
        if kind < 9:
            return self.long_sum(0.95)
        return self.long_sum(0.9, flat=0.9)


class Malformed:
    """Texts the language does not allow: what people mistype, and bytes."""

    def __init__(self, rng, expressions):
        self.rng = rng
        self.expressions = expressions

    def mutate(self, text):
        rng = self.rng
        kind = rng.randrange(13)
        where = rng.randrange(len(text) + 1)
        if kind == 0:  # a parenthesis dropped
            spots = [i for i, c in enumerate(text) if c in "()"]
            if spots:
                i = spots[rng.randrange(len(spots))]
                return text[:i] + text[i + 1 :]
            return "(" + text
        if kind == 1:  # a parenthesis too many
            return text[:where] + rng.choice("()") + text[where:]
        if kind == 2:  # an operand left out: x*, (+x), ()
            spots = [i for i, c in enumerate(text) if c in "+-*/^("]
            if spots:
                i = spots[rng.randrange(len(spots))]
                j = i + 1
                while j < len(text) and text[j] not in "+-*/^()":
                    j += 1
                return text[: i + 1] + text[j:]
            return text + "*"
        if kind == 3:  # a trailing operator
            return text + rng.choice(["+", "-", "*", "/", "^", "^-", "*-", "(", ".", "E"])
        if kind == 4:  # a doubled or mixed operator
            spots = [i for i, c in enumerate(text) if c in "+-*/^"]
            if spots:
                i = spots[rng.randrange(len(spots))]
                return text[: i + 1] + rng.choice("+-*/^") + text[i + 1 :]
            return text + "**" + text
        if kind == 5:  # stray spaces, also inside names and numbers
            for _ in range(1 + rng.randrange(3)):
                where = rng.randrange(len(text) + 1)
                text = text[:where] + " " * (1 + rng.randrange(3)) + text[where:]
            return text
        if kind == 6:  # a name no rule knows
            for name in FUNCTIONS:
                if name in text and rng.random() < 0.5:
                    return text.replace(name, rng.choice(UNKNOWN_NAMES), 1)
            return rng.choice(UNKNOWN_NAMES) + "(" + text + ")"
        if kind == 7:  # a stray byte
            byte = rng.choice([b for b in range(1, 256) if b not in (10, 13)])
            return text[:where] + chr(byte) + text[where:]
        if kind == 8:  # two characters swapped
            if len(text) >= 2:
                i = rng.randrange(len(text) - 1)
                return text[:i] + text[i + 1] + text[i] + text[i + 2 :]
            return text + text
        if kind == 9:  # cut short
            return text[:where]
        if kind == 10:  # a number or a letter run into x: 2x, xx, x2
            piece = rng.choice(["2x", "xx", "x2", "ax", "x.5", "xE2", "2(x)", ")(", "x("])
            return text[:where] + piece + text[where:]
        if kind == 11:  # an empty group or a misplaced point
            piece = rng.choice(["()", "(())", "..", ".", "E", "e", "^^", ",", ";"])
            return text[:where] + piece + text[where:]
        # a character dropped
        if text:
            i = rng.randrange(len(text))
            return text[:i] + text[i + 1 :]
        return "x"

    def mutated(self):
        text = self.expressions.expression()
        for _ in range(1 + self.rng.randrange(3)):
            text = self.mutate(text)
        return text

    def random_bytes(self):
        # Every byte value but the line ends, any length up to the limit.
        longer = self.rng.random() < 0.3
        length = self.rng.randrange(LONGEST + 1) if longer else self.rng.randrange(24)
        allowed = [b for b in range(1, 256) if b not in (10, 13)]
        return bytes(allowed[self.rng.randrange(len(allowed))] for _ in range(length))

    def token_soup(self):
        tokens = ["x", "x", "(", ")", "+", "-", "*", "/", "^", " ", ".", "E", "e", "2", "0", "5"]
        tokens += FUNCTIONS[::3] + ["sin", "ln", "a", "n", "end"]
        length = 1 + self.rng.randrange(30 if self.rng.random() < 0.8 else 120)
        return "".join(tokens[self.rng.randrange(len(tokens))] for _ in range(length))


def repeat(piece, times):
    return piece * times


def deep_nests():
    """Nests and chains of every kind, at every depth that fits 255 characters."""
    texts = []

    def upto(make):
        depth = 1
        while True:
            text = make(depth)
            if len(text) > LONGEST:
                return
            texts.append(text)
            depth += 1

    for f in FUNCTIONS:
        for inner in ["x", "x^2", "2*x", "-x", "x+1", "a"]:
            upto(lambda d, f=f, inner=inner: repeat(f + "(", d) + inner + repeat(")", d))
        for inner in ["x", "(x)", "x^2", "2"]:
            upto(lambda d, f=f, inner=inner: repeat(f, d) + inner)
        upto(lambda d, f=f: repeat(f + " ", d) + "x")
        upto(lambda d, f=f: repeat(f + "(", d) + "x" + repeat(")", d - 1))  # one ')' short
        upto(lambda d, f=f: "x*" + repeat(f + "(", d) + "x" + repeat(")", d) + "*x")
    upto(lambda d: repeat("ln", d) + "x")
    # sign groups: -(-(-(x))) up to 84 deep, and runs of bare signs
    for opening in ["-(", "+(", "(-", "(+", "-(-", "--(", "- (", "-(+"]:
        upto(lambda d, o=opening: repeat(o, d) + "x" + repeat(")", d))
        upto(lambda d, o=opening: repeat(o, d) + "x^2" + repeat(")", d))
    for run in ["-", "+", "+-", "- ", "-+", " "]:
        upto(lambda d, r=run: repeat(r, d) + "x")
        upto(lambda d, r=run: "x*" + repeat(r, d) + "x")
        upto(lambda d, r=run: "x^" + repeat(r, d) + "2")
    # parenthesis nests, whole and unbalanced
    for inner in ["x", "x^2", "x+1", "2", "sin(x)", "-x", "x*x", ""]:
        upto(lambda d, i=inner: repeat("(", d) + i + repeat(")", d))
    upto(lambda d: repeat("(", d) + "x" + repeat(")", d - 1))
    upto(lambda d: repeat("(", d - 1) + "x" + repeat(")", d))
    upto(lambda d: repeat("(", d) + "x")
    upto(lambda d: "x" + repeat(")", d))
    upto(lambda d: repeat("()", d))
    upto(lambda d: repeat("(x)", d))
    # long sums, products, quotients
    for piece in ["x", "1", "x^2", "2*x", "sin(x)", "(x+1)", "a", "x*x", "e^x", "-x"]:
        for op in ["+", "-", "*", "/"]:
            upto(lambda d, p=piece, o=op: repeat(p + o, d) + "x")
    upto(lambda d: repeat("2*", d) + "x")
    upto(lambda d: repeat("x*", d) + "2")
    upto(lambda d: "1/" + repeat("(x/", d) + "x" + repeat(")", d))
    upto(lambda d: repeat("(x*", d) + "x" + repeat(")", d))
    upto(lambda d: repeat("(x+", d) + "x" + repeat(")", d))
    upto(lambda d: repeat("x-(", d) + "x" + repeat(")", d))
    upto(lambda d: repeat("x*(", d) + "x" + repeat(")", d))
    upto(lambda d: repeat("x/(", d) + "x" + repeat(")", d))
    upto(lambda d: repeat("(", d) + "x" + repeat("+x)", d))
    upto(lambda d: repeat("(", d) + "x" + repeat("*x)", d))
    # towers and exponent chains: a^b^c is a^(b^c)
    for base in ["x", "2", "e", "a", "(x+1)", "sin(x)", "x^2"]:
        upto(lambda d, b=base: repeat(b + "^", d) + "x")
    upto(lambda d: "x" + repeat("^2", d))
    upto(lambda d: "x" + repeat("^-1", d))
    upto(lambda d: "x" + repeat("^x", d) + "^2")
    upto(lambda d: repeat("x^(", d) + "x" + repeat(")", d))
    upto(lambda d: repeat("e^(", d) + "x" + repeat(")", d))
    upto(lambda d: repeat("2^(", d) + "x" + repeat(")", d))
    upto(lambda d: repeat("x^-", d) + "x")
    upto(lambda d: repeat("e^-", d) + "x")
    upto(lambda d: "(" + repeat("x^", d) + "x)^2")
    # numbers that normalising lengthens: a leading point gains a "0"
    upto(lambda d: "." + repeat("5", d))
    upto(lambda d: "." + repeat("5", d) + "*x")
    upto(lambda d: repeat("9", d) + "*x")
    upto(lambda d: "x^" + repeat("9", d))
    upto(lambda d: "x^0." + repeat("9", d))
    return texts


def function_chains(rng, count):
    """Nests of different functions, as sin(cos(ln(...))), with and without parentheses."""
    texts = []
    for _ in range(count):
        depth = 1 + rng.randrange(12)
        names = [FUNCTIONS[rng.randrange(len(FUNCTIONS))] for _ in range(depth)]
        inner = ["x", "x^2", "2*x", "(x+1)", "a*x"][rng.randrange(5)]
        if rng.random() < 0.5:
            texts.append("(".join(names) + "(" + inner + ")" * depth)
        else:
            texts.append("".join(names) + ("x" if inner == "(x+1)" else inner))
    return texts


def exhaustive_short():
    """Every one-byte input, and every short text over the language's characters."""
    texts = [bytes([b]) for b in range(1, 256) if b not in (10, 13)]
    alphabet = "x2+-*/^(). eE"
    texts += [a + b for a in alphabet for b in alphabet]
    small = "x1+-*/^()"
    texts += [a + b + c for a in small for b in small for c in small]
    return texts


def repository_inputs(root):
    texts = []
    with open(os.path.join(root, "bench", "corpus.txt"), "rb") as f:
        texts += [line for line in f.read().split(b"\n") if line]
    seeds = os.path.join(root, "fuzz", "corpus")
    for name in sorted(os.listdir(seeds)):
        with open(os.path.join(seeds, name), "rb") as f:
            seed = f.read()
        # A seed is what the fuzz target feeds the console: the whole text,
        # and each of its lines as the console would cut it.
        texts.append(seed)
        texts += [line for line in re.split(rb"\r\n|\n|\r", seed)]
    with open(os.path.join(root, "tests", "data", "derivatives.tsv"), "rb") as f:
        for row in f.read().split(b"\n"):
            if row and not row.startswith(b"#") and b"\t" in row:
                texts.append(row.split(b"\t", 1)[0])
    return texts


def boundary_inputs(rng, repository, well_formed, malformed, nests):
    """About 200 inputs, short and long, whose budget boundaries are recorded."""
    chosen = [
        "x", "(x)", "3*x", "x^2", "x*x", "x*sin(x)", "sinx", "lnx", "e^x", "a^x",
        "x^x", "1/x", "7", "-x", "x+1", "2.5E-3*x", ".5*x", "sin(cos(tan(x^2)))*ln(x)",
        "(x+1)/(x-1)", "arctan(x/2)", "x^3-2*x", "e^(2*x)", "foo(x)", "sinn(x)", "x*",
    ]
    chosen += [f + "(x)" for f in FUNCTIONS]
    chosen += [
        repeat("ln", 8) + "x", repeat("ln", 32) + "x", repeat("ln", 64) + "x",
        repeat("ln", 100) + "x", repeat("ln", 127) + "x",
        repeat("-(", 10) + "x" + repeat(")", 10), repeat("-(", 40) + "x" + repeat(")", 40),
        repeat("-(", 84) + "x" + repeat(")", 84),
        repeat("(", 20) + "x" + repeat(")", 20), repeat("(", 64) + "x" + repeat(")", 64),
        repeat("(", 127) + "x" + repeat(")", 127),
        repeat("x+", 15) + "x", repeat("x+", 63) + "x", repeat("x+", 127) + "x",
        repeat("x*", 7) + "x", repeat("x*", 31) + "x",
        repeat("x*", 63) + "x", repeat("x*", 127) + "x",
        repeat("x/", 7) + "x", repeat("x/", 63) + "x", repeat("x/", 127) + "x",
        repeat("x^", 7) + "x", repeat("x^", 63) + "x", repeat("x^", 127) + "x",
        repeat("e^", 20) + "x", repeat("e^", 127) + "x",
        repeat("sin(", 9) + "x" + repeat(")", 9), repeat("sin(", 10) + "x" + repeat(")", 10),
        repeat("sqrt", 63) + "x", repeat("(x*", 63) + "x" + repeat(")", 63),
        repeat("x-(", 63) + "x" + repeat(")", 63), repeat("arccosech(", 23) + "x" + repeat(")", 23),
        "." + repeat("5", 254), "." + repeat("5", 253),
    ]
    pools = [(repository, 40), (well_formed, 60), (malformed, 20), (nests, 30)]
    for pool, count in pools:
        for _ in range(count):
            chosen.append(pool[rng.randrange(len(pool))])
    unique = Inputs()
    for text in chosen:
        unique.add(text)
    return unique.texts()


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    rng = random.Random(SEED)
    expressions = Expressions(rng)
    malformed_maker = Malformed(rng, expressions)
    inputs = Inputs()
    inputs.add(b"")

    repository = repository_inputs(root)
    for text in repository:
        inputs.add(text)
    nests = deep_nests() + function_chains(rng, FUNCTION_CHAINS)
    for text in nests:
        inputs.add(text)
    for text in exhaustive_short():
        inputs.add(text)

    well_formed = []
    while len(well_formed) < WELL_FORMED:
        text = expressions.expression()
        if len(text) <= LONGEST and inputs.add(text):
            well_formed.append(text)
    malformed = []
    while len(malformed) < MUTATED:
        text = malformed_maker.mutated()
        if len(text.encode("latin-1")) <= LONGEST and inputs.add(text):
            malformed.append(text)
    made = 0
    while made < RANDOM_BYTES:
        made += inputs.add(malformed_maker.random_bytes())
    made = 0
    while made < TOKEN_SOUP:
        made += inputs.add(malformed_maker.token_soup())

    boundaries = boundary_inputs(rng, repository, well_formed, malformed, nests)

    out = sys.stdout.buffer if len(sys.argv) < 2 else open(sys.argv[1], "wb")
    lines = [escape(text) for text in inputs.texts()]
    lines += [escape(text) + "\tboundaries" for text in boundaries]
    out.write(("\n".join(lines) + "\n").encode("ascii"))
    out.flush()


if __name__ == "__main__":
    main()
