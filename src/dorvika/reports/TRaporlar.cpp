/*
 * Builds the report menu's pickers and wires them so that choosing a class refilters the exam
 * table and reloads the branch list, and choosing a branch refilters the students. The exam and
 * branch pickers count as chosen only after a pick event, tracked in two flags that a class change
 * clears. selection() reads every picker into a MenuSelection. configureButton copies that
 * selection into each button's check and query lambdas; the query lambda opens a ReportQueries
 * plan on one of the data module's datasets.
 */
#include "dorvika/reports/TRaporlar.h"

#include "data/FilterCompiler.h"

#include "app/common/TablesOpenGuard.h"
#include "app/templates/ReportButton.h"
#include "app/templates/TemplateNameEdit.h"
#include "core/Error.h"
#include "data/ui/LookupPicker.h"
#include "dorvika/TDM.h"
#include "dorvika/reports/DorvikaReports.h"
#include "dorvika/reports/FrequencyBuild.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace dorvika::reports {

TRaporlar::TRaporlar(TDM& dm, TRM& trm, QWidget* parent)
    : app::templates::ReportMenuBase(trm, dm.TRapor, dm.Togrenci, parent), m_dm(dm), m_trm(trm),
      m_sinif(new QComboBox(this)), m_sinav(new db::ui::LookupPicker(this)), m_sube(new db::ui::LookupPicker(this)),
      m_ktur(new QComboBox(this)), m_ders(new QComboBox(this)), m_siralama(new QComboBox(this))
{
    m_sinif->setObjectName(u"SinifCombo"_s);
    m_sinif->setEditable(true);
    m_sinif->setInsertPolicy(QComboBox::NoInsert); // typed text picks an item, never adds one
    for (int i = 1; i <= 8; ++i)
        m_sinif->addItem(QString::number(i) + u". Sınıf"_s, QString::number(i));
    m_sinif->addItem(u"Sınıf Seçiniz."_s, u"0"_s);
    // Index 8 is the "Sınıf Seçiniz." placeholder added after the eight classes, so the menu opens
    // with class value "0", which checkClass refuses.
    m_sinif->setCurrentIndex(8);

    m_sinav->setObjectName(u"SinavCombo"_s);
    m_sinav->setDataset(&dm.TQzwSnv, {u"SinavKd"_s, u"SinavAdi"_s}, u"SinavKd"_s);
    // The exam picker starts with no row; even after a row is shown, selection() ignores it until
    // m_examChosen is set by a pick.
    m_sinav->setCurrentIndex(-1);
    m_sube->setObjectName(u"SubeCombo"_s);
    m_sube->setDataset(&dm.QSube, {u"Sube"_s, u"Sinif"_s}, u"Sube"_s);
    m_sube->setCurrentIndex(-1);

    m_ktur->setObjectName(u"Ktur"_s);
    m_ktur->setEditable(true);
    m_ktur->setInsertPolicy(QComboBox::NoInsert);
    m_ktur->addItems({u"A"_s, u"B"_s, u"C"_s, u"D"_s});
    m_ders->setObjectName(u"Ders"_s);
    for (int i = 0; i < 5; ++i)
        m_ders->addItem(subjectCaption(i), subjectValue(i));
    app::templates::setUpSortPicker(*m_siralama, sortChoices(), 0);

    addPickerRow(u"Sınıf Seçiniz."_s, m_sinif);
    addPickerRow(u"Sınav Seçiniz."_s, m_sinav);
    addPickerRow(u"Şube"_s, m_sube);
    addPickerRow(u"Öğrenci No."_s, Numara());
    addPickerRow(u"KT."_s, m_ktur);
    addPickerRow({}, m_ders);
    addPickerRow(u"Sıralma"_s, m_siralama);
    finishLayout({u"Öğrenci Sınav Sonuç Karnesi"_s, u"Bir Öğrencinin Tüm Sınavları"_s, u"Genel Derece Listeleri"_s,
                  u"Soru Frekans Analizleri"_s, u"Öğrenci Soru Detay Analizleri"_s, u"Sınav Karşılaştırmaları"_s,
                  u"Sınava Katılan Sınıfların KArşılaştırılması"_s});

    // The class signal is connected only after the initial index is set, so building the menu does
    // not run SinifComboChange's filtering and query work.
    connect(m_sinif, &QComboBox::currentIndexChanged, this, [this] { SinifComboChange(); });
    connect(m_sinav, &db::ui::LookupPicker::picked, this, &TRaporlar::SinavComboPicked);
    connect(m_sube, &db::ui::LookupPicker::picked, this, &TRaporlar::SubeComboCloseUp);
    // Errors reported by either lookup picker are shown as warnings over the menu.
    for (auto* picker : {m_sinav, m_sube})
        connect(picker, &db::ui::LookupPicker::error, this,
                [this](const QString& message) { platform::MessageBox::warning(this, message); });
}

