#!/usr/bin/env python3
"""How colours look to people with a colour-vision deficiency: the
simulation of Machado, Oliveira and Fernandes (2009) at full severity,
applied in linear RGB. Used to choose the history chart's band colours and
to look at screenshots of it. Run through scripts/colour-vision.sh.

  colour-vision.py image IN.png OUT.png [deuteranopia|protanopia|tritanopia]
      writes OUT.png as IN.png looks with the deficiency (deuteranopia when
      none is named); ImageMagick's convert reads and writes the PNGs
  colour-vision.py colours RRGGBB ...
      prints the CIEDE2000 difference of every pair of colours, as seen with
      normal vision and with each deficiency, and the least of each column
"""
import math
import subprocess
import sys

MATRICES = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}

TO_LINEAR = [((c / 255) / 12.92) if c / 255 <= 0.04045 else (((c / 255) + 0.055) / 1.055) ** 2.4 for c in range(256)]


def to_srgb(x):
    x = min(max(x, 0.0), 1.0)
    v = 12.92 * x if x <= 0.0031308 else 1.055 * x ** (1 / 2.4) - 0.055
    return int(round(v * 255))


def simulate(rgb, matrix):
    lin = [TO_LINEAR[c] for c in rgb]
    return tuple(to_srgb(sum(m * c for m, c in zip(row, lin))) for row in matrix)


def lab(rgb):
    r, g, b = (TO_LINEAR[c] for c in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def ciede2000(lab1, lab2):
    L1, a1, b1 = lab1
    L2, a2, b2 = lab2
    c1, c2 = math.hypot(a1, b1), math.hypot(a2, b2)
    cm = (c1 + c2) / 2
    g = 0.5 * (1 - math.sqrt(cm ** 7 / (cm ** 7 + 25 ** 7)))
    a1p, a2p = a1 * (1 + g), a2 * (1 + g)
    c1p, c2p = math.hypot(a1p, b1), math.hypot(a2p, b2)
    h1p = math.degrees(math.atan2(b1, a1p)) % 360
    h2p = math.degrees(math.atan2(b2, a2p)) % 360
    dL = L2 - L1
    dC = c2p - c1p
    if c1p * c2p == 0:
        dh = 0
    elif abs(h2p - h1p) <= 180:
        dh = h2p - h1p
    else:
        dh = h2p - h1p - 360 if h2p > h1p else h2p - h1p + 360
    dH = 2 * math.sqrt(c1p * c2p) * math.sin(math.radians(dh / 2))
    Lm = (L1 + L2) / 2
    cmp_ = (c1p + c2p) / 2
    if c1p * c2p == 0:
        hm = h1p + h2p
    elif abs(h1p - h2p) <= 180:
        hm = (h1p + h2p) / 2
    else:
        hm = (h1p + h2p + 360) / 2 if h1p + h2p < 360 else (h1p + h2p - 360) / 2
    t = (1 - 0.17 * math.cos(math.radians(hm - 30)) + 0.24 * math.cos(math.radians(2 * hm))
         + 0.32 * math.cos(math.radians(3 * hm + 6)) - 0.20 * math.cos(math.radians(4 * hm - 63)))
    sl = 1 + 0.015 * (Lm - 50) ** 2 / math.sqrt(20 + (Lm - 50) ** 2)
    sc = 1 + 0.045 * cmp_
    sh = 1 + 0.015 * cmp_ * t
    rt = (-2 * math.sqrt(cmp_ ** 7 / (cmp_ ** 7 + 25 ** 7))
          * math.sin(math.radians(60 * math.exp(-(((hm - 275) / 25) ** 2)))))
    return math.sqrt((dL / sl) ** 2 + (dC / sc) ** 2 + (dH / sh) ** 2 + rt * (dC / sc) * (dH / sh))


def parse(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def colours(args):
    rgbs = [parse(a) for a in args]
    views = {"normal": rgbs}
    views.update({name: [simulate(c, m) for c in rgbs] for name, m in MATRICES.items()})
    for name, seen in views.items():
        print(name + ": " + " ".join("#%02X%02X%02X" % c for c in seen))
    print("pair        " + " ".join("%12s" % name for name in views))
    worst = {name: 1e9 for name in views}
    for i in range(len(rgbs)):
        for j in range(i + 1, len(rgbs)):
            row = []
            for name, seen in views.items():
                d = ciede2000(lab(seen[i]), lab(seen[j]))
                worst[name] = min(worst[name], d)
                row.append("%12.1f" % d)
            print("%-11s " % ("%s-%s" % (args[i], args[j]))[:11] + " ".join(row))
    print("least       " + " ".join("%12.1f" % worst[name] for name in views))


def image(source, target, kind):
    matrix = MATRICES[kind]
    ppm = subprocess.run(["convert", source, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    # P6 header: magic, width, height, maximum, each followed by white space.
    fields = []
    pos = 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not ppm[pos:pos + 1].isspace():
            pos += 1
        fields.append(ppm[start:pos])
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    pixels = ppm[pos:]
    cache = {}
    out = bytearray(len(pixels))
    for i in range(0, width * height * 3, 3):
        key = bytes(pixels[i:i + 3])
        seen = cache.get(key)
        if seen is None:
            seen = cache[key] = bytes(simulate(key, matrix))
        out[i:i + 3] = seen
    header = b"P6\n%d %d\n255\n" % (width, height)
    subprocess.run(["convert", "ppm:-", target], input=header + bytes(out), check=True)


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "image":
        image(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else "deuteranopia")
    elif len(sys.argv) >= 3 and sys.argv[1] == "colours":
        colours(sys.argv[2:])
    else:
        sys.exit(__doc__)
