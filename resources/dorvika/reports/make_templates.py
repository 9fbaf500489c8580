#!/usr/bin/env python3
"""Writes Dorvika's built-in report templates (the XML files beside this script).

Run it after changing a layout here; the programme reads the XML files from its resources.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common"))
from report_templates import (Band, DETAY_SCRIPT, DETAY_VARIABLES, answer_cells, count_rows,  # noqa: E402
                              decorations, frequency_items, option_heads, percent_row, question_heads, total_heads,
                              writer)

report = writer(__file__)


SUBJECTS = [("Türkçe", "T"), ("Matematik", "M"), ("FEN/Hayat B.", "F"), ("Sosyal ", "S"), ("İngilizce", "ing")]


# Column widths (mm) of the subject block, sized for the widest value at 6 pt: a subject holds at
# most 40 questions, so right and wrong answers have two digits and a net lies between -13.33 and
# 40.00; the totals of five subjects reach 200 and -66.67 .. 200.00. Averages print with two
# decimals, so their right and wrong columns are wider.
COUNTS = {"D": 4.2, "Y": 4.2, "N": 7.2}
TOTALS = {"D": 5.4, "Y": 5.4, "N": 8.2}
AVERAGES = {"D": 6.5, "Y": 6.5, "N": 7.2}
AVERAGE_TOTALS = {"D": 8.2, "Y": 8.2, "N": 8.2}
VALUE_SIZE = 6


def subject_grid(averages=False):
    """Left edge and width of every column of the subject block: six groups of D, Y, N."""
    per, tot = (AVERAGES, AVERAGE_TOTALS) if averages else (COUNTS, TOTALS)
    cols, x = [], 0.0
    for widths in [per] * 5 + [tot]:
        group = []
        for sub in "DYN":
            group.append((x, widths[sub]))
            x += widths[sub]
        cols.append(group)
    return cols, x


def subject_headings(band, x, y, h, averages=False, size=6):
    """The six subject headings, each over "D", "Y", "N"."""
    cols, width = subject_grid(averages)
    for i, (caption, _) in enumerate(SUBJECTS + [("Toplam", None)]):
        left = cols[i][0][0]
        span = sum(w for _, w in cols[i])
        band.memo(f"HDers{i}", x + left, y, span, h, caption, size=size, bold=True, align="center")
        for j, sub in enumerate("DYN"):
            cx, cw = cols[i][j]
            band.memo(f"HDers{i}{sub}", x + cx, y + h, cw, h, sub, size=size, bold=True, align="center")
    return x + width


def subject_columns(band, ds, x, y, h, size=VALUE_SIZE):
    """The subject columns and the "Toplam" sums of one result line."""
    cols, width = subject_grid()
    for i, (_, p) in enumerate(SUBJECTS):
        for j, sub in enumerate("DYN"):
            cx, cw = cols[i][j]
            band.memo(f"{p}{sub}1", x + cx, y, cw, h, f"[{ds}.{p}{sub}]", size=size, align="center",
                      fmt="%2.2f" if sub == "N" else None)
    for j, sub in enumerate("DYN"):
        expr = " + ".join(f"{ds}.{p}{sub}" for _, p in SUBJECTS)
        cx, cw = cols[5][j]
        band.memo(f"Top{sub}1", x + cx, y, cw, h, f"[{expr}]", size=size, align="center",
                  fmt="%2.2f" if sub == "N" else None)
    return x + width


LOGO = "ayar.Logo"
SNV = '"Sınav Tanımları"'
OGR = '"Ogrenci Bilgileri"'


def ogrts():
    data = Band("MasterData", "MasterData1", 5, dataset="Sorgu")
    gh = Band("GroupHeader", "GroupHeader1", 52, condition="Sorgu.OgrNo", startNewPage="1", keepTogether="1")
    gh.picture("Picture1", 0, 0, 28, 32, field="Ogrenci Bilgileri.RESIMJPG")
    gh.picture("Logo", 162, 0, 28, 20, field=LOGO)
    gh.memo("Baslik", 30, 0, 130, 8, "ÖĞRENCİNİN TÜM SINAVLARI", size=14, bold=True, align="center", frame=False)
    gh.memo("OgrAdi", 30, 12, 130, 6, f"Öğrencinin Adı ve Soyadı :[{OGR}.Ad] [{OGR}.Soyad]", size=9, frame=False)
    gh.memo("OgrSinif", 30, 19, 130, 6, f"Sınıf: [{OGR}.Sinif]   Şubesi:[{OGR}.Sube]  No: [{OGR}.OgrNo]",
            size=9, frame=False)
    gh.memo("HBilgi", 0, 40, 66, 6, "Sınav Bilgileri", size=7, bold=True, align="center")
    gh.memo("HNo", 0, 46, 8, 6, "No", size=7, bold=True, align="center")
    gh.memo("HTarih", 8, 46, 15, 6, "Tarihi", size=7, bold=True, align="center")
    gh.memo("HAdi", 23, 46, 43, 6, "Sınav Adı", size=7, bold=True, align="center")
    x = subject_headings(gh, 66, 40, 6)
    gh.memo("HPuan", x, 40, 12, 12, "PUAN", size=7, bold=True, align="center")
    gh.memo("HSira1", x + 12, 40, 15, 6, "GNL/Şube", size=7, bold=True, align="center")
    gh.memo("HSira2", x + 12, 46, 15, 6, "Sırası", size=7, bold=True, align="center")
    gf = Band("GroupFooter", "GroupFooter1", 62)
    gf.chart("Chart1", 0, 2, 190, 58, [{"title": "QZW Puan", "color": "#4A7EBB", "value": "Sorgu.QZWPuan",
                                        "label": "Sorgu.SinavKd"}], "MasterData1")
    data.memo("No1", 0, 0, 8, 5, "[Line#]", size=7, align="center")
    data.memo("Tarih1", 8, 0, 15, 5, "[Sorgu.SinavTar]", size=7, align="center")
    data.memo("Adi1", 23, 0, 43, 5, "[Sorgu.SinavKd]/[Sorgu.SinavAdi]", size=7, wrap=True, stretch=True)
    x = subject_columns(data, "Sorgu", 66, 0, 5)
    data.memo("Puan1", x, 0, 12, 5, "[Sorgu.QZWPuan]", size=7, align="right", fmt="%2.2n")
    data.memo("Sira1", x + 12, 0, 15, 5, "[Sorgu.GnlSira]/[Sorgu.SubeSira]", size=7, align="center")
    data.groups.append((gh, gf))
    report("ROgrTS", ["ayar", "Ogrenci Bilgileri", "Sınav Tanımları", "Sorgu"], [data])


def gnlliste():
    ph = Band("PageHeader", "PageHeader1", 44)
    ph.picture("Logo", 0, 0, 28, 20, field=LOGO)
    ph.memo("Baslik", 30, 0, 130, 7, "QZW DERECE LİSTESİ ", size=14, bold=True, align="center", frame=False)
    ph.memo("Baslik2", 30, 7, 130, 7, "[Sorgu.Sinif] . SINIFLAR ", size=12, bold=True, align="center", frame=False)
    ph.memo("SinavAdi", 30, 16, 130, 5, f"Sınav Adı     : [{SNV}.SinavAdi] ", size=9, frame=False)
    ph.memo("SinavKodu", 30, 21, 100, 5, f"Sınav Kodu  : [{SNV}.SinavKd] ", size=9, frame=False)
    ph.memo("SinavTarihi", 130, 21, 60, 5, f"Sınav Tarihi : [{SNV}.SinavTar]", size=9, frame=False)
    ph.memo("HOgr", 0, 32, 60, 6, "Öğrenci", size=7, bold=True, align="center")
    ph.memo("HNo", 0, 38, 10, 6, "No", size=7, bold=True, align="center")
    ph.memo("HSnSb", 10, 38, 12, 6, "Sn/Şb", size=7, bold=True, align="center")
    ph.memo("HAd", 22, 38, 38, 6, "Adı Soyadı", size=7, bold=True, align="center")
    x = subject_headings(ph, 60, 32, 6)
    ph.memo("HPuan", x, 32, 14, 12, "PUAN", size=7, bold=True, align="center")
    ph.memo("HSira1", x + 14, 32, 16, 6, "GNL / Şube", size=7, bold=True, align="center")
    ph.memo("HSira2", x + 14, 38, 16, 6, "Sırası", size=7, bold=True, align="center")
    data = Band("MasterData", "MasterData1", 5, dataset="Sorgu")
    data.memo("OgrNo1", 0, 0, 10, 5, "[Sorgu.OgrNo]", size=7, align="center")
    data.memo("SnSb1", 10, 0, 12, 5, "[Sorgu.Sinif]/[Sorgu.Sube]", size=7, align="center", wrap=True, stretch=True)
    data.memo("Ad1", 22, 0, 38, 5, "[Sorgu.OgrAd] [Sorgu.OgrSoyad]", size=7, wrap=True, stretch=True)
    x = subject_columns(data, "Sorgu", 60, 0, 5)
    data.memo("Puan1", x, 0, 14, 5, "[Sorgu.QZWPuan]", size=7, align="right", fmt="%2.3f")
    data.memo("Sira1", x + 14, 0, 16, 5, "[Sorgu.GnlSira]/[Sorgu.SubeSira]", size=7, align="center")
    summ = Band("ReportSummary", "ReportSummary1", 12)
    summ.memo("Ortalamalar", 0, 0, 60, 5, "Ortalamalar", size=8, bold=True)
    cols, _ = subject_grid()
    for i, (_, p) in enumerate(SUBJECTS):
        # Each average right under its own net column.
        nx, nw = cols[i][2]
        summ.memo(f"Ort{p}N", 60 + nx, 0, nw, 5, f"[AVG(Sorgu.{p}N, MasterData1)]", size=VALUE_SIZE,
                  align="center", fmt="%2.2f", dec=",")
    summ.memo("OrtPuan", 60, 6, 80, 5, "QZWPUAN :[AVG(Sorgu.QzwPuan, MasterData1)]", size=8, bold=True,
              fmt="%2.2f", dec=",", frame=False)
    report("RGNLListe", ["ayar", "Ogrenci Bilgileri", "Sınav Tanımları", "Sorgu"], [ph, data, summ])


def karne():
    data = Band("MasterData", "MasterData1", 140, dataset="Sorgu")
    data.picture("Logo", 0, 0, 28, 20, field=LOGO)
    data.picture("Deco1", 162, 0, 28, 20, image="deco1")
    data.memo("Baslik", 30, 2, 130, 9, "QZW ÖĞRENCİ KARNESİ", size=15, bold=True, align="center", frame=False)
    rows = [("Sınav Adı", "[Sorgu.SinavKd]:[Sorgu.Sinavadi]"), ("Sınav Tarihi", "[Sorgu.SinavTar]"),
            ("Ad Soyad", "[Sorgu.OgrAd] [Sorgu.OgrSoyad]"), ("Sınıf Şube", "[Sorgu.Sinif]/[Sorgu.Sube]"),
            ("Öğrenci No", "[Sorgu.OgrNo]")]
    for i, (label, value) in enumerate(rows):
        data.memo(f"L{i}", 0, 24 + i * 6, 30, 6, label, size=8, bold=True)
        # The exam's code and 50-letter name need the smaller type.
        data.memo(f"V{i}", 30, 24 + i * 6, 85, 6, value, size=7 if i == 0 else 8)
    data.memo("LPuan", 115, 24, 40, 8, "QZW PUANINIZ", size=9, bold=True, align="center")
    data.memo("Puan", 155, 24, 35, 8, "[Sorgu.QZWPuan]", size=11, bold=True, align="center", fmt="%2.2f")
    data.memo("LDerece", 115, 34, 75, 6, "Dereceleriniz", size=8, bold=True, align="center")
    data.memo("LGenel", 115, 40, 37.5, 6, "GENEL", size=8, bold=True, align="center")
    data.memo("LSinif", 152.5, 40, 37.5, 6, "SINIF", size=8, bold=True, align="center")
    data.memo("GnlSira", 115, 46, 37.5, 6, "[Sorgu.GnlSira]", size=9, align="center")
    data.memo("SubeSira", 152.5, 46, 37.5, 6, "[Sorgu.SubeSira]", size=9, align="center")
    heads = ["DERS ADI", "Soru Say", "Doğru", "Yanlış", "Net", "Yüzde"]
    widths = [40, 20, 20, 20, 20, 20]
    xs = [0]
    for w in widths:
        xs.append(xs[-1] + w)
    for j, h in enumerate(heads):
        data.memo(f"TH{j}", xs[j], 58, widths[j], 6, h, size=8, bold=True, align="center")
    table = [("Türkçe", "T", "TYuzde"), ("Matematik", "M", "MYuzde"), ("Fen/Hayat Bil.", "F", "FYuzde"),
             ("Sosyal Bilgiler", "S", "SYuzde"), ("İngilizce", "ing", "ingYuzde")]
    for i, (caption, p, yuzde) in enumerate(table):
        y = 64 + i * 5
        data.memo(f"TD{i}0", xs[0], y, widths[0], 5, caption, size=8)
        for j, (f, fmt) in enumerate([(p + "SS", None), (p + "D", None), (p + "Y", None), (p + "N", "%2.2f"),
                                      (yuzde, "%2.2f")]):
            data.memo(f"TD{i}{j + 1}", xs[j + 1], y, widths[j + 1], 5, f"[Sorgu.{f}]", size=8, align="center", fmt=fmt)
    data.memo("CH", 0, 92, 40, 8, "DERS ADI", size=8, bold=True)
    data.memo("Cetvel", 40, 92, 100, 8, "0        1         2    2\r\n1234567890123456789012345", size=9,
              family="Courier New", valign="top")
    answers = [("Türkçe", "T"), ("Matematik", "M"), ("Fen/H. Bil", "F"), ("Sosyal", "S"), ("İngilizce", "ing")]
    for i, (caption, p) in enumerate(answers):
        y = 100 + i * 8
        data.memo(f"CL{i}", 0, y, 40, 8, f"{caption}\r\nDoğru", size=7, valign="top")
        data.memo(f"CA{i}", 40, y, 100, 4, f"[Sorgu.{p}Cevap]", size=9, family="Courier New", frame=False,
                  valign="top")
        data.memo(f"CK{i}", 40, y + 4, 100, 4, f"[Sorgu.{p}DCevap]", size=9, family="Courier New", frame=False,
                  underline=True, valign="top")
    data.picture("Deco2", 150, 100, 40, 36, image="deco2")
    data.line("Kapanis", 0, 139, 190)
    report("RKarne", ["ayar", "Ogrenci Bilgileri", "Sınav Tanımları", "Sorgu"], [data], resources=decorations())


def frekans():
    data = Band("MasterData", "MasterData1", 5, dataset="Frekans")
    g1 = Band("GroupHeader", "GroupHeader1", 26, condition="Frekans.KT", startNewPage="1", keepTogether="1")
    g1.memo("Ders", 0, 0, 190, 6, "", size=11, bold=True, align="center", frame=False)
    g1.memo("Baslik", 0, 6, 190, 6, f"[{SNV}.SinavKd] :Nolu  [{SNV}.SinavAdi]", size=11, bold=True, align="center",
            frame=False)
    g1.memo("Baslik2", 0, 12, 190, 6, "Sınav Soru Frekans Analizi", size=11, bold=True, align="center", frame=False)
    g1.memo("Kitapcik", 0, 19, 60, 6, "Kitapçık:[Frekans.KT]", size=10, bold=True, frame=False)
    # A question's heading and its lines stay on one page.
    g2 = Band("GroupHeader", "GroupHeader2", 10, condition="Frekans.SoruNo", keepTogether="1")
    g2.memo("HSoru", 0, 0, 12, 5, "Soru", size=7, bold=True, align="center")
    g2.memo("HNo", 0, 5, 12, 5, "No", size=7, bold=True, align="center")
    groups = [("DOĞRU", ["Şık", "Sayı", "%"]), ("YANLIŞ", ["Sayı", "%"]), ("A", ["Sayı", "%"]), ("B", ["Sayı", "%"]),
              ("C", ["Sayı", "%"]), ("D", ["Sayı", "%"]), ("BOŞ", ["Sayı", "%"])]
    w = 178 / 15
    option_heads(g2, groups, 12, w)
    data.memo("SoruNo1", 0, 0, 12, 5, "[Frekans.SoruNo]", size=7, align="center")
    items = frequency_items("Frekans", ["DogruToplam", "YanlisToplam", "AToplam", "BToplam", "Ctoplam", "DToplam"])
    items.append(("BosToplam1", "[Frekans.BosToplam]"))
    items.append(("BosYuzde", "[(Frekans.BosToplam / Frekans.Toplam) * 100]"))
    for i, (name, text) in enumerate(items):
        # Percentages with two decimals: unformatted they run to fifteen digits.
        data.memo(name, 12 + i * w, 0, w, 5, text, size=7, align="center",
                  fmt="%2.2f" if name.endswith("Yuzde") else None)
    gf = Band("GroupFooter", "GroupFooter1", 72)
    gf.chart("Chart1", 0, 2, 190, 68, [
        {"title": "Dogru Toplamları", "color": "#2E9E3E", "value": "Frekans.DogruToplam", "label": "Frekans.DogruToplam"},
        {"title": "Yanlış Toplamları", "color": "#C0392B", "value": "Frekans.YanlisToplam",
         "label": "Frekans.YanlisToplam"}], "MasterData1")
    data.groups.append((g1, gf))
    data.groups.append((g2, None))
    report("RFrekans", ["Frekans", "Ogrenci Bilgileri", "Sınav Tanımları"], [data])


def detay():
    q0, qw = 36, 4
    tx = q0 + 40 * qw
    ph = Band("PageHeader", "PageHeader1", 30, onBeforePrint="PageHeader1OnBeforePrint")
    ph.memo("SinavAdi", 0, 0, 150, 6, f"Sınav Adı:[{SNV}.SinavAdi]", size=10, bold=True, frame=False)
    ph.memo("Ders", 150, 0, 60, 6, "", size=10, bold=True, frame=False)
    ph.memo("KT", 210, 0, 67, 6, "", size=10, bold=True, frame=False)
    ph.memo("HAd", 0, 10, q0, 20, "Adı Soyadı", size=7, bold=True, align="center")
    question_heads(ph, q0, qw, 10)
    tw = 10  # a total column: sums over a whole exam reach five digits
    total_heads(ph, tx, 10, tw, 36)
    data = Band("MasterData", "MasterData1", 5, dataset="Sorgu", onBeforePrint="MasterData1OnBeforePrint")
    data.memo("Ad1", 0, 0, q0, 5, "[Sorgu.Ad] [Sorgu.Soyad]", size=7, wrap=True, stretch=True)
    answer_cells(data, q0, qw)
    data.memo("D1", tx, 0, tw, 5, "[Sorgu.D]", size=7, align="center")
    data.memo("Y1", tx + tw, 0, tw, 5, "[Sorgu.Y]", size=7, align="center")
    data.memo("N1", tx + 2 * tw, 0, tw, 5, "[Sorgu.N]", size=7, align="center", fmt="%2.2n")
    data.memo("Yuzde1", tx + 3 * tw, 0, tw, 5, "[Sorgu.Yuzde]", size=7, align="center", fmt="%2.2f")
    data.shape("grafik", tx + 4 * tw + 1, 1, 34.8, 3, "#A0A0A0")
    summ = Band("ReportSummary", "ReportSummary1", 40)
    summ.memo("SToplam", 0, 0, q0, 5, "TOPLAM:", size=8, bold=True)
    # Three digits in a 4 mm column: an exam of a hundred and more students.
    count_rows(summ, q0, qw, size=5)
    summ.memo("SumD", tx, 5, tw, 5, "[SUM(Sorgu.D, MasterData1)]", size=7, align="center")
    summ.memo("SumY", tx + tw, 5, tw, 5, "[SUM(Sorgu.Y, MasterData1)]", size=7, align="center")
    summ.memo("SumN", tx + 2 * tw, 5, tw, 5, "[SUM(Sorgu.N, MasterData1)]", size=6, align="center", fmt="%2.2n")
    summ.memo("AvgYuzde", tx + 3 * tw, 5, tw, 5, "[AVG(Sorgu.Yuzde, MasterData1)]", size=6, align="center",
              fmt="%2.2f")
    percent_row(summ, q0, qw)
    report("RDetay", ["Frekans", "Ogrenci Bilgileri", "Sınav Tanımları", "Sorgu"], [ph, data, summ], landscape=True,
           variables=DETAY_VARIABLES, script=DETAY_SCRIPT, on_start="Page1OnStart")


def compare(name, branch_kind):
    ph = Band("PageHeader", "PageHeader1", 32)
    ph.memo("Baslik", 0, 0, 190, 7, "", size=13, bold=True, align="center", frame=False)
    ph.memo("Sube", 0, 7, 190, 6, "", size=11, bold=True, align="center", frame=False)
    first = ["Say", "Sınıf/Şube", "Sınav Adı"] if branch_kind else ["No", "Tarihi", "Sınav Adı"]
    lead = 48  # the exam columns; the averages need the rest of the width
    ph.memo("HBilgi", 0, 20, lead, 6, "Sınav Bilgileri", size=7, bold=True, align="center")
    for j, (h, x, w) in enumerate(zip(first, [0, 7, 22], [7, 15, 26])):
        ph.memo(f"HB{j}", x, 26, w, 6, h, size=6 if j == 1 else 7, bold=True, align="center")
    x = subject_headings(ph, lead, 20, 6, averages=True)
    ph.memo("HPuan", x, 20, 190 - x, 12, "PUAN", size=7, bold=True, align="center")
    data = Band("MasterData", "MasterData1", 5, dataset="SinavKarsilartir")
    ds = "SinavKarsilartir"
    if branch_kind:
        data.memo("Say1", 0, 0, 7, 5, f"[{ds}.SnvSay]", size=7, align="center")
        data.memo("Sube1", 7, 0, 15, 5, f"[{ds}.Sinif]/[{ds}.Sube]", size=7, align="center", wrap=True,
                  stretch=True)
    else:
        data.memo("No1", 0, 0, 7, 5, "[Line]", size=7, align="center")
        data.memo("Tarih1", 7, 0, 15, 5, f"[{ds}.SinavTar]", size=7, align="center")
    data.memo("Adi1", 22, 0, 26, 5, f"[{ds}.Sinavkd]/[{ds}.SinavAdi]", size=7, wrap=True, stretch=True)
    cols, width = subject_grid(averages=True)
    for i, p in enumerate(["T", "M", "F", "S", "ing", "Top"]):
        for j, sub in enumerate("DYN"):
            # Averages with two decimals: unformatted they print as long digit runs.
            cx, cw = cols[i][j]
            data.memo(f"Avg{p}{sub}", lead + cx, 0, cw, 5, f'[{ds}."Average Of {p}{sub}"]', size=VALUE_SIZE,
                      align="center", fmt="%2.2f")
    data.memo("Puan1", lead + width, 0, 190 - lead - width, 5, f"[{ds}.Puan]", size=7, align="center", fmt="%2.2f")
    cf = Band("ColumnFooter", "ColumnFooter1", 72)
    label = f"{ds}.Sube" if branch_kind else f"{ds}.Sinavkd"
    cf.chart("Chart1", 0, 2, 190, 68, [{"title": "Toplam Net", "color": "#4A7EBB",
                                        "value": f'{ds}."Average Of TopN"', "label": label}], "MasterData1")
    report(name, ["Frekans", "Ogrenci Bilgileri", "Sınav Tanımları", "SinavKarsilartir"], [ph, data, cf])


if __name__ == "__main__":
    ogrts()
    gnlliste()
    karne()
    frekans()
    detay()
    compare("RSnvCompare", False)
    compare("RSubeCompare", True)
