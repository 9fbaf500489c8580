/*
 * Lets the user pick a picture source from the list that omr::availableFrameSources reports, with
 * a folder picker for the image-folder entry, and builds the chosen source through
 * omr::createFrameSource. The dialog and the chosen folder live on the stack, and the lambdas
 * capture them by reference; this holds because exec blocks until the dialog closes. Cancel, or an
 * empty list, yields null.
 */
#include "app/reading/SourceDialog.h"

#include "omr/FrameSources.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

std::unique_ptr<omr::FrameSource> chooseFrameSource(QWidget* parent)
{
    const QList<omr::FrameSourceInfo> sources = omr::availableFrameSources();
    QDialog dialog(parent);
    dialog.setObjectName(u"SourceDialog"_s);
    dialog.setWindowTitle(u"Görüntü Kaynağı"_s);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(u"Sources"_s);
    for (const omr::FrameSourceInfo& s : sources)
        list->addItem(s.description);
    // The first entry is preselected so that OK works without a click; with no sources the row
    // stays -1.
    if (!sources.isEmpty())
        list->setCurrentRow(0);
    QString folder;
    auto* folderLabel = new QLabel(&dialog);
    folderLabel->setObjectName(u"Folder"_s);
    auto* pick = new QPushButton(u"Klasör Seç..."_s, &dialog);
    pick->setObjectName(u"PickFolder"_s);
    // A cancelled picker returns empty and keeps the earlier folder. A chosen folder also selects
    // the image-folder entry; if several entries have that kind, the loop leaves the last one
    // selected.
    QObject::connect(pick, &QPushButton::clicked, &dialog, [&] {
        const QString chosen = platform::FileDialog::existingFolder(
            &dialog, u"Form Resimlerinin Bulunduğu Klasörü Seçiniz"_s, folder);
        if (chosen.isEmpty())
            return;
        folder = chosen;
        folderLabel->setText(folder);
        for (int i = 0; i < sources.size(); ++i)
            if (sources[i].kind == omr::FrameSourceInfo::Kind::ImageFolder)
                list->setCurrentRow(i);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const int row = list->currentRow();
        // With no row selected, OK does nothing and the dialog stays open until Cancel.
        if (row < 0)
            return;
        // The image-folder entry cannot be accepted without a folder; after the notice the dialog
        // stays open.
        if (sources[row].kind == omr::FrameSourceInfo::Kind::ImageFolder && folder.isEmpty()) {
            platform::MessageBox::information(&dialog,
                                              u"Lütfen Form Resimlerinin Bulunduğu Klasörü Seçiniz."_s);
            return;
        }
        dialog.accept();
    });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(u"Kameralar ve resim klasörü:"_s, &dialog));
    layout->addWidget(list);
    layout->addWidget(pick);
    layout->addWidget(folderLabel);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return nullptr;
    // The folder is passed for every kind; for a camera entry it is empty, or holds a folder
    // picked earlier.
    return omr::createFrameSource(sources[list->currentRow()], folder);
}

} // namespace app
