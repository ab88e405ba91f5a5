#!/usr/bin/env python3
"""Generate the game's content: assets/content/*.json.

Usage:
    python3 tools/make_content.py [--out DIR] [--starter]

The output is deterministic (fixed seed, no dependence on the clock or on
dictionary order), so running it twice gives identical files, and the files
committed in assets/content/ are exactly what this script writes. Edit the
tables below, not the JSON.

What it writes:
    colours.json     tile colours, then the figure palette (skin, hair, gowns, eyes)
    tiles.json       six single-colour kinds and six two-colour kinds
    overlays.json    one overlay per sickness picture (all on the 240 x 360 figure canvas)
    sicknesses.json  every sickness type at four difficulty tiers
    patients.json    every patient of every hospital, each with its own figure
    hospitals.json   the hospitals with their patients in play order
    game.json        the kinds that may appear on any board, and the menu order

Asset names are references between the files and, for patients and
hospitals, part of the star-record keys stored on the player's device: a
patient's name must never change once released. Patients take their names in
order from a per-hospital list, so adding patients at the end keeps every
existing name.

--starter writes the small early set (two hospitals, a handful of patients)
with the same names; it is kept for quick experiments.
"""
import argparse
import itertools
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "assets", "content"))
SEED = 20240611

# --- colours -----------------------------------------------------------------

# The six tile colours, in the order of the two-colour cycle below.
TILE_COLOURS = [
    ("red", [0.93, 0.26, 0.30, 1]),
    ("blue", [0.22, 0.50, 0.95, 1]),
    ("yellow", [0.98, 0.84, 0.20, 1]),
    ("green", [0.30, 0.78, 0.40, 1]),
    ("purple", [0.62, 0.38, 0.85, 1]),
    ("orange", [0.98, 0.58, 0.20, 1]),
]
SKINS = [
    ("skin_porcelain", [1.00, 0.88, 0.77, 1]),
    ("skin_peach", [0.96, 0.81, 0.66, 1]),
    ("skin_tan", [0.86, 0.66, 0.47, 1]),
    ("skin_olive", [0.79, 0.55, 0.35, 1]),
    ("skin_brown", [0.54, 0.35, 0.23, 1]),
    ("skin_deep", [0.36, 0.23, 0.15, 1]),
]
HAIR_COLOURS = [
    ("hair_black", [0.11, 0.10, 0.10, 1]),
    ("hair_dark_brown", [0.24, 0.16, 0.12, 1]),
    ("hair_brown", [0.48, 0.29, 0.16, 1]),
    ("hair_auburn", [0.66, 0.28, 0.16, 1]),
    ("hair_blonde", [0.88, 0.69, 0.35, 1]),
    ("hair_grey", [0.70, 0.70, 0.72, 1]),
    ("hair_white", [0.93, 0.92, 0.90, 1]),
]
GOWNS = [
    ("gown_sky", [0.66, 0.85, 0.94, 1]),
    ("gown_rose", [0.95, 0.72, 0.78, 1]),
    ("gown_sun", [1.00, 0.83, 0.42, 1]),
    ("gown_mint", [0.85, 0.94, 0.78, 1]),
    ("gown_lilac", [0.78, 0.72, 0.95, 1]),
    ("gown_white", [0.93, 0.93, 0.93, 1]),
    ("gown_teal", [0.50, 0.80, 0.78, 1]),
]
EYE_COLOURS = [
    ("eye_red", [0.96, 0.55, 0.55, 1]),
    ("eye_yellow", [0.98, 0.90, 0.45, 1]),
    ("eye_pink", [1.00, 0.70, 0.80, 1]),
    ("eye_green", [0.75, 0.92, 0.60, 1]),
]

# --- tile kinds ----------------------------------------------------------------

