#!/usr/bin/env python3
"""Writes the SVG sources of Lumeta's panel pictures into a folder.

Every multi-frame picture is one tall SVG whose frames are stacked
vertically, so rsvg-convert renders a finished strip in one pass and the
frame offsets are exact (frame k starts at row (k - 1) * frame height).

  build-art-svg.py FOLDER [SCALE]      SCALE: 1 (default), 1.5 or 2

At a scale s every picture is drawn from the same shapes, s times as
large, on a whole-pixel grid: a frame of w x h panel pixels becomes
ceil(w s) x ceil(h s) pixels, and the editor puts a control at
floor(x s), floor(y s). Where x s falls between two pixels (only at 1.5)
the panel draws the fixed part under a control (a knob's body, the Mix
groove, the stage pad, the bar track) at that pixel too, so that what the
strips draw meets it exactly. At 1 the sources are the ones the committed
1x pictures were made from, text for text.

Light falls from the top left everywhere: raised parts are lit on their
upper-left edge and shaded on the lower right, recessed parts the reverse.
"""

import math
import os
import sys

FONT = "DejaVu Sans"

PANEL_W, PANEL_H = 424, 104
KNOB = 31            # knob pointer frame, also the knob body drawn into bg
RING = 41            # Mix ring frame: the knob plus a 5 px margin
BAR_W, BAR_H = 81, 5
KNOB_FRAMES = 128
BAR_FRAMES = 79
STAGE_W, STAGE_H = 67, 29

# The pointer and the Mix ring sweep 270 degrees, measured clockwise from
# straight up: -135 is the lower left end, +135 the lower right end.
SWEEP_START, SWEEP_SPAN = -135.0, 270.0

# Panel positions of the controls (top-left corner of their draw area).
MIX = (23, 48)
STAGES = (70, 49)
KNOBS = {"FREQ": (148, 48), "FB": (198, 48), "SPREAD": (248, 48),
         "RATE": (323, 48), "DEPTH": (373, 48)}
LFO_BAR = (323, 38)
LOGO = (17, 12, 135, 32)  # the area that opens the information picture

# One colour per number of all-pass sections, shared by the Mix rings and
# the lit cell of the stage selector so that both tell the same story.
SECTION_COLOURS = ["#ff6f6f", "#ffd64a", "#72dd7c", "#5cdbe3", "#6f9cff", "#bb8cff"]
BAR_RED = "#a3201f"

CAPTION_Y = 93.0

RING_POS = (18, 43)  # the Mix ring's draw area: the knob's less 5 px

S = 1.0  # the scale being drawn, set by main()


def num(v):
    """A coordinate as SVG text: whole numbers without a decimal point."""
    if abs(v - round(v)) < 1e-9:
        return str(int(round(v)))
    return f"{v:.10f}".rstrip("0")


def px(n):
    """Pixels at the scale of n panel pixels, rounded up: a frame's size."""
    return int(math.ceil(n * S - 1e-9))


def frame(n):
    """A frame's size in panel pixels: a whole number of pixels at S."""
    return n if S == 1 else px(n) / S


def snap(v):
    """Where the editor puts a control at v, in panel pixels: floor(v S) / S."""
    return v if S == 1 else math.floor(v * S + 1e-9) / S


def frame_group(k, height):
    """The transform of frame k (from 1) of a strip of frames height high."""
    if S == 1:
        return f"translate(0,{(k - 1) * height})"
    return f"translate(0,{(k - 1) * px(height)}) scale({num(S)})"


def svg(width, height, body, defs="", frames=1):
    """A picture of width x height panel pixels, frames of them stacked.

    Strips scale each frame themselves (frame_group); a single picture
    is scaled here."""
    if S == 1:
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')
    w, h = px(width), px(height / frames) * frames
    if frames == 1:
        body = f'<g transform="scale({num(S)})">\n{body}\n</g>'
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def arc_path(cx, cy, r, deg0, deg1):
    x0, y0 = polar(cx, cy, r, deg0)
    x1, y1 = polar(cx, cy, r, deg1)
    large = 1 if deg1 - deg0 > 180 else 0
    return f"M{x0:.3f},{y0:.3f} A{r},{r} 0 {large} 1 {x1:.3f},{y1:.3f}"


