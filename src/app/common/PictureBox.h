#pragma once

#include "data/JpegBlob.h"

#include <QLabel>

#include <initializer_list>

class QBoxLayout;

namespace db {
class Field;
class Table;
} // namespace db

namespace app {

/// The photo or logo box of the editors: holds the picture as loaded (a JPEG keeps its bytes) and
/// shows it scaled to the box, or at its natural size, centred.
class PictureBox final : public QLabel
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    const db::Picture& picture() const { return m_picture; }
    void setPicture(const db::Picture& picture);
    void clearPicture();
    bool hasPicture() const { return !m_picture.image.isNull(); }

    /// Scaled to the box (the default) or natural size, centred.
    void setStretched(bool on);
    bool stretched() const { return m_stretched; }

    /// The box's own minimum, whatever the picture's size: a large photo does not widen the window,
    /// and the layout keeps the box's room free of its neighbours.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    db::Picture m_picture;
    bool m_stretched = true;
};

/// The box with its buttons stacked at its right.
QBoxLayout* picturePanel(PictureBox* box, std::initializer_list<QWidget*> buttons);

/// Reads a JPEG blob field into a picture; a blob that is no JPEG shows the error box and gives
/// an empty picture.
db::Picture readPictureShowingError(QWidget* parent, const db::Field& field);

/// Reads a JPEG blob field into a picture; a blob that is no JPEG gives an empty picture without
/// a message (views that only show the picture; the editors report it).
db::Picture readPictureQuietly(const db::Field& field);

/// Asks for a picture file (picture files first, every file as the second choice) and, when one is picked and
/// it loads, stores it into the blob field at once and shows it. A cancelled dialog changes nothing; a file
/// that cannot be read as a picture or stored is ignored without a message. True when a picture was taken.
bool loadPictureFromFile(QWidget* parent, PictureBox* box, db::Field& field);

/// Puts the table into edit state (no effect while editing), clears the blob field and the box.
void removePicture(db::Table& table, PictureBox* box, db::Field& field);

} // namespace app
