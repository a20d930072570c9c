#!/usr/bin/env bash
# benchmarks/fonts_pdfs.sh [BINARY]: a system TrueType font (DejaVu Sans,
# about 1 MB) against itself with one glyph's outline moved, and a 50-page
# PDF against itself with one page's text changed, diffed headless and as
# JSON. Prints the changed members, then the best of five wall times and
# peak memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bin/veltrane}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[[ -r $font ]] || { echo "fonts_pdfs.sh: $font is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$font" <<'PY'
import struct, sys, zlib
work, font = sys.argv[1], sys.argv[2]
data = bytearray(open(font, "rb").read())
tables = {}
for i in range(struct.unpack(">H", data[4:6])[0]):
    tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
    tables[tag] = (off, length)
glyf, _ = tables[b"glyf"]
loca, _ = tables[b"loca"]
long_loca = struct.unpack(">h", data[tables[b"head"][0] + 50:tables[b"head"][0] + 52])[0] == 1
count = struct.unpack(">H", data[tables[b"maxp"][0] + 4:tables[b"maxp"][0] + 6])[0]
def start(g):
    if long_loca:
        return glyf + struct.unpack(">I", data[loca + 4 * g:loca + 4 * g + 4])[0]
    return glyf + 2 * struct.unpack(">H", data[loca + 2 * g:loca + 2 * g + 2])[0]
# Glyphs that composites use would change with the one moved: skip them.
used = set()
for g in range(count):
    at = start(g)
    if start(g + 1) == at or struct.unpack(">h", data[at:at + 2])[0] >= 0:
        continue
    p = at + 10
    while True:
        flags, component = struct.unpack(">HH", data[p:p + 4])
        used.add(component)
        p += 4 + (4 if flags & 1 else 2)
        p += 2 if flags & 8 else 4 if flags & 0x40 else 8 if flags & 0x80 else 0
        if not flags & 0x20:
            break
for g in range(3, count):
    at = start(g)
    if g in used or start(g + 1) == at or struct.unpack(">h", data[at:at + 2])[0] <= 0:
        continue
    contours = struct.unpack(">h", data[at:at + 2])[0]
    points = struct.unpack(">H", data[at + 8 + 2 * contours:at + 10 + 2 * contours])[0] + 1
    p = at + 10 + 2 * contours
    p += 2 + struct.unpack(">H", data[p:p + 2])[0]
    first_flag = data[p]
    n = 0
    while n < points:
        f = data[p]; p += 1; r = 1
        if f & 8:
            r += data[p]; p += 1
        n += r
    if first_flag & 2 or first_flag & 16:
        continue  # a one-byte or repeated first x: look for a plainer glyph
    data[p + 1] ^= 4  # the first point moves 4 units
    print(f"moved the first point of glyph {g}")
    break
open(f"{work}/a.ttf", "wb").write(open(font, "rb").read())
open(f"{work}/b.ttf", "wb").write(data)

def pdf(texts):
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>", None, b"<< /Title (Report) >>",
            b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for t in texts:
        lines = " ".join(f"BT /F1 11 Tf 40 {780 - 14 * i} Td ({t} line {i} lorem ipsum dolor) Tj ET"
                         for i in range(50)).encode()
        c = zlib.compress(lines)
        objs.append(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(c) + c + b"\nendstream")
        objs.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents %d 0 R "
                    b"/Resources << /Font << /F1 4 0 R >> >> >>" % len(objs))
        kids.append(b"%d 0 R" % len(objs))
    objs[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(kids), len(kids))
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, o in enumerate(objs):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % (i + 1) + o + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
    for o in offsets:
        out += b"%010d 00000 n \n" % o
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info 3 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
    return bytes(out)
pages = [f"page {i}" for i in range(50)]
open(f"{work}/a.pdf", "wb").write(pdf(pages))
pages[24] = "a changed page"
open(f"{work}/b.pdf", "wb").write(pdf(pages))
PY

# shellcheck source=benchmarks/timing.sh
. "$root/benchmarks/timing.sh"

for kind in ttf pdf; do
  a=$work/a.$kind b=$work/b.$kind
  "$bin" "$a" "$b" --headless | sed "s|$work/||g"
done
printf '%-26s %9s %10s\n' pair seconds "peak KiB"
for kind in ttf pdf; do
  a=$work/a.$kind b=$work/b.$kind
  printf '%-26s %9.3f %10s\n' "$kind --headless" "$(best_time "$bin" "$a" "$b" --headless)" \
    "$(peak_kib "$bin" "$a" "$b" --headless)"
  printf '%-26s %9.3f %10s\n' "$kind --mode json" "$(best_time "$bin" "$a" "$b" --mode json)" \
    "$(peak_kib "$bin" "$a" "$b" --mode json)"
done
