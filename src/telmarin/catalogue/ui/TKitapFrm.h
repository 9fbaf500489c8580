#pragma once

#include "telmarin/catalogue/BookFilter.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextBrowser;

namespace db {
class Table;
}
namespace app {
class PictureBox;
}

namespace telmarin {

/// The shared table components the book window works on.
struct BookWindowTables
{
    db::Table& kitaplar;
    db::Table& brans;
    db::Table& kitapsetleri;
    db::Table& gunHafta;
};

/// The catalogue browser: narrows the shared book table by class, branch, set, day or week, value
/// and a title search; shows the current book's details, description and cover; opens its question
/// documents; shows its answer keys. The filter stays on the shared table until the window closes.
class TKitapFrm final : public QWidget
{
    Q_OBJECT
public:
    TKitapFrm(BookWindowTables tables, QString programDir, QWidget* parent = nullptr);
    ~TKitapFrm() override;

    QComboBox* classPicker() const { return m_class; }
    QComboBox* branchPicker() const { return m_branch; }
    QComboBox* setPicker() const { return m_set; }
    QComboBox* dayWeekPicker() const { return m_dayWeek; }
    QComboBox* valuePicker() const { return m_value; }
    QLineEdit* searchEdit() const { return m_search; }
    QLabel* countLabel() const { return m_count; }
    QTextBrowser* description() const { return m_description; }
    app::PictureBox* cover() const { return m_cover; }
    QFrame* keyPanel() const { return m_keyPanel; }

    /// "Filitre", "Tüm Kitaplar", "100 Temel Eser" and the title search.
    void applyAllPickers();
    void showAllBooks();
    void showHundredBooks();
    void searchTitle();
    /// Opens one of bookDocuments() of the current book, or shows why it cannot.
    void openDocument(const QString& documentName);
    /// Loads the current book's description and cover (also after every move of the book table).
    void showCurrentBook();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QComboBox* lookupPicker(const QString& name, db::Table& table);
    BookPickers pickers() const;
    void filterBy(BookPicker picker, const QString& choice);
    void setFilter(const QString& text);
    void finish();
    void setCountLabel();

    BookWindowTables m_tables;
    QString m_programDir;
    QComboBox* m_class = nullptr;
    QComboBox* m_branch = nullptr;
    QComboBox* m_set = nullptr;
    QComboBox* m_dayWeek = nullptr;
    QComboBox* m_value = nullptr;
    QLineEdit* m_search = nullptr;
    QTableView* m_list = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_details = nullptr;
    QTextBrowser* m_description = nullptr;
    app::PictureBox* m_cover = nullptr;
    QFrame* m_keyPanel = nullptr;
    QLabel* m_keyA = nullptr;
    QLabel* m_keyB = nullptr;
};

} // namespace telmarin
