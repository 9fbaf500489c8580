#include "dorvika/manual/SnvOgr.h"

#include "app/common/EditHelpers.h"
#include "data/Field.h"
#include "data/Table.h"
#include "data/ui/LookupPicker.h"
#include "dorvika/TDM.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace dorvika {

namespace {

const std::array<QString, kSubjectCount> kEditNames{u"Tcevap"_s, u"MCevap"_s, u"FCevap"_s, u"SCevap"_s,
                                                    u"ingCevap"_s};
const std::array<QString, kSubjectCount> kCaptions{u"Türkçe:"_s, u"Matematik:"_s, u"Fen / .\nHayat Bilg."_s,
                                                   u"Sosyal:"_s, u"İnglizce:"_s};
const std::array<QString, kSubjectCount> kStoredFields{u"TCevap"_s, u"MCevap"_s, u"FCevap"_s, u"SCevap"_s,
                                                       u"ingCevap"_s};

QString noStudentMessage()
{
    return u"Öncelikle Öğrenci Seçiniz."_s;
}

} // namespace

std::optional<QString> acceptedBookletText(const QString& typed)
{
    QString kt = typed;
    if (kt == u"a"_s || kt == u"b"_s)
        kt = kt.toUpper();
    if (kt == u"A"_s || kt == u"B"_s || kt == u"Z"_s || kt == u"*"_s || kt.trimmed().isEmpty())
        return kt;
    return std::nullopt;
}

TSnvOgr::TSnvOgr(TDM& dm, ReaderVariables& reader, std::function<void(const HesaplaResult&)> onScored,
                 QWidget* parent)
    : QDialog(parent), m_dm(dm), m_reader(reader), m_onScored(std::move(onScored))
{
    setObjectName(u"SnvOgr"_s);
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumSize(348, 344);

    m_student = new db::ui::LookupPicker(this);
    m_student->setObjectName(u"OgrNoCombo"_s);
    m_student->setDataset(&m_dm.Togrenci, {u"OgrNo"_s, u"Ad"_s, u"Soyad"_s}, u"OgrNo"_s);
    m_student->setMinimumWidth(220);
    connect(m_student, &db::ui::LookupPicker::picked, this, &TSnvOgr::OgrNoComboCloseUp);
    connect(m_student, &db::ui::LookupPicker::error, this,
            [this](const QString& message) { platform::MessageBox::critical(this, message); });

    m_name = new QLabel(this);
    m_name->setObjectName(u"Label2"_s);
    m_name->setText(u"ADI:"_s);
    m_surname = new QLabel(this);
    m_surname->setObjectName(u"Label3"_s);
    m_surname->setText(u"SOYADI:"_s);

    m_booklet = new QComboBox(this);
    m_booklet->setObjectName(u"KTCombo"_s);
    m_booklet->setEditable(true);
    m_booklet->addItems({u"A"_s, u"B"_s});
    m_booklet->setCurrentIndex(0);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* form = new QGridLayout;
    int row = 0;
    form->addWidget(new QLabel(u"Öğr. NO:"_s, this), row, 0);
    form->addWidget(m_student, row++, 1);
    // The labels show their captions until a student is picked; the student's name then
    // takes the caption's place.
    form->addWidget(m_name, row++, 0, 1, 2);
    form->addWidget(m_surname, row++, 0, 1, 2);
    form->addWidget(new QLabel(u"Kitapçık Türü :"_s, this), row, 0);
    form->addWidget(m_booklet, row++, 1, Qt::AlignLeft);

    auto* ruler = new QLabel(u"         1         2         3\n123456789012345678901234567890"_s, this);
    ruler->setObjectName(u"Ruler"_s);
    ruler->setFont(fixed);
    form->addWidget(new QLabel(u"Soru No:"_s, this), row, 0);
    form->addWidget(ruler, row++, 1);
    for (size_t s = 0; s < kSubjectCount; ++s) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(kEditNames[s]);
        edit->setFont(fixed);
        edit->setMaxLength(32767);
        m_answers[s] = edit;
        form->addWidget(new QLabel(kCaptions[s], this), row, 0);
        form->addWidget(edit, row++, 1);
    }

    QPushButton* save = app::makeButton(this, u"BtnKaydet"_s, u"&Kaydet"_s);
    QPushButton* cancel = app::makeButton(this, u"BtnKapat"_s, u"&İptal"_s);
    connect(save, &QPushButton::clicked, this, &TSnvOgr::BtnKaydetClick);
    connect(cancel, &QPushButton::clicked, this, &TSnvOgr::BtnKapatClick);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(app::buttonRow({save, cancel}));
}

void TSnvOgr::prepareNew()
{
    m_picked = false;
    m_student->setCurrentIndex(-1);
    m_name->setText(u"ADI:"_s);
    m_surname->setText(u"SOYADI:"_s);
    for (QLineEdit* e : m_answers)
        e->clear();
}

bool TSnvOgr::prepareChange()
{
    prepareNew();
    db::Table& results = m_dm.TQZWSonuc;
    if (!results.isOpen() || results.isEmpty()) {
        platform::MessageBox::information(this, noStudentMessage());
        return false;
    }
    const QVariant number = results.field(u"OgrNo").value();
    const QString kt = results.field(u"KT").asString();
    std::array<QString, kSubjectCount> stored;
    for (size_t s = 0; s < kSubjectCount; ++s)
        stored[s] = results.field(kStoredFields[s]).asString();
    bool found = false;
    platform::guarded(this, [&] { found = m_student->setValue(number); });
    if (!found)
        m_student->setCurrentIndex(-1);
    m_booklet->setCurrentText(kt);
    for (size_t s = 0; s < kSubjectCount; ++s)
        m_answers[s]->setText(stored[s]);
    return true;
}

void TSnvOgr::OgrNoComboCloseUp()
{
    db::Table& students = m_dm.Togrenci;
    m_picked = students.isOpen() && !students.isEmpty();
    if (!m_picked)
        return;
    m_name->setText(u"Öğrenci Adı: "_s + students.field(u"Ad").asString());
    m_surname->setText(u"Öğrenci Soyadı: "_s + students.field(u"Soyad").asString());
}

void TSnvOgr::BtnKaydetClick()
{
    const QVariant number = m_student->value();
    if (!m_picked || !number.isValid()) {
        platform::MessageBox::information(this, noStudentMessage());
        m_student->setFocus();
        return;
    }
    const std::optional<QString> kt = acceptedBookletText(m_booklet->currentText());
    if (!kt) {
        platform::MessageBox::information(
            this,
            u"Kitapçık Türü A veya B Olmalıdır.\nBoş, Z veya * yazılırsa kitapçık türü cevaplardan bulunur."_s);
        m_booklet->setFocus();
        return;
    }
    ReaderVariables sheet;
    sheet.OkunanKT = *kt;
    sheet.OkunanOgrNo = number.toString();
    for (size_t s = 0; s < kSubjectCount; ++s)
        sheet.answers[s] = m_answers[s]->text();
    HesaplaResult result;
    const bool ok = platform::guarded(this, [&] { result = Hesapla(m_dm, sheet); });
    if (!ok)
        return;
    m_reader = sheet;
    if (m_onScored)
        m_onScored(result);
    accept();
}

void TSnvOgr::BtnKapatClick()
{
    platform::guarded(this, [this] {
        if (m_dm.TQZWSonuc.isEditing())
            m_dm.TQZWSonuc.cancel();
    });
    reject();
}

} // namespace dorvika