def text(x, y, s, size, fill, weight="bold", anchor="middle", spacing=0.0, extra=""):
    return (f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="{anchor}" letter-spacing="{spacing}" '
            f'fill="{fill}" {extra}>{s}</text>')


def engraved(x, y, s, size, spacing=0.6):
    # A light copy below and right of the dark text reads as letters cut
    # into a surface lit from the top left.
    return (text(x + 0.4, y + 0.7, s, size, "#f4f5f7", spacing=spacing, extra='opacity="0.85"') +
            text(x, y, s, size, "#383c42", spacing=spacing))


def frame_angle(k, frames):
    return SWEEP_START + SWEEP_SPAN * (k - 1) / (frames - 1)


# ---------------------------------------------------------------- pieces

def logo_mark(cx, cy, r, light):
    """Round badge with two phase-shifted waves: the product's emblem."""
    wave = []
    for phase, colour, op in ((0.0, "#ffffff", 1.0), (math.pi * 0.5, light, 0.75)):
        pts = []
        for i in range(25):
            t = i / 24
            x = cx - r * 0.72 + t * r * 1.44
            y = cy - math.sin(t * 2 * math.pi + phase) * r * 0.38
            pts.append(f"{x:.2f},{y:.2f}")
        wave.append(f'<polyline points="{" ".join(pts)}" fill="none" stroke="{colour}" '
                    f'stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round" opacity="{op}"/>')
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#badge)" stroke="#5a0d0d" stroke-width="0.8"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r - 1.2}" fill="none" stroke="#ffffff" stroke-opacity="0.25" stroke-width="0.8"/>'
            + "".join(wave))


BADGE_DEFS = ('<linearGradient id="badge" x1="0" y1="0" x2="1" y2="1">'
              '<stop offset="0" stop-color="#ef4b43"/><stop offset="1" stop-color="#a51414"/></linearGradient>')


def knob_body(x, y, idx, ticks=True):
    """The fixed part of a knob: shadow, skirt, cap and a printed scale."""
    cx, cy = x + KNOB / 2, y + KNOB / 2
    out = []
    if ticks:
        for i in range(11):
            a = SWEEP_START + SWEEP_SPAN * i / 10
            px, py = polar(cx, cy, 17.6, a)
            rr = 0.95 if i in (0, 5, 10) else 0.6
            out.append(f'<circle cx="{px:.2f}" cy="{py:.2f}" r="{rr}" fill="#5d6268"/>')
    out.append(f'<circle cx="{cx + 1.1}" cy="{cy + 1.6}" r="14.6" fill="#000" opacity="0.38" filter="url(#soft)"/>')
    out.append(f'<circle cx="{cx}" cy="{cy}" r="14.9" fill="url(#skirt)" stroke="#6d7177" stroke-width="0.7"/>')
    # Fine knurling on the skirt edge.
    for i in range(36):
        a = i * 10
        x0, y0 = polar(cx, cy, 12.9, a)
        x1, y1 = polar(cx, cy, 14.3, a)
        out.append(f'<line x1="{x0:.2f}" y1="{y0:.2f}" x2="{x1:.2f}" y2="{y1:.2f}" '
                   f'stroke="#000" stroke-opacity="0.13" stroke-width="0.6"/>')
    out.append(f'<circle cx="{cx}" cy="{cy}" r="12.3" fill="url(#cap)" stroke="#8c9096" stroke-width="0.6"/>')
    out.append(f'<circle cx="{cx}" cy="{cy}" r="11.6" fill="none" stroke="#ffffff" stroke-opacity="0.55" stroke-width="0.6"/>')
    return "".join(out)


KNOB_DEFS = ('<linearGradient id="skirt" x1="0.15" y1="0.1" x2="0.85" y2="0.9">'
             '<stop offset="0" stop-color="#fbfbfc"/><stop offset="0.55" stop-color="#c3c6ca"/>'
             '<stop offset="1" stop-color="#8d9196"/></linearGradient>'
             '<radialGradient id="cap" cx="0.35" cy="0.3" r="0.8">'
             '<stop offset="0" stop-color="#fdfdfd"/><stop offset="0.6" stop-color="#dcdee1"/>'
             '<stop offset="1" stop-color="#bdc0c4"/></radialGradient>'
             '<filter id="soft" x="-30%" y="-30%" width="160%" height="160%">'
             '<feGaussianBlur stdDeviation="1.1"/></filter>')


