#!/usr/bin/env python3
"""Move figures of a veltrane build over before/after pairs.

    benchmarks/moves.py VELTRANE PAIRS_DIR [--keep OUT_DIR] [--detail]

PAIRS_DIR holds one folder per pair with before.EXT and after.EXT. Printed:
  move_hunks_both  move hunks whose target meets a move hunk on the other side
  one_sided        move hunks whose target meets none
  unmarked_pairs   pairs with a moved declaration (a definition line and the
                   two after it, unique on both sides, out of the longest
                   in-order run) not painted moved on both sides
  same_line_notes  move notes naming only the line number of the row below them
  comment_only_over_moves  "Comment changes only" headers over a pair with
                   moved lines (unique non-blank lines out of order) or moves
  rows_git_unchanged  painted rows that `git diff --no-index` leaves as context
Run with a fresh HOME, so that the default settings apply.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

DECL = re.compile(
    r"^\s*(?:(?:pub(?:\([^)]*\))?|export|public|private|protected|static|async|final|abstract|"
    r"inline|virtual|const|unsafe|default)\s+)*"
    r"(?:def|class|func|fn|impl|struct|enum|trait|interface|function|type|[A-Za-z_][\w:<>,\s*&]*\s+[*&]?[A-Za-z_~][\w:]*\s*\()"
)
COMMENT = re.compile(r"^\s*(//|#|/\*|\*|--)")


def lis_outside(seq):
    """Indexes of seq (distinct numbers) outside one longest increasing run."""
    import bisect
    tails, tails_idx, prev = [], [], [None] * len(seq)
    for i, v in enumerate(seq):
        k = bisect.bisect_left(tails, v)
        if k == len(tails):
            tails.append(v)
            tails_idx.append(i)
        else:
            tails[k] = v
            tails_idx[k] = i
        prev[i] = tails_idx[k - 1] if k > 0 else None
    kept = set()
    i = tails_idx[-1] if tails_idx else None
    while i is not None:
        kept.add(i)
        i = prev[i]
    return [i for i in range(len(seq)) if i not in kept]


def moved_lines(a, b, only_decl):
    """(before row, after row) of lines unique on both sides whose order changed."""
    def unique(lines):
        seen = {}
        for i, l in enumerate(lines):
            t = l.strip()
            if not t or COMMENT.match(l) or len(t) < 4:
                continue
            if only_decl:
                if not DECL.match(l):
                    continue
                # A declaration counts with the two lines after it, so that a
                # header repeated elsewhere with another body is not taken.
                t = "\n".join(x.strip() for x in lines[i:i + 3])
            seen.setdefault(t, []).append(i)
        return {t: v[0] for t, v in seen.items() if len(v) == 1}
    ua, ub = unique(a), unique(b)
    common = sorted((ua[t], ub[t]) for t in ua if t in ub)
    out = lis_outside([r for _, r in common])
    return [common[i] for i in out]


def rows_of(r):
    end = r["end_row"] if r["end_column"] == 0 and r["end_row"] > r["start_row"] else r["end_row"]
    return range(r["start_row"], end + 1)


def overlap(a, b):
    s = lambda r: (r["start_row"], r["start_column"])
    e = lambda r: (r["end_row"], r["end_column"])
    return s(a) < e(b) and s(b) < e(a)


def git_changed(before, after):
    out = subprocess.run(["git", "diff", "--no-index", "-U0", before, after],
                         capture_output=True, text=True).stdout
    a, b = set(), set()
    for m in re.finditer(r"^@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@", out, re.M):
        s1, n1, s2, n2 = int(m[1]), int(m[2] or 1), int(m[3]), int(m[4] or 1)
        a.update(range(s1 - 1, s1 - 1 + n1))
        b.update(range(s2 - 1, s2 - 1 + n2))
    return a, b


def main():
    veltrane, pairs = sys.argv[1], sys.argv[2]
    keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
    detail = "--detail" in sys.argv
    home = tempfile.mkdtemp()
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home, XDG_STATE_HOME=home, XDG_DATA_HOME=home)
    totals = dict(pairs=0, move_hunks_both=0, one_sided=0, unmarked_pairs=0, unmarked_decls=0,
                  moved_decls=0, notes=0, same_line_notes=0, comment_only=0,
                  comment_only_over_moves=0, rows_git_unchanged=0)
    for name in sorted(os.listdir(pairs)):
        d = os.path.join(pairs, name)
        files = sorted(os.listdir(d))
        try:
            b = os.path.join(d, next(f for f in files if f.startswith("before.")))
            a = os.path.join(d, next(f for f in files if f.startswith("after.")))
        except StopIteration:
            continue
        totals["pairs"] += 1
        js = subprocess.run([veltrane, "--mode", "json", b, a], capture_output=True, text=True, env=env).stdout
        text = subprocess.run([veltrane, "--headless", "--color", "never", b, a],
                              capture_output=True, text=True, env=env).stdout
        if keep:
            os.makedirs(keep, exist_ok=True)
            with open(os.path.join(keep, name + ".json"), "w") as f:
                f.write(js)
        doc = json.loads(js)
        sides = {k: [h for h in doc[k].get("hunks", [])] for k in ("before", "after")}
        moves = {k: [h for h in v if h["operation"] == "move"] for k, v in sides.items()}
        pair_one_sided = 0
        for side, other in (("before", "after"), ("after", "before")):
            for h in moves[side]:
                t = h.get("move_target")
                if t and any(overlap(t, o["range"]) for o in moves[other]):
                    totals["move_hunks_both"] += 1
                else:
                    pair_one_sided += 1
        totals["one_sided"] += pair_one_sided
        moved_rows = {k: set(r for h in moves[k] for r in rows_of(h["range"])) for k in moves}
        la = open(b, errors="replace").read().split("\n")
        lb = open(a, errors="replace").read().split("\n")
        decls = moved_lines(la, lb, True)
        unmarked = [(x, y) for x, y in decls if x not in moved_rows["before"] or y not in moved_rows["after"]]
        totals["moved_decls"] += len(decls)
        totals["unmarked_decls"] += len(unmarked)
        if unmarked:
            totals["unmarked_pairs"] += 1
        rows = text.split("\n")
        same = 0
        for i, row in enumerate(rows):
            m = re.match(r"^Moved (?:to|from) line (\d+)$", row)
            if row.startswith("Moved "):
                totals["notes"] += 1
            if m and i + 1 < len(rows):
                n = re.match(r"^\s*(\d+) ", rows[i + 1])
                if n and n[1] == m[1]:
                    same += 1
        totals["same_line_notes"] += same
        comment_only = text.startswith("Comment changes only")
        if comment_only:
            totals["comment_only"] += 1
            if moves["before"] or moves["after"] or moved_lines(la, lb, False):
                totals["comment_only_over_moves"] += 1
        ga, gb = git_changed(b, a)
        painted = 0
        for side, changed in (("before", ga), ("after", gb)):
            prow = set()
            for h in sides[side]:
                if h["operation"] in ("insert", "delete", "update", "move"):
                    prow.update(rows_of(h["range"]))
            painted += len(prow - changed)
        totals["rows_git_unchanged"] += painted
        if detail:
            print(f"{name}: moves {len(moves['before'])}/{len(moves['after'])} one-sided {pair_one_sided} "
                  f"decls {len(decls)} unmarked {len(unmarked)} same-line {same} "
                  f"comment-only {comment_only} git-unchanged {painted}")
            for x, y in unmarked:
                print(f"    unmarked {x + 1} -> {y + 1}: {la[x].strip()}")
    print(json.dumps(totals))


if __name__ == "__main__":
    main()
