#!/usr/bin/env python3
"""Writes Telmarin's built-in report templates (the XML files beside this script).

Run it after changing a layout here; the programme reads the XML files from its resources.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common"))
import report_templates as gen  # noqa: E402
from report_templates import Band, decorations  # noqa: E402

report = gen.writer(__file__)


LOGO = "Ayar.logo"
OGR = '"Ogrenci Bilgileri"'
KIT = "Kitaplar"
RESULT_SETS = ["Sorgu", "Ogrenci Bilgileri", "Kitaplar", "Ayar"]


def headings(band, y, h, columns, size=7):
    """A row of framed headings; columns are (name, caption, x, width)."""
    for name, caption, x, w in columns:
        band.memo(name, x, y, w, h, caption, size=size, bold=True, align="center")


def ogrts():
    gh2 = Band("GroupHeader", "GroupHeader2", 46, condition="Sorgu.OgrNo", startNewPage="1", keepTogether="1")
    gh2.picture("Logo", 0, 0, 28, 20, field=LOGO)
    gh2.memo("Baslik", 30, 0, 130, 7, "[Sorgu.Sinif] / [Sorgu.Sube]", size=12, bold=True, align="center",
             frame=False)
    gh2.memo("Baslik2", 30, 7, 130, 7, "Öğrencinin Okuduğu Kitaplar", size=12, bold=True, align="center",
             frame=False)
    gh2.memo("Baslik3", 30, 14, 130, 7, "GENEL DERECE LİSTESİ", size=12, bold=True, align="center", frame=False)
    gh2.picture("Picture1", 162, 0, 28, 32, field="Ogrenci Bilgileri.RESIMJPG")
    gh2.memo("OgrSinif", 0, 26, 160, 6, "Sınıf: [Sorgu.Sinif]   Şubesi:[Sorgu.Sube]   No: [Sorgu.OgrNo]   ",
             size=10, frame=False)
    gh2.memo("OgrAdi", 0, 33, 160, 6, "Öğrencinin Adı ve Soyadı :[Sorgu.Ad] [Sorgu.Soyad]", size=10, frame=False)
    gh1 = Band("GroupHeader", "GroupHeader1", 6, condition="Sorgu.OgrNo", outlineText="Sorgu.OgrNo")
    cols = [("HSN", "S.N.", 0, 10), ("HKitap", "Kitap Adı", 10, 62), ("HSS", "Soru Say.", 72, 14),
            ("HD", "Doğru", 86, 14), ("HY", "Yanlış", 100, 14), ("HN", "Net", 114, 14), ("HPuan", "Puan", 128, 14),
            ("HYuzde", "Yüzde", 142, 16), ("HGrafik", "", 158, 32)]
    headings(gh1, 0, 6, cols)
    data = Band("MasterData", "MasterData1", 5, dataset="Sorgu", onBeforePrint="MasterData1OnBeforePrint")
    data.memo("SN1", 0, 0, 10, 5, "[Line#]", size=7, align="center")
    data.memo("Kitap1", 10, 0, 62, 5, "[Sorgu.Urun_Ad]", size=7, wrap=True, stretch=True)
    data.memo("SS1", 72, 0, 14, 5, "[Sorgu.SS]", size=7, align="center")
    for name, field, x in [("D1", "D", 86), ("Y1", "Y", 100), ("N1", "N", 114), ("Puan1", "Puan", 128)]:
        data.memo(name, x, 0, 14, 5, f"[Sorgu.{field}]", size=7, align="center", fmt="%2.2f")
    data.memo("Yuzde1", 142, 0, 16, 5, "% [Sorgu.Yuzde]", size=7, align="center", fmt="%2.2f")
    # One engine unit per "Yüzde" point: 100 % fills the 32 mm column less its margins.
    data.shape("grafik", 159, 1, 30, 3, "#4A7EBB")
    gf = Band("GroupFooter", "GroupFooter1", 6)
    gf.memo("Ort", 0, 0, 86, 6, "Ortalamalar :   ", size=7, bold=True, align="right")
    gf.memo("OrtD", 86, 0, 14, 6, "[AVG(Sorgu.D, MasterData1)]", size=7, align="center", fmt="%2.2f")
    gf.memo("OrtY", 100, 0, 14, 6, "[AVG(Sorgu.Y, MasterData1)]", size=7, align="center", fmt="%2.2f")
    gf.memo("OrtN", 114, 0, 14, 6, "[AVG(Sorgu.N, MasterData1)]", size=7, align="center", fmt="%2.2f")
    # Kept as the book programme always printed them: averages that run over every student so far.
    gf.memo("OrtPuan", 128, 0, 14, 6, "[AVG(Sorgu.Puan, MasterData1, 2)]", size=7, align="center", fmt="%2.2f")
    gf.memo("OrtYuzde", 142, 0, 16, 6, "% [AVG(Sorgu.Yuzde, MasterData1, 2)]", size=7, align="center",
            fmt="%2.2f")
    data.groups.append((gh2, None))
    data.groups.append((gh1, gf))
    report("ROgrTS", RESULT_SETS, [data], script=GRAFIK_SCRIPT)


GRAFIK_SCRIPT = """
function MasterData1OnBeforePrint() {
  var yuzde = field('Sorgu', 'Yuzde');
  grafik.width = yuzde > 0 ? yuzde * grafik.designWidth / 100 : 0;
}
"""


def gnlliste():
    ph = Band("PageHeader", "PageHeader1", 36)
    ph.picture("Resim", 0, 0, 24, 24, image="deco1")
    ph.memo("Baslik", 26, 0, 138, 7, "[Sorgu.Urun_Ad]", size=13, bold=True, align="center", frame=False)
    ph.memo("Baslik2", 26, 7, 138, 7, "KİTABI SINAV SONUÇ LİSTESİ", size=12, bold=True, align="center", frame=False)
    ph.memo("Baslik3", 26, 14, 138, 7, "[Sorgu.Sinif] / [Sorgu.Sube] SINIFI", size=11, bold=True, align="center",
            frame=False)
    cols = [("HSN", "S.N.", 0, 9), ("HNo", "Öğr. No", 9, 13), ("HAd", "Ad Soyad", 22, 44),
            ("HSnSb", "Sınıf / Şube", 66, 16), ("HSS", "Soru Say.", 82, 13), ("HD", "Doğru", 95, 13),
            ("HY", "Yanlış", 108, 13), ("HN", "Net", 121, 13), ("HPuan", "Puan", 134, 14),
            ("HYuzde", "Yüzde", 148, 20), ("HHedef", "Hedef %71", 168, 22)]
    headings(ph, 28, 8, cols)
    data = Band("MasterData", "MasterData1", 5, dataset="Sorgu")
    data.memo("SN1", 0, 0, 9, 5, "[Line#]", size=7, align="center")
    data.memo("OgrNo1", 9, 0, 13, 5, "[Sorgu.OgrNo]", size=7, align="center")
    # Long names and branches break into lines; the row grows with them.
    data.memo("Ad1", 22, 0, 44, 5, "[Sorgu.Ad] [Sorgu.Soyad]", size=7, wrap=True, stretch=True)
    data.memo("SnSb1", 66, 0, 16, 5, "[Sorgu.Sinif] / [Sorgu.Sube]", size=7, align="center", wrap=True,
              stretch=True)
    data.memo("SS1", 82, 0, 13, 5, "[Sorgu.SS]", size=7, align="center")
    for name, field, x in [("D1", "D", 95), ("Y1", "Y", 108), ("N1", "N", 121)]:
        data.memo(name, x, 0, 13, 5, f"[Sorgu.{field}]", size=7, align="center", fmt="%2.2f")
    data.memo("Puan1", 134, 0, 14, 5, "[Sorgu.Puan]", size=7, align="center", fmt="%2.2f")
    data.memo("Yuzde1", 148, 0, 20, 5, "% [Sorgu.Yuzde]", size=7, align="center", fmt="%2.2f")
    data.memo("Hedef1", 168, 0, 22, 5, "% [Sorgu.Yuzde - 71]", size=7, align="center", fmt="%2.2f")
    summ = Band("ReportSummary", "ReportSummary1", 18)
    summ.memo("Katilim", 0, 1, 66, 5, "Katılım [COUNT(MasterData1)] Öğrenci", size=8, bold=True, fmt="%2.0f",
              frame=False)
    summ.memo("Ortalamalar", 66, 1, 29, 5, "Ortalamalar :", size=8, bold=True, align="right", frame=False)
    for name, field, x, w in [("OrtD", "D", 95, 13), ("OrtY", "Y", 108, 13), ("OrtN", "N", 121, 13),
                              ("OrtPuan", "Puan", 134, 14), ("OrtYuzde", "Yuzde", 148, 20)]:
        prefix = "% " if field == "Yuzde" else ""
        summ.memo(name, x, 1, w, 5, f"{prefix}[AVG(Sorgu.{field}, MasterData1)]", size=7, align="center",
                  fmt="%2.2f")
    summ.memo("EnKucuk", 0, 8, 95, 5, "En Küçük Puan [MIN(Sorgu.Puan, MasterData1)]", size=8, fmt="%2.2f",
              frame=False)
    summ.memo("EnBuyuk", 95, 8, 95, 5, "En Büyük Puan [MAX(Sorgu.Puan, MasterData1)]", size=8, fmt="%2.2f",
              frame=False)
    report("RGNLListe", RESULT_SETS, [ph, data, summ], resources=decorations())


def karne():
    data = Band("MasterData", "MasterData1", 132, dataset="Sorgu")
    data.picture("Logo", 0, 0, 28, 20, field=LOGO)
    data.picture("Deco1", 162, 0, 28, 20, image="deco1")
    data.memo("Baslik", 30, 1, 130, 8, "[' ' + UPPERCASE(Sorgu.Urun_Ad) + '  ']", size=13, bold=True, align="center",
              frame=False)
    data.memo("Baslik2", 30, 9, 130, 8, "KİTABI ÖĞRENCİ KARNESİ", size=13, bold=True, align="center", frame=False)
    rows = [("Adı Soyadı", "[Sorgu.Ad] [Sorgu.Soyad]"), ("Sınıfı / Şubesi", "[Sorgu.Sinif] / [Sorgu.Sube]"),
            ("Öğrenci No", "[Sorgu.OgrNo]"), ("Sınav Tarihi", "[Sorgu.SinavTar]")]
    for i, (label, value) in enumerate(rows):
        data.memo(f"L{i}", 0, 24 + i * 6, 32, 6, label, size=8, bold=True)
        data.memo(f"V{i}", 32, 24 + i * 6, 78, 6, value, size=8)
    data.memo("SS", 115, 24, 75, 6, "Soru Sayısı: [Sorgu.SS]", size=8, bold=True)
    data.memo("KT", 115, 30, 75, 6, "Kitapçık: [Sorgu.KT]", size=8, bold=True)
    for i, (label, field) in enumerate([("Doğru:", "D"), ("Yanlış:", "Y"), ("Net:", "N"), ("Puan:", "Puan"),
                                        ("Yüzde:", "Yuzde")]):
        data.memo(f"SL{i}", i * 38, 52, 18, 7, label, size=8, bold=True)
        data.memo(f"SV{i}", i * 38 + 18, 52, 20, 7, f"[Sorgu.{field}]", size=9, align="center", fmt="%2.2f")
    data.memo("Cetvel", 40, 66, 110, 10,
              "         1         2         3         4\r\n1234567890123456789012345678901234567890", size=9,
              family="Courier New", valign="top")
    for i, (caption, field) in enumerate([("Cevap Anahtarı", "DCevap"), ("Öğrenci Cevapları", "Cevap"),
                                          ("Soru Analizi", "Kontrol")]):
        y = 77 + i * 7
        data.memo(f"CL{i}", 0, y, 40, 7, caption, size=8, bold=True)
        data.memo(f"CV{i}", 40, y, 110, 7, f"[Sorgu.{field}]", size=9, family="Courier New", valign="top")
    data.picture("Deco2", 155, 66, 35, 35, image="deco2")
    data.memo("Kapanis", 0, 112, 190, 8, "Okumaya devam! Her kitap yeni bir dünya.", size=9, align="center",
              frame=False)
    data.line("Cizgi", 0, 128, 190)
    report("RKarne", RESULT_SETS, [data], resources=decorations())


def frekans():
    data = Band("MasterData", "MasterData1", 5, dataset="Soru Frekans")
    g1 = Band("GroupHeader", "GroupHeader1", 30, condition='"Soru Frekans".KT', startNewPage="1", keepTogether="1")
    g1.memo("Baslik", 0, 0, 160, 7, f"[{KIT}.urun_Ad]", size=12, bold=True, align="center", frame=False)
    g1.memo("Baslik2", 0, 7, 160, 7, "Soru Frekans Analizi", size=12, bold=True, align="center", frame=False)
    g1.memo("Kitapcik", 0, 16, 60, 6, '[\'Kitapçık:\' + "Soru Frekans".KT]', size=10, bold=True, frame=False)
    g1.picture("Resim", 162, 0, 28, 28)
    g2 = Band("GroupHeader", "GroupHeader2", 10, condition='"Soru Frekans".SoruNo')
    g2.memo("HSoru", 0, 0, 12, 5, "Soru", size=7, bold=True, align="center")
    g2.memo("HNo", 0, 5, 12, 5, "No", size=7, bold=True, align="center")
    groups = [("DOĞRU", ["Şık", "Sayı", "%"]), ("YANLIŞ", ["Sayı", "%"])] + [(o, ["Sayı", "%"]) for o in "ABCDE"]
    w = 178 / 17
    gen.option_heads(g2, groups, 12, w)
    fs = '"Soru Frekans"'
    data.memo("SoruNo1", 0, 0, 12, 5, f"[{fs}.SoruNo]", size=7, align="center")
    items = gen.frequency_items(fs, ["DogruToplam", "YanlisToplam", "AToplam", "BToplam", "Ctoplam", "DToplam",
                                     "EToplam"])
    for i, (name, text) in enumerate(items):
        # A share of a third has fifteen digits: two decimals fit the cell.
        fmt = "%2.2f" if name.endswith("Yuzde") else None
        data.memo(name, 12 + i * w, 0, w, 5, text, size=7, align="center", fmt=fmt)
    gf = Band("GroupFooter", "GroupFooter1", 72)
    gf.chart("Chart1", 0, 2, 190, 68, [
        {"title": "Dogru Toplamları", "color": "#2E9E3E", "value": f"{fs}.DogruToplam", "label": f"{fs}.SoruNo"},
        {"title": "Yanlış Toplamları", "color": "#C0392B", "value": f"{fs}.YanlisToplam", "label": f"{fs}.SoruNo"}],
        "MasterData1")
    data.groups.append((g1, gf))
    data.groups.append((g2, None))
    report("RFrekans", ["Soru Frekans", "Kitaplar", "Sorgu"], [data])


# The counting of the detail report is Dorvika's: blank or space B, equal (letter case counts) D,
# otherwise Y; the bar's full width stands for 100 %.
DETAY_SCRIPT = gen.DETAY_SCRIPT


def detay():
    q0, qw = 40, 4.4
    tx = q0 + 40 * qw
    ph = Band("PageHeader", "PageHeader1", 30, onBeforePrint="PageHeader1OnBeforePrint")
    ph.memo("KitapAdi", 0, 0, 170, 6, f"Kitap Adı:[{KIT}.urun_Ad]", size=10, bold=True, frame=False)
    ph.memo("Sinif", 170, 0, 107, 6, "[Sorgu.Sinif + ' Sınıflar']", size=10, bold=True, frame=False)
    ph.memo("HAd", 0, 10, q0, 20, "Adı Soyadı", size=7, bold=True, align="center")
    gen.question_heads(ph, q0, qw, 10)
    gen.total_heads(ph, tx, 10, 8, 29)
    data = Band("MasterData", "MasterData1", 5, dataset="Sorgu", onBeforePrint="MasterData1OnBeforePrint")
    data.memo("Ad1", 0, 0, q0, 5, "[Sorgu.Ad] [Sorgu.Soyad]", size=7, wrap=True, stretch=True)
    gen.answer_cells(data, q0, qw)
    data.memo("D1", tx, 0, 8, 5, "[Sorgu.D]", size=7, align="center")
    data.memo("Y1", tx + 8, 0, 8, 5, "[Sorgu.Y]", size=7, align="center")
    data.memo("N1", tx + 16, 0, 8, 5, "[Sorgu.N] ", size=6, align="center", fmt="%2.2n")
    data.memo("Yuzde1", tx + 24, 0, 8, 5, "[Sorgu.Yuzde] ", size=6, align="center", fmt="%2.2f")
    data.shape("grafik", tx + 32.5, 1, 28, 3, "#A0A0A0")
    summ = Band("ReportSummary", "ReportSummary1", 20)
    summ.memo("SToplam", 0, 0, q0, 5, "TOPLAM:", size=8, bold=True)
    gen.count_rows(summ, q0, qw)
    summ.memo("SumD", tx, 5, 8, 5, "[SUM(Sorgu.D, MasterData1)]", size=6, align="center")
    summ.memo("SumY", tx + 8, 5, 8, 5, "[SUM(Sorgu.Y, MasterData1)]", size=6, align="center")
    summ.memo("SumN", tx + 16, 5, 8, 5, "[SUM(Sorgu.N, MasterData1)]", size=6, align="center", fmt="%2.2n")
    summ.memo("AvgYuzde", tx + 24, 5, 8, 5, "[AVG(Sorgu.Yuzde, MasterData1)]", size=6, align="center", fmt="%2.2f")
    report("RDetay", ["Sorgu", "Kitaplar", "Ogrenci Bilgileri"], [ph, data, summ], landscape=True,
           variables=gen.DETAY_VARIABLES, script=DETAY_SCRIPT, on_start="Page1OnStart")


def snvcompare():
    ds = '"Sınav Karşılaştırma"'
    ph = Band("PageHeader", "PageHeader1", 30)
    ph.picture("Resim", 0, 0, 22, 22, image="deco2")
    ph.memo("Baslik", 24, 4, 166, 8, "OKUNAN TÜM KİTAPLARIN KARŞILAŞTIRILMASI", size=13, bold=True, align="center",
            frame=False)
    cols = [("HTarih", "Sınav Tarihi", 0, 22), ("HKitap", "KİTAP ADI", 22, 78), ("HSS", "Soru Sayısı", 100, 18),
            ("HD", "Doğru", 118, 18), ("HY", "Yanlış", 136, 18), ("HN", "Net", 154, 18), ("HPuan", "Puan", 172, 18)]
    headings(ph, 24, 6, cols)
    data = Band("MasterData", "MasterData1", 5, dataset="Sınav Karşılaştırma")
    # The date comes from an aggregate, as the stored text: the format prints it as every other date.
    data.memo("Tarih1", 0, 0, 22, 5, f"[{ds}.SinavTar]", size=7, align="center", fmt="dd.mm.yyyy")
    data.memo("Kitap1", 22, 0, 78, 5, f"[{ds}.Urun_Ad]", size=7, wrap=True, stretch=True)
    data.memo("SS1", 100, 0, 18, 5, f"[{ds}.SoruSay]", size=7, align="center", fmt="%2.0f")
    for name, field, x in [("D1", "Dogru", 118), ("Y1", "Yanlis", 136), ("N1", "Net", 154), ("Puan1", "Puan", 172)]:
        data.memo(name, x, 0, 18, 5, f"[{ds}.{field}]", size=7, align="center", fmt="%2.2f")
    cf = Band("ColumnFooter", "ColumnFooter1", 80)
    cf.chart("Chart1", 0, 2, 190, 76, [{"title": "Puan", "color": "#4A7EBB", "value": f"{ds}.Puan",
                                        "label": f"{ds}.Urun_Ad"}], "MasterData1")
    report("RSnvCompare", ["Sınav Karşılaştırma", "Sorgu"], [ph, data, cf], resources=decorations())


def urunsoru():
    # A full page for a book's questions; its text field is not in the book table and prints empty.
    title = Band("ReportTitle", "ReportTitle1", 277)
    title.picture("Resim", 0, 0, 190, 60, image="deco2")
    title.memo("UrunSoru", 0, 62, 190, 210, "[\"Yeni DB\".URUNSORU]", size=10, frame=False, valign="top")
    report("RURUNSORU", ["Yeni DB"], [title], resources=decorations())


if __name__ == "__main__":
    ogrts()
    gnlliste()
    karne()
    frekans()
    detay()
    snvcompare()
    urunsoru()
