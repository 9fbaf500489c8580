#pragma once

#include "report/DataSource.h"

#include <QPointer>

namespace db {
class Dataset;
}

namespace app::templates {

/// A report dataset over a data-module component. It walks the component's own cursor (no
/// copy), so the host's hooks and other sources over the same component see the row that is
/// printing. Values are read live from the current row; a closed dataset is empty.
class DatasetSource final : public report::ReportDataSource
{
public:
    explicit DatasetSource(db::Dataset* dataset);

    /// While blanked every field reads null (a looked-up row that does not exist).
    void setBlanked(bool on) { m_blanked = on; }
    bool blanked() const { return m_blanked; }
    db::Dataset* dataset() const { return m_dataset; }

    QStringList fieldNames() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    QVariant value(const QString& field) const override;
    QByteArray blob(const QString& field) const override;

private:
    QPointer<db::Dataset> m_dataset;
    bool m_blanked = false;
    bool m_pastEnd = false;
};

} // namespace app::templates
