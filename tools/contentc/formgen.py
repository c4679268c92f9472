#!/usr/bin/env python3
"""Writes content/data/uiform.txt, the block layout of every UI form.

Positions are given as centres in screen coordinates (y upward) and written
as the left/top edges the form source takes.

    python3 tools/contentc/formgen.py content/data/uiform.txt
"""
import sys

# Generates content/data/uiform.txt: block rectangles of every form the pages use.
H = 1280
def gl(cx, cy, w, h):  # centre in screen coordinates (y up) -> left/top edges
    return dict(x=int(cx - w / 2), y=int(H - cy - h / 2), w=w, h=h)
forms = {}
def form(n, count, full=False, special=None, note=""):
    blocks = {}
    blocks[0] = dict(x=0, y=0, w=720, h=1280)
    if not full:
        blocks[1] = dict(x=60, y=260, w=600, h=760)
    i = 0
    for b in range(2 if not full else 1, count):
        col, row = i % 3, i // 3
        blocks[b] = dict(x=80 + col * 200, y=300 + row * 110, w=180, h=90)
        i += 1
    for b, r in (special or {}).items():
        blocks[b] = r
    forms[n] = (blocks, full, note)

# World map: the scroll view fills the screen; buttons down both edges.
# Side buttons: the 128 x 64 looks scaled to 80 %, each with its caption
# below it (drawn by the page); the header holds lives and gems. The wheel's
# spins left (18) sit on its button's top corner and its countdown (19) over
# the inert button, both inside the screen's edge; the gift (16, 20, 21)
# stands low enough that its lid clears the wheel's caption.
side = dict(sx=80, sy=80)
form(0, 22, full=True, note="world map", special={
    1: dict(x=0, y=0, w=720, h=1280),
    4: dict(gl(60, 760, 104, 80), **side), 5: dict(gl(60, 880, 104, 80), **side), 6: dict(gl(60, 1000, 104, 80), **side),
    7: dict(gl(660, 1000, 104, 80), **side), 11: gl(560, 1225, 200, 70), 12: gl(160, 1225, 200, 70),
    13: gl(95, 1035, 30, 30), 14: gl(95, 915, 30, 30), 15: gl(95, 795, 30, 30),
    16: gl(660, 735, 110, 110), 17: dict(gl(660, 880, 104, 80), **side), 18: gl(680, 914, 44, 32),
    19: gl(652, 872, 120, 28), 20: gl(660, 735, 130, 130), 21: gl(660, 675, 120, 30)})