void TRaporlar::SinifComboChange()
{
    const QString value = m_sinif->currentData().toString();
    platform::guarded(this, [&] {
        // Filtering is switched off while the expression changes and back on afterwards; the class
        // value goes through quotedLiteral instead of being pasted in raw.
        m_dm.TQzwSnv.setFiltered(false);
        m_dm.TQzwSnv.setFilter(u"Sinif ="_s + db::quotedLiteral(value));
        m_dm.TQzwSnv.setFiltered(true);
        // QSube is closed before its SQL and parameter are replaced, then reopened with the class
        // as :sinif, so the branch list holds only that class's branches; for the placeholder the
        // parameter is "0".
        m_dm.QSube.close();
        m_dm.QSube.sql() = {u"Select Distinct(Sinif),Sube From Ogrenci Where (sinif=:sinif)"_s};
        m_dm.QSube.clearParams();
        m_dm.QSube.setParam(u"sinif"_s, value);
        m_dm.QSube.open();
    });
    // Both flags are cleared together with the picker indexes, so an exam or branch picked under
    // the previous class never reaches selection().
    m_examChosen = m_branchChosen = false;
    m_sinav->setCurrentIndex(-1);
    m_sube->setCurrentIndex(-1);
    // The exam list pops up only while the menu is visible.
    if (isVisible())
        m_sinav->showPopup();
}

void TRaporlar::SinavComboPicked()
{
    m_examChosen = true;
}

void TRaporlar::SubeComboCloseUp()
{
    m_branchChosen = true;
    const QString branch = m_sube->value().toString();
    platform::guarded(this, [&] {
        // The student table is narrowed to the picked branch before the student entry is cleared.
        m_dm.Togrenci.setFiltered(false);
        m_dm.Togrenci.setFilter(u"Sube ="_s + db::quotedLiteral(branch));
        m_dm.Togrenci.setFiltered(true);
    });
    clearStudent();
}

bool TRaporlar::chooseExam(const QString& code)
{
    return m_sinav->setValue(code);
}

bool TRaporlar::chooseBranch(const QString& branch)
{
    return m_sube->setValue(branch);
}

MenuSelection TRaporlar::selection() const
{
    MenuSelection s;
    // A negative class index is read as "0", the same value as the placeholder, so checkClass
    // refuses it too.
    s.classValue = m_sinif->currentIndex() >= 0 ? m_sinif->currentData().toString() : u"0"_s;
    s.classCaption = m_sinif->currentText();
    // Exam and branch are empty unless a pick happened since the last class change and the picker
    // still has a current row.
    s.examCode = m_examChosen && m_sinav->currentIndex() >= 0 ? m_sinav->value().toString() : QString();
    s.branch = m_branchChosen && m_sube->currentIndex() >= 0 ? m_sube->value().toString() : QString();
    s.studentNo = studentNo();
    // The booklet is the editable combo's text, so it can be a typed value other than A to D.
    s.booklet = m_ktur->currentText();
    s.subjectIndex = m_ders->currentIndex();
    s.sortItem = m_siralama->currentIndex();
    return s;
}

bool TRaporlar::checkExam()
{
    if (!selection().examCode.isEmpty())
        return true;
    platform::MessageBox::information(this, u"Öncelikle Sınıf ve Sınav Seçiniz."_s);
    m_sinif->setFocus();
    return false;
}

