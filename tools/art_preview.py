#!/usr/bin/env python3
"""Render the game's SVG art into contact-sheet PNGs for a quick visual check.

Usage:
    python3 tools/art_preview.py [--out DIR] [--only PREFIX[,PREFIX...]] [--cell N]
                                 [--gray] [--figures] [--scale S]

Needs `rsvg-convert` (Debian package librsvg2-bin).  ImageMagick (`montage`,
`convert`) is used when present to assemble the sheet, make greyscale copies
and compose sample patient figures; without it the per-file PNGs are still
written to OUT/png/.

Outputs (default OUT is /tmp/art_preview):
    contact.png        every sprite, labelled, on a mid-grey background
    contact_gray.png   the same sheet in greyscale (with --gray)
    figures.png        a few tinted patient figures stacked from the layers
                       (with --figures)
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.normpath(os.path.join(HERE, "..", "assets", "art"))


def have(tool):
    return shutil.which(tool) is not None


def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        sys.stderr.write("failed: %s\n%s" % (" ".join(cmd), r.stderr))
    return r.returncode == 0


def render_all(names, pngdir, scale):
    ok = []
    for name in names:
        src = os.path.join(ART, name + ".svg")
        dst = os.path.join(pngdir, name + ".png")
        cmd = ["rsvg-convert", "-o", dst]
        if scale != 1.0:
            cmd += ["-z", str(scale)]
        if run(cmd + [src]):
            ok.append(name)
    return ok


def contact(names, pngdir, out, cell, bg):
    files = [os.path.join(pngdir, n + ".png") for n in names]
    cmd = ["montage"]
    for f in files:
        cmd += ["-label", os.path.splitext(os.path.basename(f))[0], f]
    cmd += ["-geometry", "%dx%d>+6+6" % (cell, cell), "-tile", "8x",
            "-background", bg, "-fill", "#ffffff", "-pointsize", "12", out]
    return run(cmd)


# Sample figures: (layers in back-to-front order, tint per layer or None).
# The figure layers are drawn to stack as: crutch, legs, face (head, neck,
# forearms and hands: the skin), body (clothes over the skin), eyes, pupils,
# mouth, hair, then the other sickness overlays.
SKINS = ["#f6cfa8", "#c98b5a", "#8a5a3a", "#ffe0c4"]
FIGURES = [
    [("legs_1", "#5b7fb8"), ("face_1", SKINS[0]), ("body_1", "#a9d8f0"),
     ("eyes_open_1", "#ffffff"), ("pupils_1", None), ("mouth_happy", None),
     ("hair_1", "#7a4a2a")],
    [("sick_crutch", None), ("legs_2", "#8fb9a8"), ("sick_cast_leg", None),
     ("face_2", SKINS[1]), ("body_2", "#f2b8c6"), ("eyes_open_2", "#ffffff"),
     ("pupils_1", None), ("mouth_sad", None), ("hair_2", "#2a2220"),
     ("sick_bandage_head", None)],
    [("legs_1", "#3e4a66"), ("face_3", SKINS[2]), ("body_3", "#ffd36b"),
     ("sick_rash_body", None), ("sick_sweat_glow", None), ("eyes_open_1", "#f6e58a"),
     ("pupils_1", None), ("mouth_neutral", None), ("hair_3", "#1c1a1a"),
     ("sick_thermometer", None)],
    [("legs_2", "#9a8ad0"), ("face_1", SKINS[3]), ("body_1", "#d8f0c8"),
     ("sick_sling", None), ("sick_spots", None), ("eyes_closed_1", None),
     ("mouth_sad", None), ("hair_4", "#e0a040"), ("sick_icepack", None)],
    [("legs_1", "#6a6a6a"), ("face_2", SKINS[0]), ("body_2", "#b8c8f8"),
     ("sick_scarf", None), ("eyes_open_2", "#ffffff"), ("pupils_1", None),
     ("sick_eye_patch", None), ("mouth_neutral", None), ("hair_5", "#c0452a"),
     ("sick_plaster_face", None)],
    [("legs_2", "#4a6a5a"), ("face_3", SKINS[1]), ("body_3", "#e8e8e8"),
     ("eyes_open_1", "#ffffff"), ("pupils_1", None), ("mouth_happy", None),
     ("hair_6", "#d8d8d8")],
]


def tint_args(color):
    r, g, b = (int(color[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    return ["-color-matrix", "%.4f 0 0 0 %.4f 0 0 0 %.4f" % (r, g, b)]


def figures(pngdir, out, scale=1.0):
    made = []
    for i, fig in enumerate(FIGURES):
        dst = os.path.join(pngdir, "_figure_%d.png" % i)
        cmd = ["convert", "-size", "%dx%d" % (240 * scale, 360 * scale), "xc:#dfe9f2"]
        for name, tint in fig:
            src = os.path.join(pngdir, name + ".png")
            if not os.path.exists(src):
                continue
            cmd += ["("]
            cmd += [src]
            if tint:
                cmd += tint_args(tint)
            cmd += [")", "-composite"]
        cmd += [dst]
        if run(cmd):
            made.append(dst)
    if made:
        run(["montage"] + made + ["-geometry", "+4+4", "-tile", "%dx" % len(made),
                                  "-background", "#8a94a6", out])


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default="/tmp/art_preview")
    ap.add_argument("--only", default="", help="comma-separated name prefixes")
    ap.add_argument("--cell", type=int, default=160)
    ap.add_argument("--scale", type=float, default=1.0)
    ap.add_argument("--bg", default="#8a94a6")
    ap.add_argument("--gray", action="store_true")
    ap.add_argument("--figures", action="store_true")
    a = ap.parse_args()

    if not have("rsvg-convert"):
        sys.exit("rsvg-convert not found (apt-get install -y librsvg2-bin)")
    manifest = os.path.join(ART, "sprites.json")
    if os.path.exists(manifest):
        with open(manifest) as f:
            names = [s["name"] for s in json.load(f)["sprites"]]
    else:
        names = sorted(os.path.splitext(f)[0] for f in os.listdir(ART) if f.endswith(".svg"))
    missing = [n for n in names if not os.path.exists(os.path.join(ART, n + ".svg"))]
    if missing:
        print("listed but missing:", ", ".join(missing))
    names = [n for n in names if n not in missing]
    if a.only:
        pre = tuple(p for p in a.only.split(",") if p)
        names = [n for n in names if n.startswith(pre)]

    pngdir = os.path.join(a.out, "png")
    os.makedirs(pngdir, exist_ok=True)
    names = render_all(names, pngdir, a.scale)
    print("rendered %d sprites into %s" % (len(names), pngdir))
    if not have("montage"):
        print("ImageMagick not found: no contact sheet (apt-get install -y imagemagick)")
        return
    sheet = os.path.join(a.out, "contact.png")
    if contact(names, pngdir, sheet, a.cell, a.bg):
        print("contact sheet:", sheet)
    if a.gray:
        gray = os.path.join(a.out, "contact_gray.png")
        if run(["convert", sheet, "-colorspace", "Gray", gray]):
            print("greyscale sheet:", gray)
    if a.figures:
        figs = os.path.join(a.out, "figures.png")
        if not a.only:
            figures(pngdir, figs, a.scale)
        else:
            render_all([n for f in FIGURES for n, _ in f], pngdir, a.scale)
            figures(pngdir, figs, a.scale)
        print("figures:", figs)


if __name__ == "__main__":
    main()
