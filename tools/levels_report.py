#!/usr/bin/env python3
"""Write docs/levels.md and docs/levels.png from the level prover's results.

Usage:
    python3 tools/levels_report.py RESULTS.json [--docs DIR]

RESULTS.json is what `wardmatch_prove --out` writes (tools/prove.sh runs
both). The plot needs matplotlib (Debian: python3-matplotlib); the game's
build and tests do not.
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DOCS = os.path.normpath(os.path.join(HERE, "..", "docs"))

# Within a hospital a patient may be easier than the one before (the boards
# differ), but the greedy win rate over five patients in a row should not
# climb by more than this from one stretch to the next: the curve is meant to
# rise in difficulty.
STEEP = 0.25
WINDOW = 5


def by_hospital(patients):
    out = {}
    for p in patients:
        out.setdefault(p["hospitalName"], []).append(p)
    return out


def windowed(rows, strength, window=WINDOW):
    vals = [r[strength]["winRate"] for r in rows if strength in r]
    return [sum(vals[i:i + window]) / len(vals[i:i + window]) for i in range(0, len(vals), window)]


def curve_problems(hospitals, strengths):
    problems = []
    for name, rows in hospitals.items():
        for st in strengths:
            if any(st in r and r[st]["winRate"] == 0 for r in rows) and st == "search":
                problems.append("%s: %s never won by the search player" % (
                    name, ", ".join(r["name"] for r in rows if r[st]["winRate"] == 0)))
        if "greedy" in strengths:
            w = windowed(rows, "greedy")
            for i in range(1, len(w)):
                if w[i] - w[i - 1] > STEEP:
                    problems.append("%s: patients %d-%d are much easier than %d-%d (greedy %.0f%% after %.0f%%)" % (
                        name, i * WINDOW + 1, min(len(rows), (i + 1) * WINDOW), (i - 1) * WINDOW + 1, i * WINDOW,
                        100 * w[i], 100 * w[i - 1]))
    return problems


def plot(hospitals, strengths, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, axes = plt.subplots(len(hospitals), 1, figsize=(10, 3.2 * len(hospitals)), sharey=True, squeeze=False)
    colours = {"greedy": "#d9822b", "search": "#2b6cd9"}
    for ax, (name, rows) in zip(axes[:, 0], hospitals.items()):
        xs = list(range(1, len(rows) + 1))
        for st in strengths:
            ys = [100 * r[st]["winRate"] for r in rows]
            ax.plot(xs, ys, "o", ms=3, alpha=0.45, color=colours.get(st))
            w = windowed(rows, st)
            wx = [WINDOW * i + (min(WINDOW, len(rows) - WINDOW * i) + 1) / 2 for i in range(len(w))]
            ax.plot(wx, [100 * v for v in w], "-", lw=2, color=colours.get(st),
                    label="%s (mean of %d)" % (st, WINDOW))
        sick = [r["sicknesses"] for r in rows]
        ax2 = ax.twinx()
        ax2.step(xs, sick, where="mid", color="#888888", lw=1, alpha=0.6)
        ax2.set_ylim(0, 6)
        ax2.set_ylabel("sicknesses", color="#888888")
        ax.set_title(name)
        ax.set_ylim(-5, 105)
        ax.set_xlim(0.5, len(rows) + 0.5)
        ax.set_ylabel("win rate %")
        ax.grid(alpha=0.3)
        ax.legend(loc="lower left", fontsize=8)
    axes[-1, 0].set_xlabel("patient, in play order")
    fig.tight_layout()
    fig.savefig(path, dpi=90)


def markdown(data, hospitals, strengths, problems):
    n = data["attemptsPerStrength"]
    out = ["# Levels: how winnable each patient is", "",
           "Written by `tools/prove.sh` (the level prover `wardmatch_prove` and "
           "`tools/levels_report.py`); do not edit by hand.", "",
           "Every patient was played %d times at each strength by the built-in player, "
           "through the same session and pointer gestures as a person, seeing only what a "
           "person sees. **greedy** plays the swap whose own matches are worth most now "
           "(pills the counters still need count most); **search** plays each swap through "
           "on the visible board (matches, bomb lines, the fall, cascades among the pills in "
           "view; refills unknown) and looks one move further." % n, "",
           "A patient's board is the same in every attempt (it is seeded with the patient "
           "seed); the attempt's seed sets the player's tie-breaks, and the refills follow "
           "from the swaps played. *games* counts the distinct games (outcome, moves left, "
           "score, length) among the attempts. Stars and moves left are averaged over the "
           "won attempts.", "",
           "![Win rate per patient](levels.png)", ""]
    out.append("## Summary")
    out.append("")
    head = "| Hospital | Patients |" + "".join(" %s win rate | %s lowest |" % (s, s) for s in strengths)
    out.append(head)
    out.append("|---|---:|" + "---:|---:|" * len(strengths))
    for name, rows in hospitals.items():
        cells = []
        for st in strengths:
            rates = [r[st]["winRate"] for r in rows]
            cells.append(" %.0f%% | %.0f%% |" % (100 * sum(rates) / len(rates), 100 * min(rates)))
        out.append("| %s | %d |%s" % (name, len(rows), "".join(cells)))
    out.append("")
    out.append("Faults in the run: %d. Run time: %.0f s on %d jobs." % (
        len(data.get("faults", [])), data.get("seconds", 0), data.get("jobs", 0)))
    out.append("")
    if problems:
        out.append("**Content still to mend:**")
        out.append("")
        out += ["- " + p for p in problems]
    else:
        out.append("Every patient was won by the search player, and no stretch of five patients "
                   "is much easier (greedy win rate more than %d points higher) than the stretch "
                   "before it." % round(100 * STEEP))
    out.append("")
    for name, rows in hospitals.items():
        out.append("## " + name)
        out.append("")
        head = "| # | Patient | Sicknesses | Moves |"
        rule = "|---:|---|---:|---:|"
        for st in strengths:
            head += " %s attempts | win rate | stars | moves left | games |" % st
            rule += "---:|---:|---:|---:|---:|"
        out.append(head)
        out.append(rule)
        for r in rows:
            line = "| %d | %s | %d | %d |" % (r["index"] + 1, r["name"], r["sicknesses"], r["moves"])
            for st in strengths:
                t = r[st]
                line += " %d | %.0f%% | %.2f | %.1f | %d |" % (
                    t["attempts"], 100 * t["winRate"], t["avgStars"], t["avgMovesLeft"], t["distinctGames"])
            out.append(line)
        out.append("")
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("results")
    ap.add_argument("--docs", default=DEFAULT_DOCS)
    args = ap.parse_args()
    with open(args.results, encoding="utf-8") as f:
        data = json.load(f)
    strengths = data["strengths"]
    hospitals = by_hospital(data["patients"])
    problems = curve_problems(hospitals, strengths)
    os.makedirs(args.docs, exist_ok=True)
    plot(hospitals, strengths, os.path.join(args.docs, "levels.png"))
    with open(os.path.join(args.docs, "levels.md"), "w", encoding="utf-8", newline="\n") as f:
        f.write(markdown(data, hospitals, strengths, problems) + "\n")
    for p in problems:
        sys.stderr.write("levels: %s\n" % p)
    sys.stdout.write("wrote %s and levels.png\n" % os.path.join(args.docs, "levels.md"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
