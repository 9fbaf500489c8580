/*
 * Builds the settings window over the TAyar table: text boxes and spinners bound to its fields
 * through the field binder, check boxes for the sound warning and each reading step, and a logo
 * panel. On opening it puts the existing row into edit, or appends one with defaults. The row
 * stays pending until save posts it, and done cancels whatever is still pending before it reports
 * the row's logo. openSettings checks that the table is open, passes the logo signal to the main
 * window and frees the dialog after exec.
 */
#include "app/settings/SettingsDialog.h"

#include "app/common/EditHelpers.h"
#include "app/common/TablesOpenGuard.h"
#include "app/common/PictureBox.h"
#include "app/settings/ReadingSettings.h"
#include "app/mainwindow/MainWindow.h"
#include "data/DataModule.h"
#include "data/Field.h"
#include "data/Table.h"
#include "data/ui/FieldBinder.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

using namespace Qt::StringLiterals;

namespace app {

SettingsDialog::SettingsDialog(db::DataModule& dm, QWidget* parent)
    : QDialog(parent), m_settings(dm.tableRef(u"TAyar"_s))
{
    setObjectName(u"Ayar"_s);
    setWindowTitle(u"Ayar"_s);
    m_binder = makeBinder(this, &m_settings);

    auto textBox = [this](const QString& name, const QString& field) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        // The length limit comes from the field definition, so the box cannot take more than the
        // column holds.
        box->setMaxLength(m_settings.field(field).def().size);
        m_binder->bind(box, field);
        return box;
    };
    auto spinBox = [this](const QString& name, const QString& field) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        // Both spinners (MinOkuma and Ciftark) are held to 0..100.
        box->setRange(0, 100);
        m_binder->bind(box, field);
        return box;
    };

    auto* form = new QFormLayout;
    form->addRow(u"Kurum Adı :"_s, textBox(u"RzDBEdit1"_s, u"OKUL"_s));
    form->addRow(u"Öğretmen  :"_s, textBox(u"RzDBEdit2"_s, u"OGRETMEN"_s));
    form->addRow(u"Sınıf :"_s, textBox(u"RzDBEdit3"_s, u"SINIF"_s));
    form->addRow(u"Sube :"_s, textBox(u"RzDBEdit4"_s, u"SUBE"_s));
    // The book programme starts the two exam programmes from these paths.
    if (m_settings.findField(u"QZW1") && m_settings.findField(u"VRX1")) {
        for (const auto& [caption, name, field] :
             {std::tuple{u"Deneme Sınavı Programı :"_s, u"QZW1Edit"_s, u"QZW1"_s},
              std::tuple{u"Ders Sınavı Programı :"_s, u"VRX1Edit"_s, u"VRX1"_s}}) {
            QLineEdit* path = textBox(name, field);
            path->setMinimumWidth(360);
            form->addRow(caption, path);
        }
    }

    auto* group = new QGroupBox(u"Program Ayarları"_s, this);
    auto* groupForm = new QFormLayout;
    groupForm->addRow(u"Minimum Okuma Değeri :"_s, spinBox(u"RzDBEdit5"_s, u"MinOkuma"_s));
    groupForm->addRow(u"Çift İşaret Fark Değeri :"_s, spinBox(u"RzDBEdit6"_s, u"Ciftark"_s));
    auto* sound = new QCheckBox(this);
    sound->setObjectName(u"RzDBCheckBox2"_s);
    m_binder->bind(sound, u"Sesuyari"_s);
    groupForm->addRow(u"Sesli Uyarılara İzin Verilsinmi :"_s, sound);
    // Each check box is named after its field and bound to that field, so this window and
    // readingSteps read the same column.
    for (const ReadingStepSetting& step : readingStepSettings()) {
        auto* box = new QCheckBox(this);
        box->setObjectName(step.field);
        m_binder->bind(box, step.field);
        groupForm->addRow(step.caption, box);
    }

    auto* logoGroup = new QGroupBox(u"Kurum Logosu"_s, group);
    m_logo = new PictureBox(logoGroup);
    m_logo->setObjectName(u"Image1"_s);
    m_logo->setMinimumSize(160, 120);
    QToolButton* loadButton =
        makeToolButton(logoGroup, u"SpeedButton1"_s, QStyle::SP_DialogOpenButton, u"Logo Yükle"_s);
    QToolButton* removeButton =
        makeToolButton(logoGroup, u"SpeedButton11"_s, QStyle::SP_TrashIcon, u"Logoyu Sil"_s);
    connect(loadButton, &QToolButton::clicked, this, &SettingsDialog::loadLogo);
    connect(removeButton, &QToolButton::clicked, this, &SettingsDialog::removeLogo);
    logoGroup->setLayout(picturePanel(m_logo, {loadButton, removeButton}));

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(groupForm);
    groupLayout->addWidget(logoGroup);

    QPushButton* saveButton = makeButton(this, u"RzBitBtn1"_s, u"Kaydet"_s);
    QPushButton* cancelButton = makeButton(this, u"RzBitBtn2"_s, u"Vazgeç"_s);
    connect(saveButton, &QPushButton::clicked, this, &SettingsDialog::save);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttonRow({saveButton, cancelButton}));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The logo is read before the row is put into edit or append, so the box shows the stored
    // picture; a broken picture is reported once, here.
    m_logo->setPicture(readPictureShowingError(this, m_settings.field(u"logo")));
    // The edit or append runs under platform::guarded with this window as parent.
    platform::guarded(this, [this] {
        if (!m_settings.isEmpty()) {
            m_settings.edit();
            // A row from before these settings: the steps are on until someone turns them off.
            for (const ReadingStepSetting& step : readingStepSettings())
                if (m_settings.field(step.field).isNull())
                    m_settings.field(step.field).setString(u"True"_s);
        } else {
            // The thresholds 10 and 3 are the same values the reading windows assume when there is
            // no row.
            m_settings.append();
            m_settings.field(u"MinOkuma").setInt(10);
            m_settings.field(u"Ciftark").setInt(3);
            m_settings.field(u"Sesuyari").setString(u"False"_s);
            m_settings.field(u"OgrKayit").setString(u"False"_s);
            for (const ReadingStepSetting& step : readingStepSettings())
                m_settings.field(step.field).setString(u"True"_s);
        }
    });
    // The refresh comes after the row values are set, so the boxes show the defaults or the
    // filled-in "True" values, not what they held when they were bound.
    m_binder->refresh();
    enterMovesFocus(this);
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::save()
{
    platform::guarded(this, [this] {
        // Post needs the row in edit state; if it has left that state, it is put back first.
        // Accept then reaches done with nothing pending to cancel.
        if (!m_settings.isEditing())
            m_settings.edit();
        m_settings.post();
        accept();
    });
}

