#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>

namespace office {

/// One cell's value as the workbook stores it.
struct Cell
{
    enum class Type
    {
        Empty,
        Text,
        Number,
        Date,
        Bool
    };

    Type type = Type::Empty;
    QString text;      // Text (also error values such as "#DIV/0!")
    double number = 0; // Number; for Date the serial it came from (0 when unknown)
    QDate date;        // Date; null for a time of day alone
    QTime time;        // Date; null when the value has no time part
    bool boolean = false;
    QString numberFormat; // Number: the format code of its cell format; empty for General

    static Cell fromText(const QString& text);
    static Cell fromNumber(double value);
    static Cell fromDate(const QDate& date, const QTime& time = QTime());
    static Cell fromBool(bool value);

    bool isEmpty() const { return type == Type::Empty; }
    /// The text the cell shows: numbers in general form with `decimalPoint`, dates as
    /// "dd.mm.yyyy" (with " hh:mm:ss" when there is a time), booleans "TRUE"/"FALSE".
    QString formattedText(QChar decimalPoint = u',') const;
    /// The text a spreadsheet shows: as formattedText, but a number with its number format
    /// ("1.234,50" for "#,##0.00", "12%" for "0%"); grouping with '.' beside a ',' decimal point
    /// and ',' beside a '.'. A preview shows this; an import takes the value (formattedText).
    QString displayText(QChar decimalPoint = u',') const;

    friend bool operator==(const Cell& a, const Cell& b);
};

/// A number in general form: up to 15 significant digits, no exponent for everyday sizes,
/// integral values without decimals.
QString formatGeneralNumber(double value, QChar decimalPoint = u',');

/// The date system of a workbook: day serials count from 1900 (with the fictitious
/// 29 February 1900) or from 1904.
enum class DateSystem
{
    From1900,
    From1904
};

/// Turns a day serial into date and time. False for a serial that names no date (negative,
/// not finite, beyond the year 9999).
bool serialToDateTime(double serial, DateSystem system, QDate* date, QTime* time);

/// A number read from a workbook: a Date cell (keeping the serial) when its cell format shows a
/// date and the serial names one, else a Number cell keeping its format code.
Cell numberOrDateCell(double value, bool shownAsDate, DateSystem system, const QString& numberFormat = QString());

/// A sheet: its name and the cells present, addressed 0-based by row and column.
class Sheet final
{
public:
    explicit Sheet(const QString& name = QString()) : m_name(name) {}

    const QString& name() const { return m_name; }

    /// Stores a cell; an empty cell or an empty text removes what was there.
    void setCell(int row, int col, const Cell& cell);
    /// The cell at (row, col); an empty cell where none exists.
    Cell cell(int row, int col) const;
    /// `cell(row, col).formattedText()`: "" for a cell that does not exist.
    QString formattedText(int col, int row) const { return cell(row, col).formattedText(); }

    int cellCount() const { return int(m_cells.size()); }
    bool isEmpty() const { return m_cells.isEmpty(); }
    /// Used range, 0-based and inclusive; for an empty sheet last < first.
    int firstRow() const { return m_firstRow; }
    int lastRow() const { return m_lastRow; }
    int firstCol() const { return m_firstCol; }
    int lastCol() const { return m_lastCol; }

    /// Calls fn(row, col, cell) for every cell present, row by row, left to right.
    template <typename Fn> void forEachCell(Fn fn) const
    {
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
            fn(int(it.key() >> 16), int(it.key() & 0xFFFF), it.value());
    }

private:
    void recomputeRange();

    QString m_name;
    QMap<quint64, Cell> m_cells; // key: row << 16 | col, so the map runs row by row
    int m_firstRow = 0, m_lastRow = -1, m_firstCol = 0, m_lastCol = -1;
};

/// A workbook: its sheets in the order of their tabs (hidden sheets included).
class Workbook final
{
public:
    QList<Sheet>& sheets() { return m_sheets; }
    const QList<Sheet>& sheets() const { return m_sheets; }
    int sheetCount() const { return int(m_sheets.size()); }
    /// Sheet by 0-based index; throws core::Error when there is no such sheet.
    const Sheet& sheet(int index) const;
    Sheet& addSheet(const QString& name);

private:
    QList<Sheet> m_sheets;
};

} // namespace office
