#!/usr/bin/env python3
"""Writes the benchmark corpus: typical inputs of the expression language.

The lines are what people type at the prompt: polynomials, products and
quotients of functions, powers with numeric, symbolic and variable exponents,
e^u and a^u, nested functions with and without parentheses, from a few
characters up to 120, plus a tail of long ones up to 255 characters.

The output depends only on SEED: running the script again reproduces the file
byte for byte (one input per line, LF line ends).

    python3 bench/make_corpus.py [OUTPUT]     (default: corpus.txt beside it)
"""

import os
import random
import re
import sys

SEED = 20261222
COUNT = 1000
# How many long inputs (121 to 255 characters) end the file.
LONG_COUNT = 60
SHORT_MAX = 120
LONG_MAX = 255

# The names of the functions, in the order the engine tries them, read from
# the engine's own table: a function added there is generated here too.
def engine_functions():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    table = os.path.join(root, "src", "engine", "rules", "function_table.cpp")
    with open(table, encoding="ascii") as f:
        return re.findall(r'^\s*\{"([a-z]+)",', f.read(), re.M)


FUNCTIONS = engine_functions()
# What people reach for most often, drawn more than the rest.
COMMON_FUNCTIONS = "sin cos tan ln sqrt".split()
CONSTANTS = "a b c k n".split()
NUMBERS = "2 3 4 5 10 0.5 1.5 2.5 .5 1E-3 2.5E2".split()
SMALL_INTEGERS = "2 3 4 5 6".split()