void SettingsDialog::loadLogo()
{
    // The picture goes into the pending row's field and is kept only if save posts it.
    loadPictureFromFile(this, m_logo, m_settings.field(u"logo"));
}

void SettingsDialog::removeLogo()
{
    // Removal runs guarded, with the table passed so removePicture can work on the row.
    platform::guarded(this, [this] { removePicture(m_settings, m_logo, m_settings.field(u"logo")); });
}

void SettingsDialog::done(int result)
{
    // Only "Kaydet" keeps the changes; the main window then shows the row's logo as it stands.
    if (m_settings.isEditing())
        m_settings.cancel();
    // A broken logo was reported when the window opened; the main window then shows none.
    emit logoChanged(readPictureQuietly(m_settings.field(u"logo")).image);
    QDialog::done(result);
}

void openSettings(QWidget* parent, db::DataModule& dm)
{
    // If TAyar cannot be opened, no window is created.
    if (!tablesOpenOrSay(parent, dm, {u"TAyar"_s}))
        return;
    auto* dialog = new SettingsDialog(dm, parent);
    // The signal is connected with the dialog as context, so the connection ends when the dialog
    // is deleted. When TMain::instance is null, the logo update is skipped.
    QObject::connect(dialog, &SettingsDialog::logoChanged, dialog, [](const QImage& logo) {
        if (TMain* main = TMain::instance())
            main->setLogo(logo);
    });
    platform::centreOnScreen(dialog);
    dialog->exec();
    // done emits logoChanged during exec, so the main window is updated before the dialog is
    // freed.
    delete dialog;
}

} // namespace app
