"""The band and report writers every programme's template script uses, with the layouts their reports share.

A programme's make_templates.py puts this folder on its path, imports this module and writes its templates
beside itself through writer(__file__).
"""
import functools
import os
from xml.sax.saxutils import quoteattr, escape


class Band:
    def __init__(self, kind, name, height, **attrs):
        self.kind, self.name, self.height, self.attrs = kind, name, height, attrs
        self.objects, self.groups = [], []

    def memo(self, name, x, y, w, h, text, size=8, bold=False, align=None, fmt=None, dec=None,
             frame=True, rotation=0, underline=False, family="Arial", fill=None, valign="center", wrap=False,
             stretch=False, hide_zeros=False):
        """A text box; `wrap` breaks long texts into lines, `stretch` lets the band grow for them, `hide_zeros`
        prints nothing for a zero."""
        a = {"name": name, "rect": f"{x:g} {y:g} {w:g} {h:g}"}
        if frame:
            a["frame"] = "ltrb"
        if fill:
            a["fill"] = fill
        font = f"{family};{size:g};{'b' if bold else '-'}-{'u' if underline else '-'}"
        if font != "Arial;10;---":
            a["font"] = font
        if align:
            a["hAlign"] = align
        if valign != "top":
            a["vAlign"] = valign
        a["wordWrap"] = "1" if wrap else "0"
        if stretch:
            a["stretch"] = "1"
        if rotation:
            a["rotation"] = str(rotation)
        if fmt:
            a["format"] = fmt
        if dec:
            a["decimalSep"] = dec
        if hide_zeros:
            a["hideZeros"] = "1"
        self.objects.append(("memo", a, text, None))
        return self

    def picture(self, name, x, y, w, h, field=None, image=None):
        a = {"name": name, "rect": f"{x:g} {y:g} {w:g} {h:g}"}
        if field:
            a["dataField"] = field
        if image:
            a["image"] = image
        self.objects.append(("picture", a, None, None))

    def shape(self, name, x, y, w, h, fill, handler=None):
        a = {"name": name, "rect": f"{x:g} {y:g} {w:g} {h:g}", "fill": fill}
        if handler:
            a["onBeforePrint"] = handler
        self.objects.append(("shape", a, None, None))

    def line(self, name, x, y, w):
        self.objects.append(("line", {"name": name, "rect": f"{x:g} {y:g} {w:g} 0", "frame": "-t--"}, None, None))

    def chart(self, name, x, y, w, h, series, source):
        a = {"name": name, "rect": f"{x:g} {y:g} {w:g} {h:g}", "frame": "ltrb", "sourceBand": source}
        self.objects.append(("chart", a, None, series))

    def xml(self, indent):
        pad = " " * indent
        attrs = {"kind": self.kind, "name": self.name, "height": f"{self.height:g}"}
        attrs.update(self.attrs)
        out = [pad + "<band" + "".join(f" {k}={quoteattr(v)}" for k, v in attrs.items()) + ">"]
        for header, footer in self.groups:
            out.append(pad + " <group>")
            out += header.xml(indent + 2)
            if footer:
                out += footer.xml(indent + 2)
            out.append(pad + " </group>")
        for kind, a, text, series in self.objects:
            head = pad + f" <{kind}" + "".join(f" {k}={quoteattr(v)}" for k, v in a.items())
            if kind == "memo" and text:
                out.append(head + "><text>" + escape(text).replace("\r", "&#13;") + "</text></memo>")
            elif kind == "chart":
                out.append(head + ">")
                for s in series:
                    out.append(pad + "  <series" + "".join(f" {k}={quoteattr(v)}" for k, v in s.items()) + "/>")
                out.append(pad + " </chart>")
            else:
                out.append(head + "/>")
        out.append(pad + "</band>")
        return out


