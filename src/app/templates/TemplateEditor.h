#pragma once

#include <QDialog>

class QLineEdit;

namespace db {
class Table;
}

namespace report {
class Report;
}

namespace app::templates {

class ReportModule;

/// `TRaporAlt`: the name of a template, its design ("&Tasarım") and saving ("&Kaydet") in the
/// mode the list set ("EKLE" appends, "Degiştir" changes the current row).
class TemplateEditor final : public QDialog
{
    Q_OBJECT
public:
    TemplateEditor(ReportModule& trm, db::Table& rapor, const QString& name, QWidget* parent = nullptr);

    QLineEdit* nameEdit() const { return m_edit; }
    void design(); // "&Tasarım"
    void save();   // "&Kaydet"

private:
    /// Writes a design and the typed name into the template row: appends in "EKLE" mode the
    /// first time, changes the row afterwards and in "Degiştir" mode. Throws core::Error.
    void store(const report::Report& design);

    ReportModule& m_trm;
    db::Table& m_rapor;
    QLineEdit* m_edit;
    bool m_stored = false; ///< the designer's "Kaydet" already wrote the row
};

} // namespace app::templates
