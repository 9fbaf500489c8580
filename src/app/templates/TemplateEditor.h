#pragma once

#include <QDialog>

class QLineEdit;

namespace db {
class Table;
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
    ReportModule& m_trm;
    db::Table& m_rapor;
    QLineEdit* m_edit;
};

} // namespace app::templates