def stage_cells(highlight):
    """The 3 x 2 digit pad, in strip coordinates; highlight is 1..6 or None.

    Column and row boundaries match the selector's hit cells exactly:
    columns 0-22, 23-44, 45-66 and rows 0-14, 15-28.
    """
    xs, ys = [0, 23, 45, 67], [0, 15, 29]
    # The pad fills the whole frame, which at 1.5 is a part of a pixel
    # larger than the cells.
    out = [f'<rect x="0" y="0" width="{num(frame(STAGE_W))}" height="{num(frame(STAGE_H))}" fill="#1c1e21"/>']
    for n in range(6):
        col, row = n % 3, n // 3
        x0, x1 = xs[col] + 1, xs[col + 1] - 1
        y0, y1 = ys[row] + 1, ys[row + 1] - 1
        w, h = x1 - x0, y1 - y0
        lit = highlight == n + 1
        if lit:
            c = SECTION_COLOURS[n]
            out.append(f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="1.5" fill="{c}"/>')
            out.append(f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="1.5" fill="url(#litshade)"/>')
            digit = "#1a1c1f"
        else:
            out.append(f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="1.5" fill="url(#cell)"/>')
            out.append(f'<line x1="{x0 + 1.5}" y1="{y0 + 0.5}" x2="{x1 - 1.5}" y2="{y0 + 0.5}" '
                       f'stroke="#ffffff" stroke-opacity="0.12" stroke-width="1"/>')
            digit = "#9aa0a7"
        out.append(text(x0 + w / 2, y0 + h / 2 + 3.4, str(n + 1), 9.5, digit))
    return "".join(out)


STAGE_DEFS = ('<linearGradient id="cell" x1="0" y1="0" x2="0" y2="1">'
              '<stop offset="0" stop-color="#44484e"/><stop offset="1" stop-color="#2f3236"/></linearGradient>'
              '<linearGradient id="litshade" x1="0" y1="0" x2="0" y2="1">'
              '<stop offset="0" stop-color="#ffffff" stop-opacity="0.45"/>'
              '<stop offset="0.5" stop-color="#ffffff" stop-opacity="0"/>'
              '<stop offset="1" stop-color="#000000" stop-opacity="0.22"/></linearGradient>')


def inset_rect(x, y, w, h, r, fill, dark="#8f949a", light="#f6f7f8"):
    """A recessed area: shadow on the upper-left edge, light on the lower right."""
    return (f'<rect x="{x - 0.5}" y="{y - 0.5}" width="{w + 1}" height="{h + 1}" rx="{r + 0.5}" fill="{light}"/>'
            f'<rect x="{x - 0.5}" y="{y - 0.5}" width="{w}" height="{h}" rx="{r + 0.5}" fill="{dark}"/>'
            f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}"/>')


def screw(cx, cy):
    return (f'<circle cx="{cx}" cy="{cy}" r="3.1" fill="url(#screw)" stroke="#7a7e84" stroke-width="0.6"/>'
            f'<line x1="{cx - 2}" y1="{cy + 1.2}" x2="{cx + 2}" y2="{cy - 1.2}" stroke="#5b5f65" stroke-width="0.9"/>')


# ---------------------------------------------------------------- pictures

def background():
    b = []
    b.append(f'<rect width="{PANEL_W}" height="{PANEL_H}" fill="url(#face)"/>')
    # Outer bevel of the face plate.
    b.append(f'<path d="M0.5,{PANEL_H - 0.5} V0.5 H{PANEL_W - 0.5}" fill="none" stroke="#fbfcfd" stroke-width="1"/>')
    b.append(f'<path d="M0.5,{PANEL_H - 0.5} H{PANEL_W - 0.5} V0.5" fill="none" stroke="#868a90" stroke-width="1"/>')
    for sx, sy in ((6, 6), (PANEL_W - 6, 6), (6, PANEL_H - 6), (PANEL_W - 6, PANEL_H - 6)):
        b.append(screw(sx, sy))

    # Title band: a dark strip carrying the logo and the red stripes.
    b.append(inset_rect(12, 9, 292, 26, 3, "url(#band)"))
    b.append(logo_mark(28, 22, 8.5, "#ffb3ad"))
    b.append(text(41, 29, "Lumeta", 19.5, "#f3f4f6", anchor="start", spacing=0.4,
                  extra='font-style="normal"'))
    for i, (yy, col) in enumerate(((16.5, "#e23a32"), (21.0, "#c7221c"), (25.5, "#9d1712"))):
        b.append(f'<rect x="{140 + i * 6}" y="{yy}" width="{66 - i * 6}" height="2.6" rx="1.3" fill="{col}"/>')
    b.append(text(298, 25.2, "STEREO PHASER", 7.6, "#c9ccd1", anchor="end", spacing=0.9))

    # Mix knob: a recessed groove that the coloured ring lights up.
    mix = (snap(MIX[0]), snap(MIX[1]))
    mcx, mcy = mix[0] + KNOB / 2, mix[1] + KNOB / 2
    groove = arc_path(mcx, mcy, 18.0, SWEEP_START - 3, SWEEP_START + SWEEP_SPAN + 3)
    b.append(f'<path d="{groove}" fill="none" stroke="#f7f8f9" stroke-width="4.6" transform="translate(0.5,0.6)"/>')
    b.append(f'<path d="{groove}" fill="none" stroke="#26292d" stroke-width="4.4"/>')
    b.append(f'<path d="{groove}" fill="none" stroke="#3b3f44" stroke-width="2.2"/>')
    b.append(knob_body(*mix, "mix", ticks=False))
    b.append(engraved(MIX[0] + KNOB / 2, CAPTION_Y, "MIX", 8.5))

    # Stage selector: a bezel around an unlit pad, so a grayed selector
    # fades into the same pad instead of into bare metal.
    sx, sy = snap(STAGES[0]), snap(STAGES[1])
    b.append(inset_rect(sx - 2, sy - 2, frame(STAGE_W) + 4, frame(STAGE_H) + 4, 2.5, "#1c1e21", dark="#767b81"))
    b.append(f'<g transform="translate({num(sx)},{num(sy)})">{stage_cells(None)}</g>')
    b.append(engraved(STAGES[0] + STAGE_W / 2, CAPTION_Y, "STAGES", 8.5))

    # LFO box.
    b.append(inset_rect(312, 9, 100, 88, 4, "url(#box)", dark="#a3a7ad"))
    b.append(engraved(363.5, 29.5, "LFO", 8.5, spacing=1.2))
    for x0, x1 in ((322, 347), (380, 405)):
        b.append(f'<line x1="{x0}" y1="25.5" x2="{x1}" y2="25.5" stroke="#8b9096" stroke-width="1"/>')
        b.append(f'<line x1="{x0}" y1="26.5" x2="{x1}" y2="26.5" stroke="#f2f3f5" stroke-width="1"/>')
    bx, by = snap(LFO_BAR[0]), snap(LFO_BAR[1])
    b.append(inset_rect(bx - 1, by - 1, BAR_W + 2, BAR_H + 2, 1, "#3a3e44", dark="#7e838a"))
    b.append(f'<rect x="{num(bx)}" y="{num(by)}" width="{BAR_W}" height="{BAR_H}" fill="url(#track)"/>')

    for name, (x, y) in KNOBS.items():
        b.append(knob_body(snap(x), snap(y), name))
        b.append(engraved(x + KNOB / 2, CAPTION_Y, name, 8.5))

    defs = (BADGE_DEFS + KNOB_DEFS + STAGE_DEFS +
            '<linearGradient id="face" x1="0" y1="0" x2="0.25" y2="1">'
            '<stop offset="0" stop-color="#e2e4e7"/><stop offset="1" stop-color="#c8cbcf"/></linearGradient>'
            '<linearGradient id="band" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#3a3e44"/><stop offset="1" stop-color="#24272b"/></linearGradient>'
            '<linearGradient id="box" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#d3d6da"/><stop offset="1" stop-color="#c2c5ca"/></linearGradient>'
            '<linearGradient id="track" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#2a2d31"/><stop offset="1" stop-color="#42464c"/></linearGradient>'
            '<radialGradient id="screw" cx="0.35" cy="0.3" r="0.8">'
            '<stop offset="0" stop-color="#f4f5f6"/><stop offset="1" stop-color="#9a9ea4"/></radialGradient>')
    return svg(PANEL_W, PANEL_H, "\n".join(b), defs)


def knob_strip():
    c = KNOB / 2
    frames = []
    for k in range(1, KNOB_FRAMES + 1):
        a = frame_angle(k, KNOB_FRAMES)
        x0, y0 = polar(c, c, 3.8, a)
        x1, y1 = polar(c, c, 11.0, a)
        frames.append(
            f'<g transform="{frame_group(k, KNOB)}">'
            f'<line x1="{x0 + 0.45:.3f}" y1="{y0 + 0.55:.3f}" x2="{x1 + 0.45:.3f}" y2="{y1 + 0.55:.3f}" '
            f'stroke="#ffffff" stroke-opacity="0.6" stroke-width="2.6" stroke-linecap="round"/>'
            f'<line x1="{x0:.3f}" y1="{y0:.3f}" x2="{x1:.3f}" y2="{y1:.3f}" '
            f'stroke="#3a3d42" stroke-width="2.5" stroke-linecap="round"/></g>')
    return svg(KNOB, KNOB * KNOB_FRAMES, "\n".join(frames), frames=KNOB_FRAMES)


def ring_strip(colour):
    c = RING / 2
    # The ring surrounds the knob where the panel drew the knob's body;
    # at 1.5 the two areas snap to pixels by different fractions.
    dx = (snap(MIX[0]) - MIX[0]) - (snap(RING_POS[0]) - RING_POS[0])
    dy = (snap(MIX[1]) - MIX[1]) - (snap(RING_POS[1]) - RING_POS[1])
    shift = f" translate({num(dx)},{num(dy)})" if dx or dy else ""
    frames = []
    for k in range(2, KNOB_FRAMES + 1):  # frame 1 stays empty: no Mix
        a = frame_angle(k, KNOB_FRAMES)
        d = arc_path(c, c, 18.0, SWEEP_START, a)
        hl = arc_path(c, c, 18.9, SWEEP_START, a)
        frames.append(
            f'<g transform="{frame_group(k, RING)}{shift}">'
            f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="3.2" stroke-linecap="butt"/>'
            f'<path d="{hl}" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="0.9" stroke-linecap="butt"/>'
            f'</g>')
    return svg(RING, RING * KNOB_FRAMES, "\n".join(frames), frames=KNOB_FRAMES)


def bar_piece(x0, x1):
    w = x1 - x0
    if w <= 0:
        return ""
    return (f'<rect x="{x0:.4f}" y="0" width="{w:.4f}" height="{BAR_H}" fill="{BAR_RED}"/>'
            f'<rect x="{x0:.4f}" y="0" width="{w:.4f}" height="1" fill="#d0453f" opacity="0.7"/>'
            f'<rect x="{x0:.4f}" y="{BAR_H - 1}" width="{w:.4f}" height="1" fill="#6b1111" opacity="0.8"/>')


def bar_strip(kind):
    frames = []
    for k in range(1, BAR_FRAMES + 1):
        pos = BAR_W * (k - 1) / (BAR_FRAMES - 1)
        if kind == "freq":
            body = bar_piece(0, pos)
        elif kind == "depth":
            body = bar_piece(pos, BAR_W)
        elif S == 1:
            # 79 frames over 81 columns: a 3-pixel marker moves one whole
            # pixel per frame, so it stays sharp at every position.
            left = k - 1
            body = (f'<rect x="{left}" y="0" width="3" height="{BAR_H}" fill="#ffffff" opacity="0.75"/>'
                    f'<rect x="{left + 1}" y="0" width="1" height="{BAR_H}" fill="#ffffff"/>')
        else:
            # The same marker on whole pixels of the scale: its edges are
            # rounded to pixels rather than drawn half-covered.
            left = math.floor((k - 1) * S + 0.5)
            width, core = math.floor(3 * S + 0.5), math.floor(S + 0.5)
            inner = left + (width - core) // 2
            body = (f'<rect x="{num(left / S)}" y="0" width="{num(width / S)}" height="{BAR_H}" '
                    f'fill="#ffffff" opacity="0.75"/>'
                    f'<rect x="{num(inner / S)}" y="0" width="{num(core / S)}" height="{BAR_H}" fill="#ffffff"/>')
        frames.append(f'<g transform="{frame_group(k, BAR_H)}">{body}</g>')
    return svg(BAR_W, BAR_H * BAR_FRAMES, "\n".join(frames), frames=BAR_FRAMES)


def stage_strip():
    frames = [f'<g transform="{frame_group(k, STAGE_H)}">{stage_cells(k)}</g>' for k in range(1, 7)]
    return svg(STAGE_W, STAGE_H * 6, "\n".join(frames), STAGE_DEFS, frames=6)


def info():
    b = [f'<rect width="{PANEL_W}" height="{PANEL_H}" fill="url(#ibg)"/>',
         f'<rect x="0.5" y="0.5" width="{PANEL_W - 1}" height="{PANEL_H - 1}" fill="none" stroke="#4a4f56"/>',
         f'<rect x="4.5" y="4.5" width="{PANEL_W - 9}" height="{PANEL_H - 9}" rx="3" fill="none" stroke="#33373c"/>']
    for i, (yy, col) in enumerate(((13, "#e23a32"), (17, "#c7221c"), (21, "#9d1712"))):
        b.append(f'<rect x="{16 + i * 4}" y="{yy + 60}" width="{140 - i * 4}" height="2.2" rx="1.1" fill="{col}"/>')
    b.append(logo_mark(31, 30, 13, "#ffb3ad"))
    b.append(text(51, 39, "Lumeta", 27, "#f3f4f6", anchor="start", spacing=0.5))
    b.append(text(18, 62, "Stereo phaser \u00b7 version 1.0.1", 8.5, "#c9ccd1", weight="normal", anchor="start"))
    b.append(text(18, 90, "Merovance", 9.5, "#f3f4f6", anchor="start", spacing=0.8))
    b.append(text(408, 97, "click to close", 7, "#7f858d", weight="normal", anchor="end", spacing=0.3))
    b.append('<line x1="172.5" y1="14" x2="172.5" y2="90" stroke="#3e4248"/>')
    rows = [("MIX", "dry / phased balance; ring colour = stages"),
            ("STAGES", "number of all-pass sections, 1 to 6"),
            ("FREQ", "base frequency of the sweep"),
            ("FB", "feedback, negative \u2013 0 \u2013 positive"),
            ("SPREAD", "width of the notches"),
            ("RATE", "speed of the LFO sweep"),
            ("DEPTH", "range of the sweep above FREQ")]
    for i, (name, desc) in enumerate(rows):
        y = 20 + i * 10.6
        b.append(text(186, y, name, 7.6, "#ff8a80", anchor="start", spacing=0.5))
        b.append(text(228, y, desc, 7.6, "#dfe2e6", weight="normal", anchor="start"))
    defs = (BADGE_DEFS +
            '<linearGradient id="ibg" x1="0" y1="0" x2="0.3" y2="1">'
            '<stop offset="0" stop-color="#2d3136"/><stop offset="1" stop-color="#1b1d20"/></linearGradient>')
    return svg(PANEL_W, PANEL_H, "\n".join(b), defs)


def main():
    global S
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    if len(sys.argv) > 2:
        S = float(sys.argv[2])
        if S not in (1.0, 1.5, 2.0):
            sys.exit(f"build-art-svg.py: the scale is 1, 1.5 or 2, not {sys.argv[2]}")
    os.makedirs(out, exist_ok=True)
    files = {"bg.svg": background(), "knob.svg": knob_strip(), "stages.svg": stage_strip(),
             "freq__mask.svg": bar_strip("freq"), "depth__mask.svg": bar_strip("depth"),
             "lfo__mask.svg": bar_strip("lfo"), "info.svg": info()}
    for i, colour in enumerate(SECTION_COLOURS, start=1):
        files[f"knob_rot_{i}.svg"] = ring_strip(colour)
    for name, content in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(content)


if __name__ == "__main__":
    main()