bool TRaporlar::checkSubjectAndExam()
{
    const MenuSelection s = selection();
    if (!s.examCode.isEmpty() && s.subjectIndex >= 0)
        return true;
    platform::MessageBox::information(this, u"Öncelikle Ders ve Sınav Seçiniz."_s);
    return false;
}

bool TRaporlar::checkClass()
{
    if (selection().classValue != u"0"_s)
        return true;
    platform::MessageBox::information(this, u"Öncelikle Sınıf "_s);
    m_sinif->setFocus();
    return false;
}

bool TRaporlar::configureButton(int number, app::templates::ReportButtonConfig& config)
{
    // The selection is taken once here and captured by value in each query lambda, so the query
    // uses the pickers as they were when the button was configured; the check lambdas call
    // selection() again when they run.
    const MenuSelection s = selection();
    switch (number) {
    case 1:
        config.kind = u"QZWKarne"_s;
        config.check = [this] { return checkExam() && checkStudent(); };
        config.buildQuery = [this, s] { openPlan(m_dm.Query1, examResultsQuery(s, true)); };
        return true;
    case 2:
        config.kind = u"QZWOGRTS"_s;
        config.check = [this] { return checkStudent(); };
        config.buildQuery = [this, s] { openPlan(m_dm.Query1, studentExamsQuery(s)); };
        return true;
    case 3:
        config.kind = u"QZWListe"_s;
        config.check = [this] { return checkExam(); };
        config.buildQuery = [this, s] { openPlan(m_dm.Query1, examResultsQuery(s, false)); };
        return true;
    case 4:
        config.kind = u"QZWSoru"_s;
        config.check = [this] { return checkSubjectAndExam(); };
        config.buildQuery = [this, s] {
            // The frequency table is rebuilt from the selection, reporting progress through
            // runBusy, before QFrekans is opened on it.
            runBusy([this, &s](const std::function<void(int, int)>& progress) { rebuildFrequency(m_dm, s, progress); });
            openPlan(m_dm.QFrekans, frequencyQuery());
        };
        // A subject index of -1 gives an empty "Ders" memo.
        config.memos = {{u"Ders"_s, s.subjectIndex >= 0 ? subjectCaption(s.subjectIndex) : QString()}};
        return true;
    case 5:
        config.kind = u"QZWDETAY"_s;
        config.check = [this] { return checkSubjectAndExam(); };
        config.buildQuery = [this, s] { openPlan(m_dm.QDetay, detailQuery(s)); };
        config.memos = {{u"Ders"_s, subjectCaption(s.subjectIndex)}, {u"KT"_s, s.booklet + u" Kitapçıgı"_s}};
        return true;
    case 6:
        config.kind = u"QzwCompare"_s;
        config.check = [this] { return checkClass(); };
        config.buildQuery = [this, s] { openPlan(m_dm.QCompare, examCompareQuery(s)); };
        config.memos = {{u"Baslik"_s, s.classCaption + u" Sınav Karşılaştırmaları "_s}};
        // The branch memo is added only when a branch was picked since the last class change.
        if (!s.branch.isEmpty())
            config.memos.append({u"Sube"_s, s.branch + u" Şubesine Yapılan Sınavların"_s});
        return true;
    case 7:
        config.kind = u"SubeComp"_s;
        config.check = [this] { return checkClass(); };
        config.buildQuery = [this, s] { openPlan(m_dm.QCompare, classCompareQuery(s)); };
        config.memos = {{u"Baslik"_s, s.classCaption + u" Sınav Karşılaştırmaları "_s}};
        return true;
    // Button numbers other than 1 to 7 return false.
    default:
        return false;
    }
    return true;
}

void openReportMenu(QWidget* parent)
{
    // Nothing opens when there is no TRM instance; otherwise the menu is passed the data module,
    // the three named tables and the TRM.
    if (TRM* trm = TRM::instance())
        app::execWhenOpen<TRaporlar>(parent, TDM::instance(), {u"TQzwSnv"_s, u"Togrenci"_s, u"TRapor"_s}, *trm);
}

} // namespace dorvika::reports
