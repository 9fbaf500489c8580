#!/usr/bin/env python3
"""Writes Brevana's built-in report templates (the XML files beside this script).

Run it after changing a layout here; the programme reads the XML files from its resources.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common"))
import report_templates as T  # noqa: E402
from report_templates import Band  # noqa: E402

report = T.writer(__file__)


LOGO = "Ayar.Logo"
SNV = '"Sınav Tanımları"'
OGR = '"Ogrenci Bilgileri"'
DATASETS = ["Ayar", "Ogrenci Bilgileri", "Sınav Tanımları", "Sorgu"]


def result_heads(band, y, x, heads, widths, h=6):
    for j, (head, w) in enumerate(zip(heads, widths)):
        band.memo(f"H{j}", x, y, w, h, head, size=7, bold=True, align="center")
        x += w
    return x


def ogrts():
    data = Band("MasterData", "MasterData1", 5, dataset="Sorgu")
    g1 = Band("GroupHeader", "GroupHeader1", 42, condition="Sorgu.OgrNo", startNewPage="1", keepTogether="1")
    g1.memo("Baslik", 30, 0, 130, 7, "ÖĞRENCİNİN TÜM SINAVLARI", size=14, bold=True, align="center", frame=False)
    g1.memo("Baslik2", 30, 7, 130, 7, f"DERS: [UPPERCASE({SNV}.Ders)]", size=11, bold=True, align="center",
            frame=False)
    g1.picture("Picture1", 0, 0, 28, 20, field=LOGO)
    g1.memo("OgrSinif", 30, 18, 130, 6, "Sınıf: [Sorgu.Sinif]   Şubesi:[Sorgu.Sube]   No: [Sorgu.OgrNo]   ",
            size=10, frame=False)
    g1.memo("OgrAdi", 30, 25, 130, 6, "Öğrencinin Adı ve Soyadı :[Sorgu.Ad] [Sorgu.Soyad]", size=9, frame=False)
    g1.picture("Resim", 162, 0, 28, 34, field="Ogrenci Bilgileri.RESIMJPG")
    g2 = Band("GroupHeader", "GroupHeader2", 7, condition="Sorgu.Ders", keepTogether="1", outlineText="[Sorgu.Ders]")
    heads = ["S.N.", "DERS", "Sınav Kodu", "Sınav Adı", "Soru Say.", "Doğru", "Yanlış", "Net", "Puan", "Yüzde"]
    widths = [8, 26, 18, 40, 14, 12, 12, 13, 13, 14]
    result_heads(g2, 0, 0, heads, widths, 7)
    xs = [0]
    for w in widths:
        xs.append(xs[-1] + w)
    cells = ["[Line]", "[Sorgu.Ders]", "[Sorgu.SinavKd]", "[Sorgu.SinavAd]", "[Sorgu.SS]", "[Sorgu.D]", "[Sorgu.Y]",
             "[Sorgu.N]", "[Sorgu.Puan]", "% [Sorgu.Yuzde]"]
    for j, text in enumerate(cells):
        fmt = "%2.2f" if j >= 5 else None
        # Long lesson and exam names break into lines; the row grows with them.
        data.memo(f"C{j}", xs[j], 0, widths[j], 5, text, size=7, align="center" if j != 3 else None, fmt=fmt,
                  wrap=j in (1, 3), stretch=j in (1, 3))
    data.shape("grafik", xs[-1] + 1, 1, 190 - xs[-1] - 1, 3, "#A0A0A0", handler="GrafikOnBeforePrint")
    gf = Band("GroupFooter", "GroupFooter2", 6)
    gf.memo("Ortalama", 0, 0, xs[5], 6, "Ortalamalar :   ", size=7, bold=True, align="right")
    for j, f in enumerate(["D", "Y", "N", "Puan"]):
        gf.memo(f"Ort{f}", xs[5 + j], 0, widths[5 + j], 6, f"[AVG(Sorgu.{f}, MasterData1)]", size=7,
                align="center", fmt="%2.2f")
    gf.memo("OrtYuzde", xs[9], 0, widths[9], 6, "% [AVG(Sorgu.Yuzde, MasterData1)]", size=7, align="center",
            fmt="%2.2f")
    data.groups.append((g1, None))
    data.groups.append((g2, gf))
    script = """
