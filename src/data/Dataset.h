#pragma once

#include "data/Field.h"
#include "data/FieldDef.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace db {

enum class State
{
    Inactive,
    Browse,
    Edit,
    Insert
};

/// The common read cursor of tables and queries: a visible row set, a current row (recNo) and
/// the fields of that row. Navigation clears eof/bof as Delphi datasets do: next() at the last
/// row sets eof without moving, prior() at the first sets bof; first()/last() clear both unless
/// the set is empty. Subclasses (Table, Query, a remote read-only query) fill the rows.
class Dataset : public QObject
{
    Q_OBJECT
public:
    explicit Dataset(const QString& name = {}, QObject* parent = nullptr);
    ~Dataset() override;

    /// Component name ("Togrenci", "Query1").
    const QString& name() const { return m_name; }

    virtual void open() = 0;
    virtual void close() = 0;
    bool isOpen() const { return state() != State::Inactive; }
    virtual State state() const = 0;
    bool isEditing() const { return state() == State::Edit || state() == State::Insert; }

    /// Rows visible under the filter (0 when closed).
    virtual int recordCount() const = 0;
    bool isEmpty() const { return recordCount() == 0; }

    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    /// 1-based number of the current row, 0 when there is none.
    int recNo() const { return m_pos + 1; }
    /// Current row position, 0-based; -1 when the set is empty.
    int position() const { return m_pos; }
    /// Moves to a 0-based position (clamped); grids and lookup pickers use it.
    void moveTo(int pos);

    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int index) const;
    /// Field by name, ASCII case-insensitive; throws core::Error when there is none.
    Field& field(QStringView name) const;
    Field* findField(QStringView name) const;
    int fieldIndex(QStringView name) const;
    std::vector<FieldDef> fieldDefs() const;

    /// Stored value (see Field::toStorage) of a field in the current row; the edit buffer in Edit/Insert.
    virtual QVariant currentValue(int fieldIndex) const = 0;
    /// Stored value at any visible position without moving the cursor (grids read rows this way).
    virtual QVariant valueAt(int pos, int fieldIndex) const = 0;
    /// Writes into the edit buffer; only called by Field after its state check.
    virtual void setCurrentValue(int fieldIndex, const QVariant& stored);

signals:
    /// The row set changed (open, close, filter, index, refresh, insert, delete, re-order).
    void reset();
    /// The current row was (re)positioned: AfterScroll.
    void scrolled();
    void stateChanged();
    void fieldChanged(int fieldIndex);
    /// Data-aware editors flush pending text into the fields now.
    void aboutToPost();

protected:
    /// Replaces the field list (open time).
    void setFields(const std::vector<FieldDef>& defs);
    void clearFields();
    /// Called before every navigation; Table posts or cancels a pending edit here.
    virtual void beforeNavigate() {}
    /// Called after the position changed, before `scrolled` is emitted.
    virtual void positionChanged() {}
    /// Sets the position without signals or hooks (subclasses during re-materialisation).
    void setPositionQuiet(int pos, bool eof = false, bool bof = false);
    /// Moves, runs positionChanged() and emits scrolled().
    void setPosition(int pos);

private:
    QString m_name;
    std::vector<std::unique_ptr<Field>> m_fields;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace db
