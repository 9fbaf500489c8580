/*
 * A modal report menu whose pickers choose a lesson, exam, class, branch, student, booklet and
 * sort order, and whose buttons each get a report kind, a check and a query builder. Picking a
 * lesson filters the exam table to that lesson and clears the exam choice, so an exam code only
 * counts after a later pick. selection() copies the pickers into a MenuSelection; the checks call
 * it afresh, while each query builder copies the selection taken when configureButton ran.
 * m_lesson and m_examCode are the shared state the picks set and selection() reads.
 */
#include "brevana/reports/TRaporlar.h"

#include "app/templates/SortChoices.h"

#include "app/common/TablesOpenGuard.h"
#include "app/templates/ReportButton.h"
#include "brevana/TDM.h"
#include "brevana/reports/BrevanaReports.h"
#include "brevana/reports/FrequencyBuild.h"
#include "data/Field.h"
#include "data/FilterCompiler.h"
#include "data/ui/LookupPicker.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace brevana::reports {

// Every child widget is parented to the menu, so Qt deletes them with it.
TRaporlar::TRaporlar(TDM& dm, TRM& trm, QWidget* parent)
    : app::templates::ReportMenuBase(trm, dm.TRapor, dm.Togrenci, parent), m_dm(dm),
      m_ders(new db::ui::LookupPicker(this)), m_sinavkd(new db::ui::LookupPicker(this)), m_sinif(new QLineEdit(this)),
      m_sube(new QLineEdit(this)), m_ktur(new QComboBox(this)), m_siralama(new QComboBox(this))
{
    m_ders->setObjectName(u"Ders"_s);
    m_ders->setDataset(&dm.TDers, {u"DersAdi"_s}, u"DersAdi"_s);
    // Starting at index -1 means no lesson is picked, so selection() reports an empty lesson until
    // the user or chooseLesson picks one.
    m_ders->setCurrentIndex(-1);
    m_sinavkd->setObjectName(u"Sinavkd"_s);
    m_sinavkd->setDataset(&dm.TSnvTanim, {u"SinavKd"_s, u"SinavAdi"_s}, u"SinavKd"_s);
    m_sinavkd->setCurrentIndex(-1);
    m_sinif->setObjectName(u"Sinif"_s);
    m_sinif->setMaxLength(10);
    m_sube->setObjectName(u"Sube"_s);
    m_sube->setMaxLength(10);
    m_ktur->setObjectName(u"Ktur"_s);
    m_ktur->setEditable(true);
    m_ktur->setInsertPolicy(QComboBox::NoInsert); // typed text picks an item, never adds one
    m_ktur->addItems({u"A"_s, u"B"_s, u"C"_s, u"D"_s});
    // The sort picker starts on kPointsSortItem; selection() reports its index, -1 when nothing is
    // selected.
    app::templates::setUpSortPicker(*m_siralama, app::templates::resultRowSortChoices(),
                                    app::templates::kPointsSortItem);

    addPickerRow(u"Ders Seçiniz."_s, m_ders);
    addPickerRow(u"Sınav Seçiniz."_s, m_sinavkd);
    addPickerRow(u"Sınıf"_s, m_sinif);
    addPickerRow(u"Şube"_s, m_sube);
    addPickerRow(u"Öğrenci No."_s, Numara());
    addPickerRow(u"Grubu:"_s, m_ktur);
    addPickerRow(u"Sıralma"_s, m_siralama);
    // Six captions, as many as the cases configureButton handles.
    finishLayout({u"Öğrenci Sınav Sonuç Karnesi"_s, u"Bir Öğrencinin Tüm Sınavları"_s, u"Genel Derece Listeleri"_s,
                  u"Soru Frekans Analizleri"_s, u"Öğrenci Soru Detay Analizleri"_s, u"Sınav Karşılaştırmaları"_s});

    connect(m_ders, &db::ui::LookupPicker::picked, this, &TRaporlar::DersCloseUp);
    // The exam code is stored only on a pick or through chooseExam, and DersCloseUp clears it.
    connect(m_sinavkd, &db::ui::LookupPicker::picked, this,
            [this] { m_examCode = m_sinavkd->value().toString(); });
    // Both lookup pickers report their errors as a warning box over the menu.
    for (auto* picker : {m_ders, m_sinavkd})
        connect(picker, &db::ui::LookupPicker::error, this,
                [this](const QString& message) { platform::MessageBox::warning(this, message); });
}