class Generator:
    def __init__(self, seed):
        self.rng = random.Random(seed)

    # -- pieces -----------------------------------------------------------

    def pick(self, items):
        return items[self.rng.randrange(len(items))]

    def chance(self, p):
        return self.rng.random() < p

    def function_name(self):
        if self.chance(0.6):
            return self.pick(COMMON_FUNCTIONS)
        return self.pick(FUNCTIONS)

    def coefficient(self):
        return self.pick(SMALL_INTEGERS + CONSTANTS[:3] + ["0.5", "1.5"])

    def plus_minus(self):
        op = self.pick("+-")
        # Some people type spaces around the additive operators.
        return f" {op} " if self.chance(0.08) else op

    def monomial(self):
        power = self.rng.choice([0, 1, 1, 2, 2, 3, 4, 5])
        coeff = self.coefficient() if self.chance(0.7) else ""
        if power == 0:
            return self.pick(NUMBERS + CONSTANTS)
        core = "x" if power == 1 else f"x^{power}"
        return f"{coeff}*{core}" if coeff else core

    def polynomial(self, terms):
        text = self.monomial()
        for _ in range(terms - 1):
            text += self.plus_minus() + self.monomial()
        return text

    def linear(self):
        return self.pick(
            [
                "x",
                f"{self.coefficient()}*x",
                f"x+{self.pick(NUMBERS + CONSTANTS)}",
                f"x-{self.pick(NUMBERS + CONSTANTS)}",
                f"{self.coefficient()}*x+{self.pick(NUMBERS)}",
                f"x/{self.pick(SMALL_INTEGERS)}",
                f"x^{self.pick(SMALL_INTEGERS)}",
                f"{self.pick(NUMBERS)}-x^2",
                f"1+x^2",
                f"x^2-1",
            ]
        )

    def call(self, argument):
        name = self.function_name()
        bare = argument == "x" or (argument.isalnum() and argument.isalpha())
        if bare and self.chance(0.3):
            return name + argument  # sinx, lnlnx
        if argument.startswith("(") and argument.endswith(")") and balanced(argument[1:-1]):
            return name + argument
        return f"{name}({argument})"

    def nested(self, depth):
        text = self.linear() if self.chance(0.6) else "x"
        for _ in range(depth):
            text = self.call(text)
        return text

    def power(self):
        base = self.pick(["x", f"({self.linear()})", self.call(self.linear()), f"({self.polynomial(2)})"])
        if base != "x" and not base.startswith("(") and self.chance(0.5):
            base = f"({base})"  # sin(x)^2 and (sin(x))^2 alike
        kind = self.rng.randrange(4)
        if kind == 0:  # numeric exponent
            exponent = self.pick(["2", "3", "4", "-1", "-2", "0.5", "-0.5", "1.5", "(1/2)", "10"])
        elif kind == 1:  # symbolic exponent
            exponent = self.pick(["n", "a", "(n+1)", "(n-1)", "k", "(a*b)"])
        elif kind == 2:  # the variable in the exponent too
            exponent = self.pick(["x", "(2*x)", "sin(x)", "(x+1)", "(x^2)", "lnx", "(1/x)"])
        else:
            exponent = self.pick(SMALL_INTEGERS)
        return f"{base}^{exponent}"

    def exponential(self):
        exponent = self.pick(
            [
                "x",
                "-x",
                f"({self.linear()})",
                f"(-{self.coefficient()}*x)",
                self.call(self.linear()),
                f"({self.polynomial(2)})",
                "(x^2)",
            ]
        )
        base = "e" if self.chance(0.6) else self.pick(["2", "10", "a", "b", "3", "0.5"])
        return f"{base}^{exponent}"

    def function_of(self):
        kind = self.rng.randrange(5)
        if kind == 0:
            return self.call(self.linear())
        if kind == 1:
            return self.call(self.polynomial(self.rng.randint(2, 3)))
        if kind == 2:
            return self.nested(self.rng.randint(2, 3))
        if kind == 3:
            return self.power()
        return self.exponential()

    def factor(self):
        kind = self.rng.randrange(6)
        if kind == 0:
            return self.monomial()
        if kind == 1:
            return f"({self.polynomial(self.rng.randint(2, 3))})"
        return self.function_of()

    def product(self, factors):
        return "*".join(self.factor() for _ in range(factors))

    def quotient(self):
        numerator = self.pick(
            [
                "1",
                self.pick(CONSTANTS),
                self.function_of(),
                f"({self.polynomial(2)})",
                self.monomial(),
            ]
        )
        denominator = self.pick(
            [
                "x",
                f"x^{self.pick(SMALL_INTEGERS)}",
                f"({self.polynomial(2)})",
                self.function_of(),
                f"({self.linear()})",
            ]
        )
        return f"{numerator}/{denominator}"

    def term(self):
        kind = self.rng.randrange(10)
        if kind < 3:
            return self.monomial()
        if kind < 6:
            return self.function_of()
        if kind < 8:
            return self.product(2)
        return self.quotient()

    def light_term(self):
        """A term whose derivative is about as long as itself."""
        kind = self.rng.randrange(10)
        if kind < 5:
            return self.monomial()
        if kind < 7:
            return self.pick(NUMBERS + CONSTANTS)
        if kind < 9:
            name = self.pick(["sin", "cos", "sinh", "cosh", "ln", "e^"])
            inner = self.pick(["x", f"{self.coefficient()}*x", f"(x^{self.pick(SMALL_INTEGERS)})"])
            if name == "e^":
                return "e^" + (inner if inner == "x" or inner.startswith("(") else f"({inner})")
            return f"{name}({inner.strip('()')})"
        return f"{self.pick(CONSTANTS)}*x^{self.pick(['n', 'k', '(n+1)'])}"

    def expression(self):
        kind = self.rng.randrange(23)
        if kind < 3:
            return self.polynomial(self.rng.randint(2, 6))
        if kind < 6:
            return self.product(2)
        if kind < 8:
            return self.quotient()
        if kind < 10:
            return self.power()
        if kind < 12:
            return self.exponential()
        if kind < 15:
            return self.nested(self.rng.randint(1, 4))
        text = self.term()
        for _ in range(self.rng.randint(1, 3)):
            text += self.plus_minus() + (self.term() if self.chance(0.5) else self.light_term())
        return text

    def sum_of_length(self, shortest, longest, heavy):
        """A sum of about a length drawn from [shortest, longest], mostly of
        terms with short derivatives; `heavy` is the share of other terms."""
        target = self.rng.randint(shortest, longest)
        text = self.term() if self.chance(heavy) else self.light_term()
        while len(text) < target:
            piece = self.term() if self.chance(heavy) else self.light_term()
            text += self.plus_minus() + piece
        return text

    # -- the corpus -------------------------------------------------------

    def corpus(self):
        lines = []
        seen = set()
        # A few very short ones, as typed to try the program out.
        for short in ["x^2", "x*x", "sinx", "lnx", "e^x", "2*x", "x^x", "1/x"]:
            lines.append(short)
            seen.add(short)
        while len(lines) < COUNT - LONG_COUNT:
            if self.chance(0.3):
                text = self.sum_of_length(30, SHORT_MAX, 0.3)
            else:
                text = self.expression()
            if 3 <= len(text) <= SHORT_MAX and text not in seen:
                lines.append(text)
                seen.add(text)
        while len(lines) < COUNT:
            text = self.sum_of_length(SHORT_MAX + 1, LONG_MAX, 0.04)
            if SHORT_MAX < len(text) <= LONG_MAX and text not in seen:
                lines.append(text)
                seen.add(text)
        return lines


def balanced(text):
    depth = 0
    for c in text:
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth < 0:
                return False
    return depth == 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "corpus.txt")
    lines = Generator(SEED).corpus()
    with open(output, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