SINGLE_KINDS = ["pill_" + c for c, _ in TILE_COLOURS]
# Two-colour kinds join neighbours of the colour cycle red, blue, yellow,
# green, purple, orange (and back to red).
TWO_COLOUR_KINDS = [
    ("pill_red_blue", ["red", "blue"]),
    ("pill_blue_yellow", ["blue", "yellow"]),
    ("pill_yellow_green", ["yellow", "green"]),
    ("pill_green_purple", ["green", "purple"]),
    ("pill_purple_orange", ["purple", "orange"]),
    ("pill_orange_red", ["orange", "red"]),
]
# The kinds every board draws from. Only single colours: four two-colour kinds
# placed around a cell could otherwise carry all six colours between them and
# leave the first fill nothing to put there (see fill_problem below).
ALL_TILES = list(SINGLE_KINDS)

# --- overlays ------------------------------------------------------------------

# (overlay name, sprite). Overlay names must not be the beginning of another
# overlay's name or of a figure layer's name: a figure finds an overlay again
# by that prefix.
OVERLAYS = [
    ("Spots", "sick_spots"),
    ("Rash", "sick_rash_body"),
    ("Head Bandage", "sick_bandage_head"),
    ("Leg Cast", "sick_cast_leg"),
    ("Sling", "sick_sling"),
    ("Thermometer", "sick_thermometer"),
    ("Ice Pack", "sick_icepack"),
    ("Queasy Glow", "sick_sweat_glow"),
    ("Eye Patch", "sick_eye_patch"),
    ("Crutch", "sick_crutch"),
    ("Face Plaster", "sick_plaster_face"),
    ("Scarf", "sick_scarf"),
]

# --- sickness types --------------------------------------------------------------

# (key, shown name, description, {template field: overlay}, eye colour or None)
SICKNESS_TYPES = [
    ("chickenpox", "Chickenpox", "Itchy red spots all over the face.",
     {"frontFacePrefab": "Spots"}, None),
    ("rash", "Skin Rash", "A blotchy rash on the arm.",
     {"frontBodyPrefab": "Rash"}, None),
    ("bumped_head", "Bumped Head", "Walked into a door; needs a bandage.",
     {"frontHairPrefab": "Head Bandage"}, None),
    ("sprained_wrist", "Sprained Wrist", "Fell off a bike and hurt a wrist.",
     {"frontBodyPrefab": "Sling"}, None),
    ("headache", "Headache", "A pounding head that wants an ice pack.",
     {"frontHairPrefab": "Ice Pack"}, None),
    ("grazed_cheek", "Grazed Cheek", "A scrape from the playground.",
     {"frontFacePrefab": "Face Plaster"}, None),
    ("sore_throat", "Sore Throat", "Scratchy and hoarse; keep it warm.",
     {"frontBodyPrefab": "Scarf"}, None),
    ("pink_eye", "Pink Eye", "A sore, pink eye under a patch.",
     {"frontEyesPrefab": "Eye Patch"}, "eye_pink"),
    ("tummy_bug", "Tummy Bug", "Green around the gills.",
     {"frontFacePrefab": "Queasy Glow"}, "eye_green"),
    ("fever", "Fever", "Hot and shivery, with red eyes.",
     {"frontHairPrefab": "Thermometer"}, "eye_red"),
    ("twisted_ankle", "Twisted Ankle", "Hobbling about on a crutch.",
     {"frontLegsPrefab": "Crutch"}, None),
    ("broken_leg", "Broken Leg", "A plaster cast and a crutch to lean on.",
     {"frontLegsPrefab": "Leg Cast", "frontBodyPrefab": "Crutch"}, None),
    ("measles", "Measles", "Spots, a rash and red eyes.",
     {"frontFacePrefab": "Spots", "frontBodyPrefab": "Rash"}, "eye_red"),
    ("flu", "Flu", "Fever, sore throat and aching all over.",
     {"frontBodyPrefab": "Scarf", "frontHairPrefab": "Thermometer"}, "eye_red"),
    ("jaundice", "Jaundice", "Yellow eyes and a queasy look.",
     {"frontFacePrefab": "Queasy Glow"}, "eye_yellow"),
    ("migraine", "Migraine", "An ice pack and a darkened room.",
     {"frontHairPrefab": "Ice Pack", "frontEyesPrefab": "Eye Patch"}, None),
    ("concussion", "Concussion", "A bad knock: bandage and plaster.",
     {"frontHairPrefab": "Head Bandage", "frontFacePrefab": "Face Plaster"}, None),
    ("broken_arm", "Broken Arm", "Arm in a sling, scraped cheek.",
     {"frontBodyPrefab": "Sling", "frontFacePrefab": "Face Plaster"}, None),
]
TEMPLATE_FIELDS = ["behindLegsPrefab", "frontLegsPrefab", "behindBodyPrefab", "frontBodyPrefab",
                   "frontFacePrefab", "frontEyesPrefab", "frontHairPrefab"]