# The reward dialogs (1, 3, 9, 12, 14, 20, 29) draw their own panel in block 1
# with a title band across its top (y 906-996); their buttons are the plain
# 128 x 64 looks scaled by sx/sy, so the captions the pages put on them scale too.
def button(cx, cy, scale=125):
    return dict(gl(cx, cy, 128 * scale // 100, 64 * scale // 100), sx=scale, sy=scale)
sign = {2: gl(620, 980, 70, 70), 3: button(360, 400), 4: button(360, 400)}
for d in range(7):
    cx, cy = (135 + 150 * d, 790) if d < 4 else (210 + 150 * (d - 4), 600)
    sign[12 + d] = gl(cx, cy, 130, 150)
    sign[5 + d] = dict(gl(cx, cy, 130, 150), hidden=1)
form(1, 19, note="daily sign-in: 2 close, 3 claim, 4 claimed, 5-11 claimed marks, 12-18 day slots", special=sign)
# The shop's gem packs are not sold in this game: only the free-gems corner has blocks.
form(3, 18, note="gem shop: 3 free gems, 5 close, 13-17 free-gems corner", special={**{b: dict(x=0, y=0, w=0, h=0) for b in (2, 4, 6, 7, 8, 9, 10, 11, 12)}, 3: dict(gl(360, 560, 282, 115), sx=220, sy=180), 5: gl(625, 985, 70, 70), 13: gl(360, 560, 200, 40), 14: gl(360, 680, 400, 50), 15: gl(140, 560, 120, 80), 16: gl(580, 560, 120, 80), 17: gl(360, 470, 300, 40)})
# Lives refill: 4 title, 5 heart, 6 lives line; buy under them, close in the corner.
form(4, 7, note="refill lives: 2 buy, 3 close, 4 title, 5 heart, 6 lives", special={
    1: gl(360, 680, 560, 600), 2: gl(360, 500, 300, 100), 3: gl(605, 945, 70, 70),
    4: gl(360, 880, 420, 70), 5: gl(360, 750, 140, 140), 6: gl(360, 630, 460, 50)})
# Level start dialog: item touch blocks under the tutorial hand points; 4 and
# 6 name the targets and the items, 21-23 lock captions and 24-26 the
# chosen items' prices share the line under the items.
form(5, 28, note="level start", special={
    1: gl(360, 640, 640, 900), 2: gl(343, 243, 220, 90), 3: gl(360, 640, 500, 200),
    4: gl(360, 765, 480, 40), 5: gl(360, 1000, 400, 80), 6: gl(360, 485, 480, 40), 7: gl(640, 1040, 70, 70),
    8: gl(240, 880, 90, 90), 9: gl(360, 900, 90, 90), 10: gl(480, 880, 90, 90),
    11: dict(x=0, y=0, w=0, h=0), 12: dict(x=0, y=0, w=0, h=0), 13: dict(x=0, y=0, w=0, h=0),
    14: gl(313, 358, 120, 120), 15: gl(540, 358, 120, 120), 16: gl(158, 358, 120, 120),
    17: gl(158, 358, 120, 120), 18: gl(313, 358, 120, 120), 19: gl(540, 358, 120, 120),
    20: dict(x=0, y=0, w=0, h=0),
    21: gl(158, 440, 140, 36), 22: gl(313, 440, 140, 36), 23: gl(540, 440, 140, 36),
    24: dict(gl(158, 440, 140, 36), hidden=1), 25: dict(gl(313, 440, 140, 36), hidden=1),
    26: dict(gl(540, 440, 140, 36), hidden=1),
    27: dict(x=0, y=0, w=720, h=1280)})
form(6, 8, note="rating: 2 rate, 3 later, 4 close, 5 title, 6 stars, 7 text", special={
    1: gl(360, 660, 560, 600), 2: gl(360, 540, 280, 90), 3: gl(360, 430, 240, 80), 4: gl(605, 925, 70, 70),
    5: gl(360, 860, 420, 70), 6: gl(360, 750, 360, 90), 7: gl(360, 650, 460, 50)})
form(7, 11, note="level won: 2-4 stars, 5 score, 6 next, 7 best, 8 replay, 9 title, 10 banner", special={
    1: gl(360, 660, 600, 800), 10: gl(360, 990, 440, 70), 9: gl(360, 920, 300, 56),
    2: gl(235, 800, 110, 110), 3: gl(360, 830, 110, 110), 4: gl(485, 800, 110, 110),
    5: gl(360, 690, 400, 70), 7: gl(360, 620, 420, 40), 6: gl(360, 490, 280, 90), 8: gl(360, 370, 240, 80)})
form(8, 12, note="settings: 2/3 sound on/off, 4/5 music on/off, 7 close, 9 title, 10/11 switch captions", special={
    1: gl(360, 660, 560, 560), 2: gl(240, 720, 140, 100), 3: gl(240, 720, 140, 100), 4: gl(480, 720, 140, 100),
    5: gl(480, 720, 140, 100), 6: gl(360, 530, 440, 40), 7: gl(605, 905, 70, 70), 8: dict(x=0, y=0, w=0, h=0),
    9: gl(360, 850, 360, 70), 10: gl(240, 630, 200, 40), 11: gl(480, 630, 200, 40)})
form(9, 8, note="star rewards: 2 badge, 3 close, 4 meter, 5 claim, 6 claimed, 7 text", special={2: gl(360, 790, 160, 160), 3: gl(625, 985, 70, 70), 4: gl(360, 640, 400, 40), 5: button(360, 440), 6: button(360, 440), 7: gl(360, 550, 500, 50)})
# In-level page: block 1 holds the level layer with its origin at the bottom
# left of the screen. Each button of the bottom bar lies inside the rectangle
# its tutorial step lets through (ultimate x 10-94 y 10-102, hammer x 40-135,
# reshuffle 175-270, wand 310-405, free swap 405-500, extra moves 540-635;
# y 0-95), and no two buttons overlap: the ultimate and the hammer share the
# overlap of their rectangles, the wand gives up its last pixels to the free
# swap. The 128 x 64 button pictures (and the ultimate's 60 x 160 energy
# bottle) are scaled into their blocks.
bar = {12: (66, 70, 54, 54), 13: (175, 95, 72, 72), 14: (310, 92, 72, 72), 15: (405, 95, 72, 72),
       16: (540, 95, 72, 72)}  # block: left, width, x and y scale in percent
lev = {1: dict(x=0, y=1280, w=0, h=0), 9: gl(560, 1180, 300, 120), 10: gl(50, 1230, 80, 80),
       11: gl(360, 1240, 220, 60), 22: dict(x=10, y=H - 102, w=54, h=92, sx=42, sy=57), 29: gl(385, 1135, 250, 40),
       30: gl(385, 1135, 200, 40), 31: gl(200, 1180, 140, 140)}
for b, (x, w, sx, sy) in bar.items():
    lev[b] = dict(x=x, y=H - 96, w=w, h=96, sx=sx, sy=sy)  # even height: the rectangle starts at y 0 exactly
    lev[b + 11] = dict(x=x + w - 35, y=H - 96, w=35, h=36)  # 23-27: stock numbers
lock = {36: 16, 37: 12, 38: 13, 39: 14, 40: 15}  # locked picture: the booster block it covers
for b, over in lock.items():
    lev[b] = dict(lev[over])
form(10, 41, full=True, note="in-level page", special=lev)
form(11, 11, full=True, note="title: 1 play, 3 loading text, 5 rating, 6-10 decorations", special={
     1: gl(360, 420, 300, 110), 2: gl(120, 120, 100, 100), 3: dict(gl(360, 300, 400, 60), hidden=1),
     4: gl(360, 120, 100, 100), 5: gl(600, 120, 100, 100), 6: gl(360, 1000, 560, 220), 7: gl(100, 430, 120, 120),
     8: gl(620, 430, 120, 120), 9: gl(170, 250, 100, 130), 10: gl(470, 230, 100, 130)})
form(12, 16, note="buy a booster: 2 close, 3 gems, 4 picture, 5 text, 6-8 buy one, 9-11 buy three, 12 video, 13-15 captions", special={2: gl(625, 985, 70, 70), 3: gl(360, 960, 300, 60), 4: gl(200, 790, 140, 140), 5: gl(460, 790, 300, 160), 6: button(220, 560), 7: button(220, 560), 8: button(220, 560), 9: button(500, 560), 10: button(500, 560), 11: button(500, 560), 12: button(360, 410), 13: gl(360, 420, 200, 50), 14: gl(220, 630, 160, 40), 15: gl(360, 475, 160, 40)})
form(14, 14, note="daily tasks: 2 close, rows 6-8, claims 11-13", special={2: gl(625, 985, 70, 70), 6: gl(300, 560, 480, 110), 7: gl(300, 680, 480, 110),
     8: gl(300, 800, 480, 110), 11: button(600, 800, 86), 12: button(600, 680, 86), 13: button(600, 560, 86)})
form(16, 11, note="revive offer: 2 give up, 3 item, 4 gems, 5 stock line, 6 video, 7 text, 9 banner, 10 star bar", special={
    1: gl(360, 660, 600, 800), 9: gl(360, 990, 440, 70), 7: gl(360, 915, 500, 56), 10: gl(360, 830, 380, 70),
    3: gl(360, 700, 320, 100), 4: gl(360, 700, 320, 100), 5: gl(360, 625, 440, 40), 6: gl(360, 530, 320, 90),
    2: gl(360, 390, 240, 80), 8: dict(x=0, y=0, w=0, h=0)})
form(17, 10, note="level failed: 2 map, 3 targets, 4 title, 5 score, 6 star bar, 7 retry, 8 banner", special={
    1: gl(360, 660, 600, 800), 8: gl(360, 990, 440, 70), 4: gl(360, 920, 300, 56), 5: gl(360, 850, 400, 60),
    6: gl(360, 770, 380, 70), 3: gl(360, 620, 500, 180), 2: gl(235, 420, 200, 90), 7: gl(485, 420, 200, 90),
    9: dict(x=0, y=0, w=0, h=0)})
form(18, 3, note="level complete banner", special={1: gl(360, 640, 600, 200), 2: dict(x=0, y=0, w=0, h=0)})
# Tutorial text box: inside the tutorial overlay, neither modal nor dimming,
# so the board under it still takes the touches its step allows.
form(19, 5, full=True, note="tutorial text box: 1 panel, 2 text, 3 skip, 4 next", special={1: gl(360, 640, 640, 220), 2: gl(360, 650, 560, 150),
     3: gl(480, 560, 120, 50), 4: gl(610, 560, 120, 50)})
form(20, 6, note="receive a reward: 2 reward, 3 take it", special={2: gl(360, 680, 200, 200), 3: button(360, 440), 4: gl(360, 951, 400, 60), 5: dict(x=0, y=0, w=0, h=0)})
form(22, 12, note="pause: 2/3 sound, 4/5 music, 6 quit, 7 map, 8 resume, 9 title, 10/11 switch captions", special={
    1: gl(360, 660, 560, 640), 9: gl(360, 900, 340, 70), 2: gl(240, 770, 140, 100), 3: gl(240, 770, 140, 100),
    4: gl(480, 770, 140, 100), 5: gl(480, 770, 140, 100), 10: gl(240, 690, 200, 40), 11: gl(480, 690, 200, 40),
    8: gl(360, 580, 300, 90), 6: gl(360, 460, 300, 90), 7: gl(140, 920, 80, 64)})
form(27, 5, note="confirm / watch a video: 2 yes, 3 no, 4 text", special={4: gl(360, 700, 500, 200), 2: gl(240, 460, 180, 90), 3: gl(480, 460, 180, 90)})
# Level gift: the panel is drawn on block 0 (under the gift, block 1).
form(28, 7, note="level gift advert: 1 gift, 2 close, 3 open, 4 caption, 5 text, 6 title", special={
    1: gl(360, 660, 320, 320), 2: gl(605, 955, 70, 70), 3: gl(360, 660, 300, 300), 4: gl(360, 430, 440, 50),
    5: gl(360, 360, 440, 40), 6: gl(360, 920, 400, 60)})
form(29, 8, note="prize wheel: 2 reel, 4 spin, 5 close", special={2: gl(360, 690, 600, 160), 3: gl(360, 565, 400, 40), 4: button(360, 470), 5: gl(625, 985, 70, 70), 6: gl(360, 840, 400, 80), 7: gl(360, 390, 300, 40)})
# A tile is a page inside the reel: no opening of its own, no dimming.
form(30, 3, full=True, note="prize wheel tile", special={0: dict(x=300, y=580, w=120, h=120), 1: dict(x=300, y=580, w=120, h=120),
     2: dict(x=310, y=590, w=100, h=100)})
form(31, 3, note="waiting for a video: 2 text", special={2: gl(360, 640, 400, 60)})

looks = {
    0: {4: "uistars:1", 5: "uibase:3", 6: "uibase:6", 7: "uibase:4", 11: "uiicons:5", 12: "uiicons:6", 16: "uieffect:3", 17: "uistars:9"},
    10: {10: "uibase:7", 12: "uiicons:0", 13: "uiicons:1", 14: "uiicons:2", 15: "uiicons:3", 16: "uiicons:4", 22: "uistars:1"},
    11: {2: "uibase:4", 4: "uibase:6", 5: "uistars:1"},  # the play button is the page's own picture
    1: {2: "uibase:7", 3: "uiicons:31", 4: "uiicons:31"},
    19: {3: "uibase:15"},  # block 4 ("next") draws its own picture
    29: {4: "uiicons:31", 5: "uibase:7"},
    3: {3: "uiicons:31", 5: "uibase:7"},
    9: {3: "uibase:7", 5: "uiicons:31", 6: "uiicons:31"},
    12: {2: "uibase:7", 6: "uiicons:31", 7: "uiicons:31", 8: "uiicons:31", 9: "uiicons:31", 10: "uiicons:31", 11: "uiicons:31", 12: "uieffect:31"},
    14: {2: "uibase:7", 11: "uiicons:31", 12: "uiicons:31", 13: "uiicons:31"},
    20: {3: "uiicons:31"},
    27: {2: "uibase:2", 3: "uibase:7"},
    # Forms 4-8, 16-18, 22 and 28 draw their own pictures (pages/dialogs/DialogLook).
}
# Selected looks: a button made inert keeps a look to show (the page greys it).
selected = {29: {4: "uiicons:31"}, 3: {3: "uiicons:31"}, 0: {17: "uistars:9"}}
out = ["# \"uiform.bin\": the block rectangles of every form, as left/top edges and",
       "# sizes in pixels of the 720 x 1280 design screen (y downward).",
       "# Laid out by tools/contentc/formgen.py. Forms without a full-screen page",
       "# are dialogs: block 0 the screen, block 1 the panel (its options make the",
       "# page modal).",
       "# Looks name the frame animations of the scene index (action k of a",
       "# class is its k-th still look).",
       "animation \"uibase\"", "animation \"uiicons\"", "animation \"uistars\"", "animation \"uieffect\""]
full_pages = set()
for n in sorted(forms):
    blocks, full, note = forms[n]
    opts = "" if full else " opening=1 modal=1"
    out.append("")
    out.append("# %s" % note)
    out.append("form %d%s" % (n, opts))
    for b in range(max(blocks) + 1):
        r = blocks.get(b, dict(x=0, y=0, w=0, h=0))
        look = looks.get(n, {}).get(b)
        sel = selected.get(n, {}).get(b)
        if sel:
            look = (look or sel) + " selected=" + sel
        scale = "".join(" %s=%d" % (k, r[k]) for k in ("sx", "sy") if k in r)
        out.append("block %d x=%d y=%d w=%d h=%d%s%s%s" % (b, r["x"], r["y"], r["w"], r["h"], scale,
                                                     " hidden=1" if r.get("hidden") else "", " look=" + look if look else ""))
if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
    print(__doc__.strip())
    sys.exit(0)
open(sys.argv[1] if len(sys.argv) > 1 else 'content/data/uiform.txt', 'w').write("\n".join(out) + "\n")