function GrafikOnBeforePrint() {
  var y = field('Sorgu', 'Yuzde');
  grafik.width = y > 0 ? y * grafik.designWidth / 100 : 0;
}
"""
    report("ROgrTS", DATASETS, [data], script=script)


def gnlliste():
    ph = Band("PageHeader", "PageHeader1", 40)
    ph.picture("Logo", 0, 0, 28, 20, field=LOGO)
    ph.memo("Baslik", 30, 0, 130, 7, "[Sorgu.Sinif] / [Sorgu.Sube] SINIFI [UPPERCASE(Sorgu.Ders)] DERSİ ", size=13,
            bold=True, align="center", frame=False)
    ph.memo("Baslik2", 30, 7, 130, 7, "GENEL DERECE LİSTESİ", size=12, bold=True, align="center", frame=False)
    ph.memo("SinavAdi", 30, 16, 100, 5, f"Sınav Adı     : [{SNV}.SinavAdi] ", size=9, frame=False)
    ph.memo("SinavTarihi", 130, 16, 60, 5, f"Sınav Tarihi : [{SNV}.SinavTar]", size=9, frame=False)
    ph.memo("SinavKodu", 130, 21, 60, 5, f"Sınav Kodu  : [{SNV}.SinavKd] ", size=9, frame=False)
    heads = ["S.N.", "Öğr. No", "Ad Soyad", "Sınıf / Şube", "Soru Say.", "Doğru", "Yanlış", "Net", "Puan", "Yüzde",
             "Hedef %71"]
    widths = [8, 14, 40, 20, 14, 12, 12, 14, 14, 16, 18]
    result_heads(ph, 32, 0, heads, widths, 8)
    xs = [0]
    for w in widths:
        xs.append(xs[-1] + w)
    data = Band("MasterData", "MasterData1", 5, dataset="Sorgu")
    cells = ["[Line]", "[Sorgu.OgrNo]", "[Sorgu.Ad] [Sorgu.Soyad]", "[Sorgu.Sinif] / [Sorgu.Sube]", "[Sorgu.SS]",
             "[Sorgu.D]", "[Sorgu.Y]", "[Sorgu.N]", "[Sorgu.Puan]", "% [Sorgu.Yuzde]", "% [Sorgu.Yuzde - 71]"]
    for j, text in enumerate(cells):
        # Long names and branches break into lines; the row grows with them.
        data.memo(f"C{j}", xs[j], 0, widths[j], 5, text, size=7, align=None if j == 2 else "center",
                  fmt="%2.2f" if j >= 5 else None, wrap=j in (2, 3), stretch=j in (2, 3))
    summ = Band("ReportSummary", "ReportSummary1", 18)
    summ.memo("Katilim", 0, 1, 66, 5, "Katılım [COUNT(MasterData1)] Öğrenci", size=8, bold=True, fmt="%2.0f",
              frame=False)
    summ.memo("Ortalama", 66, 1, 28, 5, "Ortalamalar :", size=8, bold=True, align="right", frame=False)
    for j, f in enumerate(["D", "Y", "N", "Puan"]):
        summ.memo(f"Ort{f}", xs[5 + j], 1, widths[5 + j], 5, f"[AVG(Sorgu.{f}, MasterData1)]", size=7,
                  align="center", fmt="%2.2f")
    summ.memo("OrtYuzde", xs[9], 1, widths[9], 5, "% [AVG(Sorgu.Yuzde, MasterData1)]", size=7, align="center",
              fmt="%2.2f")
    summ.memo("EnKucuk", 0, 8, 90, 5, "En Küçük Puan [MIN(Sorgu.Puan, MasterData1)]", size=8, fmt="%2.2f",
              frame=False)
    summ.memo("EnBuyuk", 90, 8, 90, 5, "En Büyük Puan [MAX(Sorgu.Puan, MasterData1)]", size=8, fmt="%2.2f",
              frame=False)
    report("RGNLListe", DATASETS, [ph, data, summ])


def frekans():
    ph = Band("PageHeader", "PageHeader1", 30)
    ph.picture("Logo", 0, 0, 28, 20, field=LOGO)
    ph.memo("Baslik", 30, 0, 130, 8, "SORU FREKANS ANALİZİ", size=14, bold=True, align="center", frame=False)
    ph.memo("SinavAdi", 30, 12, 100, 5, f"Sınav Adı     : [{SNV}.SinavAdi] ", size=9, frame=False)
    ph.memo("SinavTarihi", 130, 12, 60, 5, f"Sınav Tarihi : [{SNV}.SinavTar]", size=9, frame=False)
    ph.memo("SinavKodu", 130, 17, 60, 5, f"Sınav Kodu  : [{SNV}.SinavKd] ", size=9, frame=False)
    data = Band("MasterData", "MasterData1", 5, dataset="Soru Frekans")
    gh = Band("GroupHeader", "GroupHeader1", 10, condition='"Soru Frekans".KT')
    gh.memo("HSoru", 0, 0, 10, 10, "Soru\r\nNo", size=7, bold=True, align="center")
    w = 9.4
    groups = [("DOĞRU", ["Şık", "Sayı", "%"]), ("YANLIŞ", ["Sayı", "%"])] + [(o, ["Sayı", "%"]) for o in "ABCDE"]
    T.option_heads(gh, groups, 10, w)
    F = '"Soru Frekans"'
    items = [("SoruNo1", f"[{F}.SoruNo]")] + T.frequency_items(
        F, ["DogruToplam", "YanlisToplam", "AToplam", "BToplam", "Ctoplam", "DToplam", "EToplam"])
    x = 0
    for i, (name, text) in enumerate(items):
        width = 10 if i == 0 else w
        # A share of a third has fifteen digits: two decimals fit the cell.
        data.memo(name, x, 0, width, 5, text, size=7, align="center", fmt="%2.2f" if name.endswith("Yuzde") else None)
        x += width
    data.shape("grafik1", x + 1, 1, 190 - x - 1, 3, "#4A9E5A", handler="Grafik1OnBeforePrint")
    gf = Band("GroupFooter", "GroupFooter1", 4)
    data.groups.append((gh, gf))
    script = """