# Difficulty tiers of a sickness's tile list. The play screen has three
# counters, which want the list's first three entries; later entries only
# share the sickness's half of the draws, so a longer list brings the wanted
# kinds less often. Two-colour kinds come only from the sickness's half of the
# draws, but they match pills of both their colours, so a board rich in them
# cascades a lot: wanted two-colour kinds make a level easier, not harder,
# unless their colours are kept away from the other entries. The order below
# is the one the level prover measured (tools/prove.sh, docs/levels.md):
#   tier 1: three single kinds
#   tier 2: three single kinds wanted, a fourth diluting the draws
#   tier 3: a two-colour kind and two single kinds wanted, a single kind
#           diluting; none of the singles has a colour of the two-colour kind
#   tier 4: three single kinds wanted, two more diluting the draws
TIERS = [1, 2, 3, 4]

# Sicknesses whose drawn list the level prover found far harder than the rest
# of their tier (it dragged every patient that has it down to a win rate near
# 0), and how many times to draw it again.
REDRAWN = {
    "tummy_bug_3": 2,
    "bumped_head_3": 1,
    "migraine_4": 1,
    "sore_throat_4": 1,
    "broken_arm_4": 1,
}

# Patients whose sicknesses the level prover found far harder than their
# neighbours' in the play order (a dip in the curve where it should fall
# gently), and how many times to draw them again.
PATIENTS_REDRAWN = {
    "Tara": 2,
    "Umar": 5,
    "Will": 1,
    "Xena": 1,
}

FACES = ["face_1", "face_2", "face_3"]
HAIRS = ["hair_1", "hair_2", "hair_3", "hair_4", "hair_5", "hair_6"]
BODIES = ["body_1", "body_2", "body_3"]
LEGS = ["legs_1", "legs_2"]
OPEN_EYES = ["eyes_open_1", "eyes_open_2"]

# --- hospitals -----------------------------------------------------------------

# Patient names per hospital, taken in order. They are star-record keys:
# append, never reorder or rename.
NAMES = {
    "st_mercy": [
        "Anna", "Ben", "Clara", "David", "Ella", "Finn", "Grace", "Henry", "Isla", "Jack",
        "Kate", "Leo", "Maya", "Noah", "Olive", "Oscar", "Poppy", "Quinn", "Ruby", "Sam",
        "Tara", "Umar", "Vera", "Will", "Xena", "Yusuf", "Zoe", "Alfie", "Bella", "Caleb",
        "Daisy", "Eli", "Freya", "George", "Hana", "Ivan", "Jade", "Kai", "Lily", "Max",
        "Nina", "Owen", "Pia", "Rafe", "Sofia", "Theo", "Uma", "Vince", "Wren", "Yara",
    ],
    "riverside_general": [
        "Greta", "Hugo", "Iris", "Jonas", "Kira", "Lars", "Mila", "Nils", "Orla", "Per",
        "Rosa", "Sven", "Tilda", "Ugo", "Vida", "Wim", "Ada", "Bo", "Cleo", "Dag",
        "Edda", "Fritz", "Gia", "Hal", "Ines", "Jens", "Klara", "Luca", "Marta", "Nico",
        "Otto", "Paula", "Rolf", "Signe", "Timo", "Ulla", "Viggo", "Wanda", "Axel", "Britt",
        "Carl", "Dora", "Emil", "Frida", "Gus", "Helga", "Ivo", "Juno", "Knut", "Liv",
    ],
    "hilltop_clinic": [
        "Amir", "Bea", "Cyrus", "Dina", "Ezra", "Fay", "Gil", "Hope", "Ira", "Joy",
        "Kofi", "Lena", "Milo", "Nora", "Omar", "Pearl", "Reza", "Sana", "Tom", "Una",
        "Vik", "Willa", "Yuki", "Zara", "Abel", "Bree", "Cole", "Dev", "Esme", "Ford",
        "Gwen", "Hiro", "Ida", "Jay", "Kim", "Lou", "Mae", "Ned", "Ola", "Pip",
    ],
}