def write_report(folder, name, datasets, bands, landscape=False, variables=(), script=None, on_start=None,
                 resources=None):
    """Writes the template `name` as <folder>/<name>.xml."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>', f'<report formatVersion="1" name={quoteattr(name)}>', " <datasets>"]
    out += [f"  <use name={quoteattr(d)}/>" for d in datasets]
    out.append(" </datasets>")
    if variables:
        out.append(" <variables>")
        out += [f'  <var name="{v}" initial="0"/>' for v in variables]
        out.append(" </variables>")
    if script:
        out.append(' <script language="javascript">' + escape(script) + "</script>")
    if resources:
        out.append(" <resources>")
        for rid, (mime, data) in resources.items():
            out.append(f'  <image id="{rid}" mime="{mime}">{data}</image>')
        out.append(" </resources>")
    page = ' <page name="Page1"'
    if landscape:
        page += ' orientation="landscape"'
    if on_start:
        page += f' onStart="{on_start}"'
    out.append(page + ">")
    for b in bands:
        out += b.xml(2)
    out.append(" </page>")
    out.append("</report>")
    with open(os.path.join(folder, name + ".xml"), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")



def writer(script):
    """write_report for the templates beside the script `script`."""
    return functools.partial(write_report, os.path.dirname(os.path.abspath(script)))

def decorations():
    """Two small decorative pictures drawn here (our own artwork): a star and a book."""
    import base64
    import struct
    import zlib

    def png(w, h, pixel):
        raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

        def chunk(t, d):
            c = struct.pack(">I", len(d)) + t + d
            return c + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        return base64.b64encode(data).decode("ascii")

    import math

    def star(x, y):
        cx, cy = x - 32, y - 32
        r = math.hypot(cx, cy)
        a = math.atan2(cy, cx)
        edge = 18 + 10 * math.cos(5 * a)
        return (240, 190, 40) if r < edge else (255, 255, 255)

    def book(x, y):
        if 8 <= y <= 56 and 6 <= x <= 58:
            if x in (31, 32, 33):
                return (90, 60, 30)
            if y % 8 == 0 and 10 <= x <= 54:
                return (150, 150, 150)
            return (70, 120, 190) if x < 8 or x > 56 or y < 10 or y > 54 else (245, 245, 235)
        return (255, 255, 255)
    return {"deco1": ("image/png", png(64, 64, star)), "deco2": ("image/png", png(64, 64, book))}


DETAY_SCRIPT = """
var G = this; // the global object: counters and memos are globals by name
function nn(i) { return (i < 10 ? '0' : '') + i; }
function Page1OnStart() {
  for (var i = 1; i <= 40; ++i) {
    G['D' + nn(i)] = 0; G['Y' + nn(i)] = 0; G['B' + nn(i)] = 0;
  }
}
function PageHeader1OnBeforePrint() {
  var key = field('Sorgu', 'DCevap');
  for (var i = 1; i <= 40; ++i) G['C' + i].text = charAt(key, i);
}
function MasterData1OnBeforePrint() {
  var answers = field('Sorgu', 'Cevap'), key = field('Sorgu', 'DCevap');
  for (var i = 1; i <= 40; ++i) {
    var a = charAt(answers, i);
    var v;
    if (a === '' || a === ' ') v = 'B';
    else if (a === charAt(key, i)) v = 'D';
    else v = 'Y';
    G[v + nn(i)] = G[v + nn(i)] + 1;
  }
  var yuzde = field('Sorgu', 'Yuzde');
  grafik.width = yuzde > 0 ? yuzde * grafik.designWidth / 100 : 0;
}
"""


def question_heads(band, q0, qw, y):
    """The 40 question numbers of the detail grid (turned upright) over the key letters its script fills in."""
    for i in range(1, 41):
        band.memo(f"HS{i}", q0 + (i - 1) * qw, y, qw, 10, str(i), size=6, bold=True, align="center", rotation=90)
        band.memo(f"C{i}", q0 + (i - 1) * qw, y + 10, qw, 10, "", size=7, bold=True, align="center")


def total_heads(band, x, y, w, bar_width):
    """"TOPLAM" over D, Y, N and %, each `w` wide, then "BAŞARI" over "GRAFİK" for the bar."""
    band.memo("HToplam", x, y, 4 * w, 10, "TOPLAM", size=7, bold=True, align="center")
    for j, h in enumerate(["D", "Y", "N", "%"]):
        band.memo(f"HT{j}", x + j * w, y + 10, w, 10, h, size=7, bold=True, align="center")
    band.memo("HBasari", x + 4 * w, y, bar_width, 10, "BAŞARI", size=7, bold=True, align="center")
    band.memo("HGrafik", x + 4 * w, y + 10, bar_width, 10, "GRAFİK", size=7, bold=True, align="center")


def answer_cells(band, q0, qw):
    """One pupil's 40 answers, a letter a column."""
    for i in range(1, 41):
        band.memo(f"A{i}", q0 + (i - 1) * qw, 0, qw, 5, f"[Copy(Sorgu.Cevap, {i}, 1)]", size=7, align="center",
                  family="Courier New")


def count_rows(band, q0, qw, size=6, hide_zeros=False):
    """The right, wrong and blank counts per question the detail script adds up (variables D01 ... B40)."""
    for r, prefix in enumerate("DYB"):
        y = 5 + r * 5
        band.memo(f"SL{prefix}", 0, y, q0, 5, prefix, size=7, bold=True, align="right")
        for i in range(1, 41):
            band.memo(f"S{prefix}{i:02d}", q0 + (i - 1) * qw, y, qw, 5, f"[{prefix}{i:02d}]", size=size,
                      align="center", hide_zeros=hide_zeros)


def percent_row(band, q0, qw, hide_zeros=False):
    """The share of right answers per question, turned upright."""
    band.memo("SLP", 0, 20, q0, 18, "%", size=7, bold=True, align="right")
    for i in range(1, 41):
        band.memo(f"SP{i:02d}", q0 + (i - 1) * qw, 20, qw, 18, f"[D{i:02d} * 100 / COUNT(MasterData1)]", size=6,
                  align="center", fmt="%2.2f", rotation=90, hide_zeros=hide_zeros)


# The detail script's counters.
DETAY_VARIABLES = [f"{p}{i:02d}" for p in "DYB" for i in range(1, 41)]


def option_heads(band, groups, x, w):
    """The frequency headings: each group's caption over its sub-columns, `w` wide each."""
    for gi, (caption, subs) in enumerate(groups):
        band.memo(f"HG{gi}", x, 0, w * len(subs), 5, caption, size=7, bold=True, align="center")
        for si, s in enumerate(subs):
            band.memo(f"HG{gi}{si}", x + si * w, 5, w, 5, s, size=7, bold=True, align="center")
        x += w * len(subs)
    return x


def frequency_items(ds, fields):
    """Name and text of the key letter, then of each count field of `ds` with its share of the results."""
    items = [("DogruCevap1", f"[{ds}.DogruCevap]")]
    for f in fields:
        items.append((f + "1", f"[{ds}.{f}]"))
        items.append((f + "Yuzde", f"[{ds}.{f} * 100 / {ds}.Toplam]"))
    return items
