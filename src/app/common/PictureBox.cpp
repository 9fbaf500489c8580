/*
 * Shows a database picture in a label and connects it to blob fields: reading a JPEG blob with or
 * without an error box, loading a picked file into the field and the box, and clearing both. Every
 * change of picture, stretch mode or size goes through render. Render rebuilds the pixmap from the
 * stored image, so the box never scales an already scaled copy.
 */
#include "app/common/PictureBox.h"

#include "core/Error.h"
#include "data/Field.h"
#include "data/Table.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QBoxLayout>
#include <QPixmap>

#include <exception>

namespace app {

PictureBox::PictureBox(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(32, 32);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setFrameShape(QFrame::StyledPanel);
}

// Both size hints return the 32x32 minimum set in the constructor, so the pixmap's size never
// drives the layout.
QSize PictureBox::sizeHint() const { return minimumSize(); }

QSize PictureBox::minimumSizeHint() const { return minimumSize(); }

void PictureBox::setPicture(const db::Picture& picture)
{
    m_picture = picture;
    render();
}

void PictureBox::clearPicture()
{
    m_picture = {};
    render();
}

void PictureBox::setStretched(bool on)
{
    m_stretched = on;
    render();
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    render();
}

void PictureBox::render()
{
    if (m_picture.image.isNull()) {
        clear();
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(m_picture.image);
    // Scaling needs more than 2 pixels each way. A box that small, or one not stretched, shows the
    // pixmap unscaled, centred by the alignment.
    if (m_stretched && width() > 2 && height() > 2)
        setPixmap(pixmap.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        setPixmap(pixmap);
}

QBoxLayout* picturePanel(PictureBox* box, std::initializer_list<QWidget*> buttons)
{
    auto* column = new QVBoxLayout;
    for (QWidget* b : buttons)
        column->addWidget(b);
    column->addStretch();
    auto* panel = new QHBoxLayout;
    panel->addWidget(box, 1);
    panel->addLayout(column);
    return panel;
}

db::Picture readPictureShowingError(QWidget* parent, const db::Field& field)
{
    try {
        return db::GetJpegImageFromBlobField(field);
    } catch (const core::Error& e) {
        // Only core::Error is caught here; any other exception passes to the caller.
        platform::MessageBox::critical(parent, e.message());
    }
    return {};
}

db::Picture readPictureQuietly(const db::Field& field)
{
    try {
        return db::GetJpegImageFromBlobField(field);
    } catch (const std::exception&) {
    }
    return {};
}

bool loadPictureFromFile(QWidget* parent, PictureBox* box, db::Field& field)
{
    const QString path =
        platform::FileDialog::openFileName(parent, QString(), platform::FileDialog::pictureFilter());
    if (path.isEmpty())
        return false;
    try {
        const db::Picture picture = db::pictureFromFile(path);
        // The field is written before the box changes, so a failing store leaves the box still
        // showing the old picture.
        db::StoreJpegImageToBlobField(picture, field);
        box->setPicture(picture);
        return true;
    } catch (const std::exception&) {
        // Not a picture, or it could not be stored: picture and field stay as they were.
    }
    return false;
}

void removePicture(db::Table& table, PictureBox* box, db::Field& field)
{
    table.edit();
    field.clear();
    box->clearPicture();
}

} // namespace app