# (asset name, shown name, description, patients, fewest and most sicknesses,
#  lowest and highest tier). Within a hospital both rise with the play order.
HOSPITALS_FULL = [
    ("st_mercy", "St. Mercy", "A friendly town hospital: coughs, spots and scraped knees.",
     40, (1, 4), (1, 3)),
    ("riverside_general", "Riverside General", "The busy city hospital by the river.",
     40, (2, 5), (1, 3)),
    ("hilltop_clinic", "Hilltop Clinic", "Hard cases from the mountain villages.",
     30, (2, 5), (2, 4)),
]
HOSPITALS_STARTER = [
    ("st_mercy", "St. Mercy", "A friendly town hospital: coughs, spots and scraped knees.",
     6, (1, 3), (1, 3)),
    ("riverside_general", "Riverside General", "The busy city hospital by the river.",
     5, (1, 3), (2, 4)),
]

# --- board limits the loader also checks -----------------------------------------

BOARD_COLS, BOARD_ROWS, TARGET_COUNTERS = 6, 8, 3


def colours_of_kind():
    kinds = {k: [k[len("pill_"):]] for k in SINGLE_KINDS}
    kinds.update({k: list(cs) for k, cs in TWO_COLOUR_KINDS})
    return kinds


def fill_problem(draw_set, kind_colours):
    """Return up to four kinds that, placed around a cell, match every kind of
    draw_set, or None when the first fill can always find a kind.

    A kind is blocked by a neighbour when they share a colour. Blocking only
    grows with more neighbours, so checking every set of min(4, len) distinct
    kinds covers every choice of up to four neighbours, repeats included."""
    kinds = sorted(set(draw_set))
    size = min(4, len(kinds))
    for around in itertools.combinations(kinds, size):
        seen = set()
        for k in around:
            seen.update(kind_colours[k])
        if all(seen.intersection(kind_colours[k]) for k in kinds):
            return list(around)
    return None


def sickness_tiles(rng, tier):
    singles = list(SINGLE_KINDS)
    if tier == 1:
        return rng.sample(singles, 3)
    if tier == 2:
        return rng.sample(singles, 4)
    if tier == 3:
        two, _ = TWO_COLOUR_KINDS[rng.randrange(len(TWO_COLOUR_KINDS))]
        rest = rng.sample(singles, 3)
        wanted = [two] + rest[:2]
        rng.shuffle(wanted)
        return wanted + rest[2:]
    return rng.sample(singles, 5)


def draw_tiles(rng, tier, kind_colours):
    while True:
        tiles = sickness_tiles(rng, tier)
        if fill_problem(set(ALL_TILES) | set(tiles), kind_colours) is None:
            return tiles


