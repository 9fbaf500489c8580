/*
 * Implements workbook cells and sheets. Cell factories set one type and its matching field, and
 * cell text comes either in a fixed general form or through the cell's number format. Sheet keeps
 * cells keyed by packed row and column, with a bounding range updated on every change. Spreadsheet
 * serial numbers become dates through serialToDateTime, which numberOrDateCell uses when a cell's
 * format shows a date.
 */
#include "office/Workbook.h"

#include "core/Error.h"
#include "office/NumberFormat.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace office {

Cell Cell::fromText(const QString& text)
{
    Cell c;
    c.type = Type::Text;
    c.text = text;
    return c;
}

Cell Cell::fromNumber(double value)
{
    Cell c;
    c.type = Type::Number;
    c.number = value;
    return c;
}

Cell Cell::fromDate(const QDate& date, const QTime& time)
{
    Cell c;
    c.type = Type::Date;
    c.date = date;
    c.time = time;
    return c;
}

Cell Cell::fromBool(bool value)
{
    Cell c;
    c.type = Type::Bool;
    c.boolean = value;
    return c;
}

QString Cell::formattedText(QChar decimalPoint) const
{
    switch (type) {
    case Type::Empty:
        return QString();
    case Type::Text:
        return text;
    case Type::Number:
        return formatGeneralNumber(number, decimalPoint);
    case Type::Bool:
        return boolean ? u"TRUE"_s : u"FALSE"_s;
    case Type::Date: {
        // Whole-day dates carry a null time and show the date alone; a time below one day has an
        // invalid date and shows the time alone.
        const QString t = time.isValid() ? time.toString(u"HH:mm:ss"_s) : QString();
        if (!date.isValid())
            return t;
        const QString d = date.toString(u"dd.MM.yyyy"_s);
        return t.isEmpty() ? d : d + u' ' + t;
    }
    }
    return QString();
}

QString Cell::displayText(QChar decimalPoint) const
{
    if (type != Type::Number || numberFormat.isEmpty())
        return formattedText(decimalPoint);
    // The thousands separator is whichever of '.' and ',' is not the decimal point, so a ','
    // decimal gives '.' grouping.
    return formatNumber(number, numberFormat, decimalPoint, decimalPoint == u',' ? u'.' : u',');
}

bool operator==(const Cell& a, const Cell& b)
{
    if (a.type != b.type)
        return false;
    // Only the field matching the type is compared; numberFormat and the serial kept in a Date
    // cell's number are ignored.
    switch (a.type) {
    case Cell::Type::Empty:
        return true;
    case Cell::Type::Text:
        return a.text == b.text;
    case Cell::Type::Number:
        return a.number == b.number;
    case Cell::Type::Bool:
        return a.boolean == b.boolean;
    case Cell::Type::Date:
        return a.date == b.date && a.time == b.time;
    }
    return false;
}

QString formatGeneralNumber(double value, QChar decimalPoint)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return u"0"_s;
    QString s;
    const double a = std::fabs(value);
    if (a >= 1e-5 && a < 1e15) {
        // Fixed notation with 15 significant digits, trailing zeros dropped.
        const int intDigits = a >= 1 ? int(std::floor(std::log10(a))) + 1 : 0;
        const int decimals = std::max(0, 15 - intDigits);
        s = QString::number(value, 'f', decimals);
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        if (s == u"-0"_s)
            s = u"0"_s;
    } else {
        // Very small or very large magnitudes use the shorter form at 15 significant digits, with
        // an exponent when needed.
        s = QString::number(value, 'g', 15);
    }
    if (decimalPoint != u'.')
        s.replace(u'.', decimalPoint);
    return s;
}

bool serialToDateTime(double serial, DateSystem system, QDate* date, QTime* time)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) // 2958466 = 1 Jan 10000
        return false;
    double days = std::floor(serial);
    // 0.999999999 rounds to 86400000 ms, which rolls into the next day at 00:00:00.
    qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    if (ms >= 86400000) {
        ms -= 86400000;
        days += 1;
    }
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(ms));
    QDate d;
    if (days == 0) {
        d = QDate(); // below one day: a time of day alone
    } else if (system == DateSystem::From1904) {
        d = QDate(1904, 1, 1).addDays(qint64(days));
    } else {
        // Serial 60 is the 29 February 1900 that never was; later serials are one day ahead.
        d = days < 60 ? QDate(1899, 12, 31).addDays(qint64(days)) : QDate(1899, 12, 30).addDays(qint64(days));
    }
    *date = d;
    *time = ms == 0 && d.isValid() ? QTime() : t;
    return true;
}

Cell numberOrDateCell(double value, bool shownAsDate, DateSystem system, const QString& numberFormat)
{
    Cell c;
    // The serial stays in number. A date format whose serial cannot convert (negative or too
    // large) gives a plain number without its format, shown in the general form.
    if (shownAsDate && serialToDateTime(value, system, &c.date, &c.time)) {
        c.type = Cell::Type::Date;
        c.number = value;
        return c;
    }
    c = Cell::fromNumber(value);
    if (!shownAsDate)
        c.numberFormat = numberFormat;
    return c;
}

void Sheet::setCell(int row, int col, const Cell& cell)
{
    // The column takes the low 16 bits and the row the bits above, so the packing needs columns
    // below 65536.
    const quint64 key = (quint64(row) << 16) | quint64(col);
    // Empty cells and empty text are not stored; removing one recomputes the range, which may
    // shrink.
    if (cell.isEmpty() || (cell.type == Cell::Type::Text && cell.text.isEmpty())) {
        if (m_cells.remove(key) > 0)
            recomputeRange();
        return;
    }
    const bool wasEmpty = m_cells.isEmpty();
    m_cells.insert(key, cell);
    // Storing only widens the range, since nothing is removed.
    if (wasEmpty) {
        m_firstRow = m_lastRow = row;
        m_firstCol = m_lastCol = col;
        return;
    }
    m_firstRow = std::min(m_firstRow, row);
    m_lastRow = std::max(m_lastRow, row);
    m_firstCol = std::min(m_firstCol, col);
    m_lastCol = std::max(m_lastCol, col);
}

Cell Sheet::cell(int row, int col) const
{
    if (row < 0 || col < 0)
        return Cell();
    return m_cells.value((quint64(row) << 16) | quint64(col));
}

void Sheet::recomputeRange()
{
    m_firstRow = m_firstCol = 0;
    m_lastRow = m_lastCol = -1;
    bool first = true;
    forEachCell([&](int row, int col, const Cell&) {
        if (first) {
            m_firstRow = m_lastRow = row;
            m_firstCol = m_lastCol = col;
            first = false;
        }
        m_lastRow = std::max(m_lastRow, row);
        m_firstCol = std::min(m_firstCol, col);
        m_lastCol = std::max(m_lastCol, col);
    });
}

const Sheet& Workbook::sheet(int index) const
{
    if (index < 0 || index >= m_sheets.size())
        throw core::Error(u"Çalışma kitabında %1 numaralı bir çalışma sayfası yok."_s.arg(index + 1));
    return m_sheets.at(index);
}

Sheet& Workbook::addSheet(const QString& name)
{
    m_sheets.append(Sheet(name));
    return m_sheets.last();
}

} // namespace office
