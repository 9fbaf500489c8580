/*
 * Provides manual sheet entry over `Togrenci`: five answer boxes, one per subject, placed under a
 * question-number ruler in the base class's form. Change mode copies the stored answer strings
 * from the current `TQZWSonuc` row. Saving checks the booklet text, fills a local ReaderVariables,
 * and scores it with Hesapla. Only after scoring succeeds are the shared reader variables
 * overwritten and the callback called.
 */
#include "dorvika/manual/SnvOgr.h"

#include "app/common/AnswerRuler.h"
#include "data/Field.h"
#include "data/Table.h"
#include "dorvika/TDM.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace dorvika {

namespace {

// The three arrays are aligned by subject index; the box names are used as they stand and differ
// in case from the stored field names ("Tcevap" against "TCevap").
const std::array<QString, kSubjectCount> kEditNames{u"Tcevap"_s, u"MCevap"_s, u"FCevap"_s, u"SCevap"_s,
                                                    u"ingCevap"_s};
const std::array<QString, kSubjectCount> kCaptions{u"Türkçe:"_s, u"Matematik:"_s, u"Fen / .\nHayat Bilg."_s,
                                                   u"Sosyal:"_s, u"İnglizce:"_s};
const std::array<QString, kSubjectCount> kStoredFields{u"TCevap"_s, u"MCevap"_s, u"FCevap"_s, u"SCevap"_s,
                                                       u"ingCevap"_s};

} // namespace

std::optional<QString> acceptedBookletText(const QString& typed)
{
    QString kt = typed;
    // Only a single lower-case "a" or "b" is upper-cased, so "z" is refused while "Z" is accepted.
    if (kt == u"a"_s || kt == u"b"_s)
        kt = kt.toUpper();
    // Blank text includes spaces only, so "  " is accepted and returned unchanged.
    if (kt == u"A"_s || kt == u"B"_s || kt == u"Z"_s || kt == u"*"_s || kt.trimmed().isEmpty())
        return kt;
    return std::nullopt;
}

TSnvOgr::TSnvOgr(TDM& dm, ReaderVariables& reader, std::function<void(const HesaplaResult&)> onScored,
                 QWidget* parent)
    : app::ManualEntryBase(dm.Togrenci, {u"A"_s, u"B"_s}, parent), m_dm(dm), m_reader(reader),
      m_onScored(std::move(onScored))
{
    setMinimumSize(348, 344);
    QGridLayout* grid = form();
    // The ruler row is reserved before the answers, so the five answer rows follow directly below
    // it.
    const int rulerRow = nextRow();
    int row = rulerRow + 1;
    for (size_t s = 0; s < kSubjectCount; ++s) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(kEditNames[s]);
        edit->setFont(app::answerFont());
        // The length limit is raised to 32767 so long answer strings are not cut while typing.
        edit->setMaxLength(32767);
        m_answers[s] = edit;
        grid->addWidget(new QLabel(kCaptions[s], this), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    grid->addWidget(new QLabel(u"Soru No:"_s, this), rulerRow, 0);
    // The ruler's two lines mark question numbers 1 to 30 above the columns of the first answer
    // box, which is passed to it.
    grid->addWidget(app::makeAnswerRuler(this, u"Ruler"_s, u"         1         2         3\n123456789012345678901234567890"_s,
                                         m_answers[0]),
                    rulerRow, 1);
    finishLayout();
}

void TSnvOgr::prepareNew()
{
    clearStudent();
    for (QLineEdit* e : m_answers)
        e->clear();
}

bool TSnvOgr::prepareChange()
{
    // The boxes are cleared first, so a refused start never leaves the previous sheet's answers
    // visible.
    prepareNew();
    std::array<QString, kSubjectCount> stored;
    // The stored answers go into a local array inside the callback, and the boxes are filled only
    // once startFromResult has succeeded.
    if (!startFromResult(m_dm.TQZWSonuc, [&] {
            for (size_t s = 0; s < kSubjectCount; ++s)
                stored[s] = m_dm.TQZWSonuc.field(kStoredFields[s]).asString();
        }))
        return false;
    for (size_t s = 0; s < kSubjectCount; ++s)
        m_answers[s]->setText(stored[s]);
    return true;
}

bool TSnvOgr::save(const QString& number, const QString& booklet)
{
    const std::optional<QString> kt = acceptedBookletText(booklet);
    if (!kt) {
        platform::MessageBox::information(
            this,
            u"Kitapçık Türü A veya B Olmalıdır.\nBoş, Z veya * yazılırsa kitapçık türü cevaplardan bulunur."_s);
        m_booklet->setFocus();
        return false;
    }
    ReaderVariables sheet;
    sheet.OkunanKT = *kt;
    sheet.OkunanOgrNo = number;
    for (size_t s = 0; s < kSubjectCount; ++s)
        sheet.answers[s] = m_answers[s]->text();
    HesaplaResult result;
    // Hesapla scores the local sheet; if the guarded call fails, save returns false and the shared
    // reader variables keep their old content.
    if (!platform::guarded(this, [&] { result = Hesapla(m_dm, sheet); }))
        return false;
    // The reader variables are replaced only after scoring succeeds, and only then does the
    // callback receive the result.
    m_reader = sheet;
    if (m_onScored)
        m_onScored(result);
    return true;
}

void TSnvOgr::cancelPending()
{
    platform::guarded(this, [this] {
        // The results table is cancelled only while it is being edited, so closing without a
        // pending edit changes nothing.
        if (m_dm.TQZWSonuc.isEditing())
            m_dm.TQZWSonuc.cancel();
    });
}

} // namespace dorvika