def build_sicknesses(rng, kind_colours):
    out = []
    for key, shown, desc, templates, eye in SICKNESS_TYPES:
        for tier in TIERS:
            name = "%s_%d" % (key, tier)
            tiles = draw_tiles(rng, tier, kind_colours)
            # A redrawn list comes from a generator of its own, so the other
            # sicknesses keep the lists they were measured with.
            for n in range(REDRAWN.get(name, 0)):
                tiles = draw_tiles(random.Random("%d/%s/%d" % (SEED, name, n)), tier, kind_colours)
            entry = {"name": name, "sicknessName": shown, "description": desc}
            for field in TEMPLATE_FIELDS:
                if field in templates:
                    entry[field] = templates[field]
            if eye:
                entry["eyeColour"] = eye
            entry["tiles"] = tiles
            out.append(entry)
    return out


def overlays_of(sickness_type):
    return set(sickness_type[3].values())


def pick_sickness_types(rng, count, recent):
    """`count` distinct sickness types whose overlays do not repeat within the
    patient (a figure fades the first copy of a template it finds, so a second
    sickness with the same overlay would never fade), preferring types not
    used by the last few patients."""
    for _ in range(1000):
        order = list(range(len(SICKNESS_TYPES)))
        rng.shuffle(order)
        order.sort(key=lambda i: i in recent)  # stable: fresh types first, still shuffled
        chosen, used = [], set()
        for i in order:
            ov = overlays_of(SICKNESS_TYPES[i])
            if ov & used:
                continue
            chosen.append(i)
            used |= ov
            if len(chosen) == count:
                return chosen
    raise SystemExit("cannot find %d sicknesses with distinct overlays" % count)


def lerp_int(lo, hi, f):
    return lo + int(f * (hi - lo + 1 - 1e-9)) if hi > lo else lo


def build_figures(rng):
    combos = list(itertools.product(
        LEGS, BODIES, FACES, HAIRS, OPEN_EYES,
        [n for n, _ in SKINS], [n for n, _ in HAIR_COLOURS], [n for n, _ in GOWNS]))
    rng.shuffle(combos)
    return combos


def build(hospital_table, need_unlock=True):
    rng = random.Random(SEED)
    kind_colours = colours_of_kind()

    colours = [{"name": n, "colour": c} for n, c in TILE_COLOURS + SKINS + HAIR_COLOURS + GOWNS + EYE_COLOURS]
    tiles = [{"name": k, "tileSprite": k, "colours": [k[len("pill_"):]]} for k in SINGLE_KINDS]
    tiles += [{"name": k, "tileSprite": k, "colours": cs} for k, cs in TWO_COLOUR_KINDS]
    overlays = [{"name": n, "sprite": s} for n, s in OVERLAYS]
    sicknesses = build_sicknesses(rng, kind_colours)

    figures = build_figures(random.Random(SEED + 1))
    figure_at = 0
    patients, hospitals = [], []
    for hkey, shown, desc, count, (nlo, nhi), (tlo, thi) in hospital_table:
        names = NAMES[hkey]
        if count > len(names):
            raise SystemExit("hospital %s needs more patient names" % hkey)
        hrng = random.Random("%d/%s" % (SEED, hkey))
        listed, used_sicknesses, recent = [], [], []
        for i in range(count):
            f = i / (count - 1) if count > 1 else 0.0
            n = lerp_int(nlo, nhi, f)
            legs, body, face, hair, eyes, skin, hair_colour, gown = figures[figure_at]
            figure_at += 1
            kinds = pick_sickness_types(hrng, n, recent)
            # Later sicknesses of a patient may be one tier harder.
            bumps = [j >= 2 and hrng.random() < 0.5 for j in range(n)]
            drawn = kinds
            # A redrawn patient takes its picks from a generator of its own,
            # and the next patients see the first draw as recent, so every
            # other patient keeps the sicknesses it was measured with.
            for r in range(PATIENTS_REDRAWN.get(names[i], 0)):
                prng = random.Random("%d/%s/%s/%d" % (SEED, hkey, names[i], r))
                kinds = pick_sickness_types(prng, n, recent)
                bumps = [j >= 2 and prng.random() < 0.5 for j in range(n)]
            recent = (recent + drawn)[-6:]
            ss = []
            for k, bump in zip(kinds, bumps):
                tier = min(thi, lerp_int(tlo, thi, f) + (1 if bump else 0))
                ss.append("%s_%d" % (SICKNESS_TYPES[k][0], tier))
            patient = {
                "name": names[i],
                "openEyes": eyes, "closedEyes": "eyes_closed_1", "pupils": "pupils_1",
                "sadMouth": "mouth_sad", "neutralMouth": "mouth_neutral", "happyMouth": "mouth_happy",
                "face": face, "body": body, "legs": legs, "hair": hair,
                "hairColour": hair_colour, "skinColour": skin, "bodyColour": gown,
                "sicknesses": ss,
            }
            patients.append(patient)
            listed.append(names[i])
            for s in ss:
                if s not in used_sicknesses:
                    used_sicknesses.append(s)
        hospitals.append({
            "name": hkey, "hospitalName": shown, "description": desc,
            "hospitalFlavour": listed[0],
            "sicknesses": sorted(used_sicknesses), "patients": listed,
        })

    game = {"allTiles": ALL_TILES, "hospitals": [h["name"] for h in hospitals]}
    check(colours, tiles, sicknesses, patients, hospitals, kind_colours, need_unlock)
    return {
        "colours": colours, "tiles": tiles, "overlays": overlays, "sicknesses": sicknesses,
        "patients": patients, "hospitals": hospitals, "game": game,
    }


