#!/usr/bin/python3
"""Dumps the cells of workbooks as an independent reader sees them, for the workbook tests.

.xlsx/.xlsm through openpyxl (cached formula values), .xls through xlrd. One block per file:
    FILE <name>
    SHEET <index> <name>
    <row>\t<col>\t<kind>\t<value>      kinds: T text, N number (%.17g), N~ number the peer
                                      rounded to milliseconds, D date, B bool
    ERROR <message>                   when the peer cannot read the file
Rows and columns are 0-based; empty cells and empty texts are left out.
"""
import datetime
import io
import re
import sys

_quiet = io.StringIO()  # xlrd's warnings would mix with the dump
_ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")


def esc(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def fmt_time(t):
    s = "%02d:%02d:%02d" % (t.hour, t.minute, t.second)
    ms = round(t.microsecond / 1000)
    return s + (".%03d" % ms if ms else "")


def fmt_value(v):
    if isinstance(v, bool):
        return "B", "1" if v else "0"
    if isinstance(v, (int, float)):
        return "N", "%.17g" % float(v)
    if isinstance(v, datetime.timedelta):
        # An elapsed-time format: the serial in days, rounded to milliseconds by the peer.
        return "N~", "%.17g" % (v.total_seconds() / 86400.0)
    if isinstance(v, datetime.datetime):
        if v.time() == datetime.time(0, 0):
            return "D", v.date().isoformat()
        return "D", v.date().isoformat() + "T" + fmt_time(v.time())
    if isinstance(v, datetime.date):
        return "D", v.isoformat()
    if isinstance(v, datetime.time):
        return "D", "T" + fmt_time(v)
    return "T", esc(str(v))


def dump_xlsx(path, out):
    import openpyxl
    wb = openpyxl.load_workbook(path, data_only=True)
    if not wb.worksheets:
        raise ValueError("no worksheets found")
    for i, ws in enumerate(wb.worksheets):
        out.append("SHEET %d %s" % (i, ws.title))
        cells = getattr(ws, "_cells", {})
        for (row, col) in sorted(cells):
            v = cells[(row, col)].value
            if v is None or v == "":
                continue
            if isinstance(v, str):
                # openpyxl 3.0 leaves the _xHHHH_ escapes of shared strings undecoded.
                v = _ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), v)
            kind, text = fmt_value(v)
            out.append("%d\t%d\t%s\t%s" % (row - 1, col - 1, kind, text))


def dump_xls(path, out):
    import xlrd
    try:
        wb = xlrd.open_workbook(path, formatting_info=True, logfile=_quiet)
    except Exception:
        wb = xlrd.open_workbook(path, logfile=_quiet)

    def elapsed(sheet, r, c):
        # An elapsed-time format such as [hh]:mm:ss shows a duration: a number, not a date.
        try:
            xf = wb.xf_list[sheet.cell_xf_index(r, c)]
            return re.search(r"\[(h+|m+|s+)\]", wb.format_map[xf.format_key].format_str.lower()) is not None
        except Exception:
            return False
    if wb.nsheets == 0:
        raise ValueError("no worksheets found")
    for i in range(wb.nsheets):
        ws = wb.sheet_by_index(i)
        out.append("SHEET %d %s" % (i, ws.name))
        for r in range(ws.nrows):
            for c in range(ws.ncols):
                cell = ws.cell(r, c)
                t, v = cell.ctype, cell.value
                if t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK) or v == "":
                    continue
                if t == xlrd.XL_CELL_DATE and elapsed(ws, r, c):
                    v = float(v)
                elif t == xlrd.XL_CELL_DATE:
                    if v < 1:
                        v = xlrd.xldate.xldate_as_datetime(v, wb.datemode).time()
                    else:
                        v = xlrd.xldate.xldate_as_datetime(v, wb.datemode)
                elif t == xlrd.XL_CELL_BOOLEAN:
                    v = bool(v)
                elif t == xlrd.XL_CELL_ERROR:
                    v = xlrd.error_text_from_code.get(v, "#ERR")
                kind, text = fmt_value(v)
                out.append("%d\t%d\t%s\t%s" % (r, c, kind, text))


def main():
    for path in sys.argv[1:]:
        out = ["FILE " + path.rsplit("/", 1)[-1]]
        try:
            with open(path, "rb") as f:
                head = f.read(8)
            body = []
            if head.startswith(b"PK\x03\x04"):
                dump_xlsx(path, body)
            elif head.startswith(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"):
                dump_xls(path, body)
            else:
                raise ValueError("not a workbook")
            out.extend(body)
        except Exception as e:  # the peer's verdict on a file it cannot read
            out = out[:1] + ["ERROR " + esc(type(e).__name__ + ": " + str(e))[:200]]
        sys.stdout.write("\n".join(out) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