void TRaporlar::DersCloseUp()
{
    // With no row picked the lesson is empty, which later turns the exam filter off.
    m_lesson = m_ders->currentIndex() >= 0 ? m_ders->value().toString() : QString();
    platform::guarded(this, [this] {
        db::Table& exams = m_dm.TSnvTanim;
        // The filter goes off first, so an empty lesson leaves every exam listed; with a lesson it
        // is back on, matching `Ders` against the lesson as a quoted literal.
        exams.setFiltered(false);
        if (m_lesson.isEmpty())
            return;
        exams.setFilter(u"Ders ="_s + db::quotedLiteral(m_lesson));
        exams.setFiltered(true);
    });
    // An exam code of another lesson must not be reported under this one.
    m_examCode.clear();
    // Clearing the index also makes selection() drop the exam code, since it reads the code only
    // while the exam picker has a row.
    m_sinavkd->setCurrentIndex(-1);
    // The exam list pops up only on a visible menu, so chooseLesson before showing opens nothing.
    if (!m_lesson.isEmpty() && isVisible())
        m_sinavkd->showPopup();
}

bool TRaporlar::chooseLesson(const QString& lesson)
{
    // A value the picker rejects leaves the lesson, filter and exam choice untouched.
    if (!m_ders->setValue(lesson))
        return false;
    // Calls the same handler a user pick triggers, so the exam filter and exam clearing follow
    // too.
    DersCloseUp();
    return true;
}

bool TRaporlar::chooseExam(const QString& code)
{
    if (!m_sinavkd->setValue(code))
        return false;
    // Sets the code directly, as the exam picker's picked handler would.
    m_examCode = code;
    return true;
}

MenuSelection TRaporlar::selection() const
{
    MenuSelection s;
    s.lesson = m_lesson;
    // A stored code whose picker row was cleared counts as no exam.
    s.examCode = m_sinavkd->currentIndex() >= 0 ? m_examCode : QString();
    s.classText = m_sinif->text();
    s.branch = m_sube->text();
    s.studentNo = studentNo();
    s.booklet = m_ktur->currentText();
    s.sortItem = m_siralama->currentIndex();
    return s;
}

bool TRaporlar::checkLessonAndExam()
{
    const MenuSelection s = selection();
    if (!s.lesson.isEmpty() && !s.examCode.isEmpty())
        return true;
    platform::MessageBox::information(this, u"Öncelikle Ders ve Sınav Seçiniz."_s);
    // On a hidden menu only the message shows; the lesson list opens only when visible.
    if (isVisible())
        m_ders->showPopup();
    return false;
}

bool TRaporlar::checkLesson()
{
    if (!selection().lesson.isEmpty())
        return true;
    platform::MessageBox::information(this, u"Öncelikle Ders Seçiniz."_s);
    if (isVisible())
        m_ders->showPopup();
    return false;
}

// Numbers outside 1 to 6 return false with the config untouched.
bool TRaporlar::configureButton(int number, app::templates::ReportButtonConfig& config)
{
    const MenuSelection s = selection();
    switch (number) {
    case 1:
        config.kind = u"Karne"_s;
        config.check = [this] { return checkLessonAndExam() && checkStudent(); };
        // true adds the student, giving the report card; button 3 passes false for the general
        // list.
        config.buildQuery = [this, s] { openPlan(m_dm.Query1, examResultsQuery(s, true)); };
        return true;
    case 2:
        config.kind = u"OGRTS"_s;
        config.check = [this] { return checkStudent(); };
        config.buildQuery = [this, s] { openPlan(m_dm.Query1, studentExamsQuery(s)); };
        return true;
    case 3:
        config.kind = u"GNLListe"_s;
        config.check = [this] { return checkLessonAndExam(); };
        config.buildQuery = [this, s] { openPlan(m_dm.Query1, examResultsQuery(s, false)); };
        return true;
    case 4:
        config.kind = u"SoruAnaliz"_s;
        config.check = [this] { return checkLessonAndExam(); };
        config.buildQuery = [this, s] {
            // The frequency rows are rebuilt from the captured selection under runBusy with a
            // progress callback, and only after that is the frequency query opened on QFrekans.
            runBusy([this, &s](const std::function<void(int, int)>& progress) {
                rebuildFrequency(m_dm, s, progress);
            });
            openPlan(m_dm.QFrekans, frequencyQuery());
        };
        return true;
    case 5:
        config.kind = u"DETAY"_s;
        config.check = [this] { return checkLessonAndExam() && checkStudent(); };
        config.buildQuery = [this, s] { openPlan(m_dm.Query1, detailQuery(s)); };
        return true;
    case 6:
        config.kind = u"SnvCompare"_s;
        // Comparing exams needs only a lesson, since the query covers every exam of it.
        config.check = [this] { return checkLesson(); };
        config.buildQuery = [this, s] { openPlan(m_dm.Query1, examCompareQuery(s)); };
        return true;
    default:
        return false;
    }
}

// With no TRM instance nothing opens; otherwise the menu is given the names of the three tables
// its constructor reads.
void openReportMenu(QWidget* parent)
{
    if (TRM* trm = TRM::instance())
        app::execWhenOpen<TRaporlar>(parent, TDM::instance(), {u"TSnvTanim"_s, u"Togrenci"_s, u"TRapor"_s}, *trm);
}

} // namespace brevana::reports