def check(colours, tiles, sicknesses, patients, hospitals, kind_colours, need_unlock):
    """The generator's own guard; the game's loader checks the same and more."""
    for s in sicknesses:
        assert len(s["tiles"]) >= max(3, TARGET_COUNTERS), s["name"]
        problem = fill_problem(set(ALL_TILES) | set(s["tiles"]), kind_colours)
        assert problem is None, (s["name"], problem)
    figures = set()
    for p in patients:
        fig = tuple(p[k] for k in ("legs", "body", "face", "hair", "openEyes",
                                   "skinColour", "hairColour", "bodyColour"))
        assert fig not in figures, p["name"]
        figures.add(fig)
        n = len(p["sicknesses"])
        assert 1 <= n <= 8, p["name"]
    names = [p["name"] for p in patients]
    assert len(names) == len(set(names)), "patient names repeat"
    # Each hospital's stars must be able to open the next one (100 per step).
    total = 0
    for i, h in enumerate(hospitals):
        assert total >= 100 * i or not need_unlock, "hospital %s cannot be unlocked by playing" % h["name"]
        total += 3 * len(h["patients"])


def dump(path, key, entries, note):
    lines = ['{"_generated": %s,' % json.dumps(note), ' %s: [' % json.dumps(key)]
    for i, e in enumerate(entries):
        lines.append("  " + json.dumps(e, ensure_ascii=False) + ("," if i + 1 < len(entries) else ""))
    lines.append(" ]}")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=DEFAULT_OUT)
    ap.add_argument("--starter", action="store_true", help="write the small early content set")
    args = ap.parse_args()
    if args.starter:  # too small to unlock the second hospital by playing
        data = build(HOSPITALS_STARTER, need_unlock=False)
    else:
        data = build(HOSPITALS_FULL)
    os.makedirs(args.out, exist_ok=True)
    note = "written by tools/make_content.py; edit the script, not this file"
    for key in ("colours", "tiles", "overlays", "sicknesses", "patients", "hospitals"):
        dump(os.path.join(args.out, key + ".json"), key, data[key], note)
    with open(os.path.join(args.out, "game.json"), "w", encoding="utf-8", newline="\n") as f:
        game = {"_generated": note}
        game.update(data["game"])
        f.write(json.dumps(game, indent=1) + "\n")
    n = len(data["patients"])
    sys.stdout.write("wrote %s: %d hospitals, %d patients, %d sicknesses\n"
                     % (args.out, len(data["hospitals"]), n, len(data["sicknesses"])))


if __name__ == "__main__":
    main()
