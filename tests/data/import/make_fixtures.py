#!/usr/bin/python3
# Writes the .xls fixtures of the student import tests (BIFF8, as Excel 97-2003 saves them).
# Run with Debian's python3-xlwt: /usr/bin/python3 make_fixtures.py  (in this folder)
import xlwt

def students():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Öğrenciler")
    for c, head in enumerate(["No", "Ad", "Soyad", "Sınıf", "Şube"]):
        ws.write(0, c, head)
    rows = [
        (101, "Ayşe", "Işık", 8, "A"),              # number cell, class as a number
        ("102", "Çağrı", "Öztürk", "8", "B"),        # number stored as text
        (103.0, "İsmail Hakkı Abdurrahmanoğlu", "Şahin", "7", "A"),  # name longer than 20
        (None, "Boş", "Satır", "7", "C"),             # empty number cell: skipped
        (104, "Gül", "Ağaoğlu", "6", "Ç"),
    ]
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row):
            if value is not None:
                ws.write(r, c, value)
    other = wb.add_sheet("Diğer")
    other.write(0, 0, 999)
    other.write(0, 1, "İkinci")
    other.write(0, 2, "Sayfa")
    other.write(0, 3, "5")
    other.write(0, 4, "D")
    wb.save("students.xls")

def badNumber():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Sayfa1")
    for r, row in enumerate([(201, "Ali", "Kaya"), ("20x1", "Veli", "Demir"), (203, "Can", "Polat")]):
        for c, value in enumerate(row):
            ws.write(r, c, value)
    wb.save("bad_number.xls")

students()
badNumber()
