#pragma once

#include <QDialog>

class QTableView;
class QToolButton;

namespace db {
class Table;
} // namespace db

namespace app::templates {

class ReportModule;

/// `TRapor`: the modal list of the stored templates (RAPOR, filtered to the kind being picked)
/// with new, change, copy, delete, run and exit. Enter and a double-click pick the current row.
class TemplateList final : public QDialog
{
    Q_OBJECT
public:
    TemplateList(ReportModule& trm, db::Table& rapor, QWidget* parent = nullptr);

    QTableView* grid() const { return m_grid; }
    /// The buttons, by their names SpeedButton1 ... SpeedButton7.
    QToolButton* button(const QString& name) const;

    void newTemplate();    // "Yeni "
    void changeTemplate(); // "Degiştir"
    void copyTemplate();   // "Kopyala"
    void deleteTemplate(); // "Sil"
    void runTemplate();    // "Çalıştır"
    void pick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openEditor(const QString& name);

    ReportModule& m_trm;
    db::Table& m_rapor;
    QTableView* m_grid;
};

} // namespace app::templates
