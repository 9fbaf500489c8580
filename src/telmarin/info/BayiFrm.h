#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QTableView;

namespace telmarin {

class TDm;

/// `TBayiFrm` ("BAYİLERİMİZ"): the dealers of the books by province. The province filter lives
/// on the shared `TBayi` and stays after the window closes.
class BayiFrm final : public QWidget
{
    Q_OBJECT
public:
    explicit BayiFrm(TDm& dm, QWidget* parent = nullptr);

    /// The picker closed: filter the dealers on the chosen province, or show all when cleared.
    void ilcomboCloseUp();

    QComboBox* provincePicker() const { return m_ilcombo; }
    QTableView* grid() const { return m_grid; }
    /// The detail label of a field ("FirmaAd", "YetkiliAd", "Adresi1", "Adres2", "ilce", "Tel", "CepTel").
    QLabel* detail(const QString& field) const;

private:
    void showDealer();

    TDm& m_dm;
    QComboBox* m_ilcombo = nullptr;
    QTableView* m_grid = nullptr;
};

/// `TOpFormFrm` ("SINAV DEĞERLENDİRME FORMLARI & DÖKÜMANLAR"): seven buttons, each opening one
/// printable answer sheet from the "form" folder when the file is there.
class OpFormFrm final : public QWidget
{
    Q_OBJECT
public:
    explicit OpFormFrm(QWidget* parent = nullptr);

    /// The file below the programme folder that each button opens, by button name.
    static QString fileOf(const QString& buttonName);
    /// Opens the button's file with the desktop's viewer; nothing when it is missing.
    void openForm(const QString& buttonName);
};

/// `Tiletisim` ("İLETİŞİM BİLGİLERİMİZ."): two framed groups of fixed contact text, read from a
/// replaceable resource.
class Iletisim final : public QWidget
{
    Q_OBJECT
public:
    explicit Iletisim(QWidget* parent = nullptr);

    /// The contact texts: "iletisim.txt" in the programme folder when present, else the built-in
    /// placeholder. Lines up to one holding only "---" are the left group, the rest the right one.
    static QStringList groups(const QString& programDir);
};

} // namespace telmarin
