#!/usr/bin/env python3
"""Writes line_pairs/NAME.before and NAME.after: the opening of a file found
on a Debian machine and a version of it edited the way people edit code
(changed lines, deleted, inserted and moved blocks, re-indented lines,
trailing blanks). Run once; the pairs are kept in the repository."""
import os
import random
import re

SOURCES = {
    "textwrap": "/usr/lib/python3.11/textwrap.py",
    "shlex": "/usr/lib/python3.11/shlex.py",
    "queue": "/usr/lib/python3.11/queue.py",
    "calendar": "/usr/lib/python3.11/calendar.py",
    "heapq": "/usr/lib/python3.11/heapq.py",
    "zlib_h": "/usr/include/zlib.h",
    "cmake_module": "/usr/share/cmake-3.25/Modules/FindICU.cmake",
    "glob": "/usr/lib/python3.11/glob.py",
}
LINES = 200
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "line_pairs")


def edit_line(rng, line):
    words = list(re.finditer(r"[A-Za-z_][A-Za-z_0-9]*|[0-9]+", line))
    if not words:
        return line + " # note"
    w = rng.choice(words)
    choice = rng.randrange(3)
    if choice == 0:
        new = w.group(0) + "_v2"
    elif choice == 1:
        new = w.group(0)[::-1]
    else:
        new = "(" + w.group(0) + ")"
    return line[: w.start()] + new + line[w.end():]


def edited(rng, lines, donor):
    out = list(lines)
    for _ in range(6):
        i = rng.randrange(len(out))
        out[i] = edit_line(rng, out[i])
    for _ in range(2):
        i = rng.randrange(len(out))
        del out[i:i + rng.randrange(1, 20)]
    for size in (rng.randrange(1, 8), rng.randrange(17, 25)):
        i = rng.randrange(len(out))
        j = rng.randrange(len(donor) - size)
        out[i:i] = donor[j:j + size]
    size = rng.randrange(5, 15)
    i = rng.randrange(len(out) - size)
    block = out[i:i + size]
    del out[i:i + size]
    j = rng.randrange(len(out))
    out[j:j] = block
    for _ in range(3):
        i = rng.randrange(len(out))
        out[i] = out[i].rstrip() + rng.choice(["  ", "\t", " \t", ""])
    i = rng.randrange(len(out))
    out[i] = "    " + out[i]
    return out


def main():
    rng = random.Random(20261231)
    names = sorted(SOURCES)
    texts = {n: open(SOURCES[n], encoding="ascii", errors="replace").read().splitlines()[:LINES]
             for n in names}
    os.makedirs(HERE, exist_ok=True)
    for k, name in enumerate(names):
        before = texts[name]
        after = edited(rng, before, texts[names[(k + 1) % len(names)]])
        before_text = "\n".join(before) + "\n"
        after_text = "\n".join(after) + "\n"
        if k == 1:
            after_text = after_text.replace("\n", "\r\n")
        if k == 2:
            after_text = after_text.rstrip("\n")
        with open(os.path.join(HERE, name + ".before"), "w", newline="") as f:
            f.write(before_text)
        with open(os.path.join(HERE, name + ".after"), "w", newline="") as f:
            f.write(after_text)


if __name__ == "__main__":
    main()