function Grafik1OnBeforePrint() {
  var t = field('Soru Frekans', 'Toplam');
  grafik1.width = t > 0 ? field('Soru Frekans', 'DogruToplam') / t * grafik1.designWidth : 0;
}
"""
    report("RFrekans", DATASETS + ["Soru Frekans"], [ph, data], script=script)


def karne():
    data = Band("MasterData", "MasterData1", 132, dataset="Sorgu")
    data.picture("Logo", 0, 0, 28, 20, field=LOGO)
    data.picture("Deco1", 162, 0, 28, 20, image="deco1")
    data.memo("Baslik", 30, 3, 130, 9, " [UPPERCASE(Sorgu.Ders)] DERSİ  ÖĞRENCİ KARNESİ", size=14, bold=True,
              align="center", frame=False)
    data.memo("OgrAdi", 0, 24, 120, 6, "Öğrencinin Adı ve Soyadı :[Sorgu.Ad] [Sorgu.Soyad]", size=8, frame=False)
    data.memo("OgrSinif", 0, 30, 120, 6, "Sınıf: [Sorgu.Sinif]   Şubesi:[Sorgu.Sube]   No: [Sorgu.OgrNo]   ", size=9,
              frame=False)
    data.memo("LSinavAdi", 0, 38, 28, 6, "Sınav Adı  ", size=9, bold=True, frame=False)
    data.memo("SinavAdi", 28, 38, 100, 6, f": [{SNV}.SinavAdi]", size=9, frame=False)
    data.memo("LSinavTar", 0, 44, 28, 10, "Sınav Tarihi \r\nSınav Kodu ", size=9, bold=True, frame=False,
              valign="top")
    data.memo("SinavTar", 28, 44, 100, 10, f": [{SNV}.SinavTar]\r\n: [{SNV}.SinavKd]", size=9, frame=False,
              valign="top")
    data.memo("SoruSay", 130, 24, 60, 6, "Soru Sayısı: [Sorgu.SS]", size=9, bold=True)
    data.memo("KT", 130, 30, 60, 10, "[Sorgu.KT]", size=16, bold=True, align="center")
    labels = ["Doğru:", "Yanlış:", "Net:", "Puan:", "Yüzde:"]
    fields = ["D", "Y", "N", "Puan", "Yuzde"]
    for j, (label, f) in enumerate(zip(labels, fields)):
        data.memo(f"L{f}", j * 38, 58, 38, 6, label, size=8, bold=True, align="center")
        data.memo(f"V{f}", j * 38, 64, 38, 7, f"[Sorgu.{f}]", size=10, align="center", fmt="%2.2f")
    data.memo("Cetvel", 40, 76, 110, 9, "         1         2         3         4\r\n"
              "1234567890123456789012345678901234567890", size=9, family="Courier New", valign="top", frame=False)
    rows = [("Cevap Anahtarı", "[Sorgu.DCevap]"), ("Öğrenci Cevapları", "[Sorgu.Cevap]"),
            ("Soru Analizi", "[Sorgu.Kontrol]")]
    for i, (caption, text) in enumerate(rows):
        y = 86 + i * 7
        data.memo(f"SL{i}", 0, y, 40, 7, caption, size=8, bold=True)
        data.memo(f"SV{i}", 40, y, 110, 7, text, size=9, family="Courier New")
    data.picture("Deco2", 155, 76, 35, 35, image="deco2")
    data.line("Kapanis", 0, 130, 190)
    report("RKarne", DATASETS, [data], resources=T.decorations())


# Dorvika's counting per question and line, and before the summary: a question nobody answered (also one
# beyond the exam's length) shows no blank count.
DETAY_SCRIPT = T.DETAY_SCRIPT + """
function ReportSummary1OnBeforePrint() {
  var lines = Engine.count('MasterData1');
  for (var i = 1; i <= 40; ++i)
    if (G['B' + nn(i)] == lines) G['B' + nn(i)] = 0;
}
"""


def detay():
    q0, qw = 44, 4
    tx = q0 + 40 * qw
    ph = Band("PageHeader", "PageHeader1", 46, onBeforePrint="PageHeader1OnBeforePrint")
    ph.picture("Logo", 0, 0, 28, 20, field=LOGO)
    ph.memo("Baslik", 30, 0, 220, 7, "[Sorgu.Sinif] / [Sorgu.Sube] SINIFI [UPPERCASE(Sorgu.Ders)] DERSİ  ", size=12,
            bold=True, align="center", frame=False)
    ph.memo("Baslik2", 30, 7, 220, 7, "SORU ANALİZİ", size=12, bold=True, align="center", frame=False)
    ph.memo("SinavAdi", 30, 15, 150, 5, f"Sınav Adı     : [{SNV}.SinavAdi]  ", size=9, frame=False)
    ph.memo("SinavTarihi", 180, 15, 90, 5, f"Sınav Tarihi : [{SNV}.SinavTar]", size=9, frame=False)
    ph.memo("SinavKodu", 180, 20, 90, 5, f"Sınav Kodu  : [{SNV}.SinavKd] ", size=9, frame=False)
    ph.memo("HAd", 0, 26, q0, 20, "ADI SOYADI", size=7, bold=True, align="center")
    T.question_heads(ph, q0, qw, 26)
    T.total_heads(ph, tx, 26, 9, 36)
    data = Band("MasterData", "MasterData1", 5, dataset="Sorgu", onBeforePrint="MasterData1OnBeforePrint")
    data.memo("Ad1", 0, 0, q0, 5, "[Line]  [Sorgu.Ad] [Sorgu.Soyad]", size=7, wrap=True, stretch=True)
    T.answer_cells(data, q0, qw)
    data.memo("D1", tx, 0, 9, 5, "[Sorgu.D]", size=7, align="center")
    data.memo("Y1", tx + 9, 0, 9, 5, "[Sorgu.Y]", size=7, align="center")
    data.memo("N1", tx + 18, 0, 9, 5, "[Sorgu.N]", size=7, align="center", fmt="%2.2f")
    data.memo("Yuzde1", tx + 27, 0, 9, 5, "[Sorgu.Yuzde]", size=7, align="center", fmt="%2.2f")
    data.shape("grafik", tx + 37, 1, 34.8, 3, "#A0A0A0")
    summ = Band("ReportSummary", "ReportSummary1", 40, onBeforePrint="ReportSummary1OnBeforePrint")
    summ.memo("SToplam", 0, 0, q0, 5, "TOPLAM:", size=8, bold=True)
    T.count_rows(summ, q0, qw, hide_zeros=True)
    T.percent_row(summ, q0, qw, hide_zeros=True)
    report("RDetay", DATASETS + ["Soru Frekans"], [ph, data, summ], landscape=True, variables=T.DETAY_VARIABLES,
           script=DETAY_SCRIPT, on_start="Page1OnStart")


def compare():
    ph = Band("PageHeader", "PageHeader1", 26)
    ph.picture("Logo", 0, 0, 28, 20, field=LOGO)
    ph.memo("Baslik", 30, 0, 130, 7, "SINIFIN TÜM SINAV KARŞILAŞTIRMALARI", size=13, bold=True, align="center",
            frame=False)
    ph.memo("Baslik2", 30, 7, 130, 7, f"DERS: [UPPERCASE({SNV}.Ders)]", size=11, bold=True, align="center",
            frame=False)
    data = Band("MasterData", "MasterData1", 5, dataset="Sorgu")
    gh = Band("GroupHeader", "GroupHeader1", 7, condition="Sorgu.Ders", keepTogether="1", outlineText="[Sorgu.Ders]")
    heads = ["S.N.", "Sınav Tarihi", "Sınav Kodu", "Sınav Adı", "Soru Say.", "Doğru", "Yanlış", "Net", "Puan"]
    widths = [8, 18, 18, 40, 14, 14, 14, 14, 14]
    result_heads(gh, 0, 0, heads, widths, 7)
    xs = [0]
    for w in widths:
        xs.append(xs[-1] + w)
    cells = ["[Line]", "[Sorgu.SinavTar]", "[Sorgu.Sinavkd]", "[Sorgu.SinavAd]", "[Sorgu.SoruSay]", "[Sorgu.Dogru]",
             "[Sorgu.Yanlis]", "[Sorgu.Net]", "[Sorgu.Puan]"]
    for j, text in enumerate(cells):
        data.memo(f"C{j}", xs[j], 0, widths[j], 5, text, size=7, align=None if j == 3 else "center",
                  fmt="%2.2f" if j >= 5 else None, wrap=j == 3, stretch=j == 3)
    data.shape("grafik", xs[-1] + 1, 1, 34, 3, "#A0A0A0", handler="GrafikOnBeforePrint")
    gf = Band("GroupFooter", "GroupFooter1", 6)
    gf.memo("Ortalama", 0, 0, xs[5], 6, "Ortalamalar :   ", size=7, bold=True, align="right")
    for j, f in enumerate(["Dogru", "Yanlis", "Net", "Puan"]):
        gf.memo(f"Ort{f}", xs[5 + j], 0, widths[5 + j], 6, f"[AVG(Sorgu.{f}, MasterData1)]", size=7, align="center",
                fmt="%2.2f")
    data.groups.append((gh, gf))
    script = """
function GrafikOnBeforePrint() {
  var p = field('Sorgu', 'Puan');
  grafik.width = p > 0 ? p * grafik.designWidth / 100 : 0;
}
"""
    report("RSnvCompare", DATASETS, [ph, data], script=script)


if __name__ == "__main__":
    ogrts()
    gnlliste()
    frekans()
    karne()
    detay()
    compare()
