/*
 * Provides a manual answer-sheet entry form. A student's answers are typed for the chosen exam and
 * scored as if they had been read from a sheet. The booklet box picks the key shown from the
 * current exam row's CevapA to CevapD fields. Saving builds a reader record from the number,
 * booklet and answers and scores it with Hesapla. Only after scoring succeeds does it copy that
 * record into the shared reader variables and pass the result to the caller's callback.
 */
#include "brevana/manual/SnvOgr.h"

#include "app/common/AnswerRuler.h"
#include "brevana/TDM.h"
#include "data/Field.h"
#include "data/Table.h"
#include "data/ui/LookupPicker.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace brevana {

TSnvOgr::TSnvOgr(TDM& dm, ReaderVariables& reader, const ExamChoice& choice,
                 std::function<void(const HesaplaResult&)> onScored, QWidget* parent)
    : app::ManualEntryBase(dm.Togrenci, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}, parent), m_dm(dm), m_reader(reader),
      m_choice(choice), m_onScored(std::move(onScored))
{
    setMinimumSize(499, 257);
    // Choosing a booklet shows that booklet's key from the current exam row.
    connect(m_booklet, &QComboBox::activated, this, &TSnvOgr::KTComboCloseUp);

    const QFont fixed = app::answerFont();
    QGridLayout* grid = form();
    // The ruler row is reserved first, so the ruler sits above both the key and the answer rows.
    const int rulerRow = nextRow();
    int row = rulerRow + 1;
    m_key = new QLineEdit(this);
    m_key->setObjectName(u"Edit1"_s);
    m_key->setFont(fixed);
    // The key only shows the stored answers for comparison and is never typed into.
    m_key->setReadOnly(true);
    m_answers = new QLineEdit(this);
    m_answers->setObjectName(u"Edit2"_s);
    m_answers->setFont(fixed);
    m_answers->setMaxLength(100);
    // Wide enough for a 40-question sheet in the fixed font.
    m_answers->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(42, u'W')));
    grid->addWidget(new QLabel(u"DOĞRU"_s, this), row, 0);
    grid->addWidget(m_key, row++, 1);
    grid->addWidget(new QLabel(u"ÖĞRENCİ"_s, this), row, 0);
    grid->addWidget(m_answers, row++, 1);
    grid->addWidget(app::makeAnswerRuler(
                        this, u"Ruler"_s,
                        u"0        1         2         3         4\n1234567890123456789012345678901234567890"_s, m_key),
                    rulerRow, 1);
    finishLayout();
}

QString TSnvOgr::keyOf(const QString& letter) const
{
    const int index = bookletIndex(letter);
    db::Table& exams = m_dm.TSnvTanim;
    // An unknown letter, or a closed or empty exam table, gives an empty key.
    if (index < 0 || !exams.isOpen() || exams.isEmpty())
        return {};
    // The field name is built from the letter; for example "B" reads CevapB.
    return exams.field(QString(u"Cevap"_s + letter)).asString();
}

void TSnvOgr::prepareNew()
{
    clearStudent();
    m_booklet->setCurrentText(u"A"_s);
    m_key->setText(keyOf(u"A"_s));
    m_answers->clear();
    m_student->setFocus();
}

bool TSnvOgr::prepareChange()
{
    // The stored answers come back in: saving without typing must not wipe the sheet.
    QString answers;
    QString storedKey;
    // When the stored result cannot be loaded, the change is abandoned and the boxes are left as
    // they are.
    if (!startFromResult(m_dm.TSnvSonuc, [&] {
            answers = m_dm.TSnvSonuc.field(u"Cevap").asString();
            storedKey = m_dm.TSnvSonuc.field(u"DCevap").asString();
        }))
        return false;
    const QString kt = m_booklet->currentText();
    // A booklet letter outside A to D falls back to the key stored with the result.
    m_key->setText(bookletIndex(kt) >= 0 ? keyOf(kt) : storedKey);
    m_answers->setText(answers);
    return true;
}

void TSnvOgr::KTComboCloseUp()
{
    const QString letter = m_booklet->currentText();
    if (bookletIndex(letter) >= 0)
        m_key->setText(keyOf(letter));
}

bool TSnvOgr::save(const QString& number, const QString& booklet)
{
    ReaderVariables sheet;
    sheet.OkunanOgrNo = number;
    sheet.OkunanKT = booklet;
    sheet.OkunanCevap = m_answers->text();
    HesaplaResult result;
    // Scoring runs on a local record first, so a failed score changes neither the reader variables
    // nor the caller's state.
    if (!platform::guarded(this, [&] { result = Hesapla(m_dm, sheet, m_choice); }))
        return false;
    m_reader = sheet;
    // The callback is optional; without it the scored result is only kept through the reader
    // variables.
    if (m_onScored)
        m_onScored(result);
    return true;
}

} // namespace brevana
