#include "data/ui/LookupPicker.h"

#include "core/Error.h"
#include "data/Dataset.h"
#include "data/ui/ColumnTitles.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace db::ui {

LookupPicker::LookupPicker(QWidget* parent)
    : QComboBox(parent), m_model(new QStandardItemModel(this)), m_grid(new QTableView(this))
{
    // Column 0 holds the joined text the box shows; the list shows the fields in columns of
    // their own.
    setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setWordWrap(false);
    setView(m_grid);
    setModelColumn(0);
    // Typed text (a student number) only looks; it never becomes an entry without a row.
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &LookupPicker::onActivated);
}

void LookupPicker::setDataset(Dataset* dataset, const QStringList& displayFields, const QString& keyField)
{
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_display = displayFields;
    m_key = keyField;
    if (m_dataset) {
        for (const QString& f : displayFields)
            m_dataset->field(f); // throws on a wrong name now, not while listing
        if (!keyField.isEmpty())
            m_dataset->field(keyField);
        connect(m_dataset, &Dataset::reset, this, &LookupPicker::reload);
        connect(m_dataset, &Dataset::scrolled, this, &LookupPicker::followCursor);
    }
    reload();
}

void LookupPicker::reload()
{
    m_loading = true;
    clear();
    m_model->clear();
    if (m_dataset && m_dataset->isOpen()) {
        std::vector<int> fields;
        QStringList titles{QString()};
        for (const QString& f : m_display) {
            fields.push_back(m_dataset->fieldIndex(f));
            titles << columnTitle(m_dataset->field(fields.back()));
        }
        m_model->setColumnCount(int(titles.size()));
        m_model->setHorizontalHeaderLabels(titles);
        try {
            for (int row = 0; row < m_dataset->recordCount(); ++row) {
                QStringList parts;
                for (int f : fields)
                    parts << valueText(m_dataset->field(f).fromStorage(m_dataset->valueAt(row, f)));
                QList<QStandardItem*> items{new QStandardItem(parts.join(u" - "_s))};
                for (const QString& part : std::as_const(parts))
                    items << new QStandardItem(part);
                m_model->appendRow(items);
            }
        } catch (const core::Error& e) {
            // Runs from the dataset's signals: the rows read so far stay, the window is told.
            emit error(e.message());
        }
    }
    setModelColumn(0);
    fitGrid();
    m_loading = false;
    followCursor();
}

void LookupPicker::fitGrid()
{
    m_grid->resizeColumnsToContents();
    // The joined text stays out of sight in a column without width. A hidden column would have
    // no rows either as far as the drop-down's height is concerned: the list would open empty.
    if (m_model->columnCount() > 0) { // none before a dataset is open
        m_grid->horizontalHeader()->setMinimumSectionSize(0);
        m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
        m_grid->setColumnWidth(0, 0);
    }
    // The list is at least as wide as its columns, so no value is cut.
    int width = 4;
    for (int c = 1; c < m_model->columnCount(); ++c)
        width += m_grid->columnWidth(c);
    if (m_model->rowCount() > maxVisibleItems())
        width += m_grid->verticalScrollBar()->sizeHint().width();
    m_grid->setMinimumWidth(qMax(width, 60));
    // The box sizes its list by the rows alone; the column titles above them need room too, or
    // they cover the rows.
    const int rows = qBound(1, m_model->rowCount(), maxVisibleItems());
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() +
                             rows * m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth());
}

void LookupPicker::showPopup()
{
    QComboBox::showPopup();
    // The drop-down is as high as its rows; its title row comes on top of that.
    QWidget* popup = m_grid->window();
    const QHeaderView* titles = m_grid->horizontalHeader();
    if (popup == window() || !titles->isVisible())
        return;
    QRect r = popup->geometry();
    r.setHeight(r.height() + titles->height());
    if (const QScreen* s = popup->screen()) {
        const QRect area = s->availableGeometry();
        if (r.bottom() > area.bottom())
            r.moveBottom(area.bottom());
        if (r.top() < area.top())
            r.setTop(area.top());
    }
    popup->setGeometry(r);
}

void LookupPicker::followCursor()
{
    if (m_loading || !m_dataset)
        return;
    const int pos = m_dataset->position();
    m_loading = true;
    setCurrentIndex(pos >= 0 && pos < count() ? pos : -1);
    m_loading = false;
}

void LookupPicker::onActivated(int index)
{
    if (m_loading || !m_dataset || index < 0)
        return;
    try {
        m_dataset->moveTo(index);
    } catch (const core::Error& e) {
        followCursor();
        emit error(e.message());
        return;
    }
    emit picked();
}

QVariant LookupPicker::value() const
{
    if (!m_dataset || m_key.isEmpty() || m_dataset->position() < 0)
        return {};
    return m_dataset->field(m_key).value();
}

bool LookupPicker::setValue(const QVariant& key)
{
    if (!m_dataset || m_key.isEmpty())
        return false;
    const int f = m_dataset->fieldIndex(m_key);
    const Field& field = m_dataset->field(f);
    for (int row = 0; row < m_dataset->recordCount(); ++row) {
        const QVariant v = field.fromStorage(m_dataset->valueAt(row, f));
        if (v == key || (v.isValid() && key.isValid() && v.toString() == key.toString())) {
            m_dataset->moveTo(row);
            emit picked();
            return true;
        }
    }
    return false;
}

} // namespace db::ui
