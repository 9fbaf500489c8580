#pragma once

#include <QWidget>

class QLineEdit;
class QStackedWidget;
class QTableView;

namespace db {
class Query;
class Table;
namespace ui {
class FieldBinder;
}
} // namespace db

namespace app {
class PictureBox;
}

namespace telmarin {

class TDm;

/// `TOgrFrm` ("Öğrenci Bilgileri"): Telmarin's student window, an MDI child with two pages switched
/// by its buttons: the list with the current student's photo, and the editor of one student.
/// It works directly on the shared `Togrenci`, so the list shows whatever filter the reading
/// window has set on it.
class OgrFrm final : public QWidget
{
    Q_OBJECT
public:
    explicit OgrFrm(TDm& dm, QWidget* parent = nullptr);
    ~OgrFrm() override;

    void SpeedButton1Click(); ///< "Yeni Kayıt"
    void SpeedButton2Click(); ///< "Değiştir"
    void SpeedButton3Click(); ///< "Öğrenci Silme"
    void SpeedButton4Click(); ///< "Excelden Öğrenci Kaydetme"
    void SpeedButton7Click(); ///< load the photo
    void SpeedButton11Click(); ///< remove the photo
    void RzBitBtn1Click();    ///< "Kaydet"
    void RzBitBtn2Click();    ///< "Vazgeç"

    bool editorShown() const;
    QTableView* grid() const { return m_grid; }
    QLineEdit* numberBox() const { return m_number; }
    app::PictureBox* editorPhoto() const { return m_editorPhoto; }
    app::PictureBox* listPhoto() const { return m_listPhoto; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeListPage();
    QWidget* makeEditorPage();
    void showPhotos();
    void showEditor();
    void showList();

    TDm& m_dm;
    db::Table& m_students;
    db::Query& m_query;
    db::ui::FieldBinder* m_binder = nullptr;
    QStackedWidget* m_page = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_number = nullptr;
    app::PictureBox* m_listPhoto = nullptr;
    app::PictureBox* m_editorPhoto = nullptr;
};

} // namespace telmarin
