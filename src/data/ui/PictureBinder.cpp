/*
 * Shows one blob field of a dataset's current row as a picture in a label. The constructor looks
 * up the field index once and connects scrolling, reset and state changes, plus changes to that
 * one field, to refresh(). refresh() decodes the current blob and shows the image, clears the
 * label for an empty result, or clears it and emits decodeFailed.
 */
#include "data/ui/PictureBinder.h"

#include "core/Error.h"
#include "data/Dataset.h"
#include "data/JpegBlob.h"

#include <QLabel>
#include <QPixmap>

namespace db::ui {

// With no parent given the label becomes the QObject parent, so the binder is deleted along with
// its label.
PictureBinder::PictureBinder(QLabel* label, Dataset* dataset, const QString& fieldName, QObject* parent)
    : QObject(parent ? parent : label), m_label(label), m_dataset(dataset),
      m_field(dataset->field(fieldName).index())
{
    connect(dataset, &Dataset::scrolled, this, &PictureBinder::refresh);
    connect(dataset, &Dataset::reset, this, &PictureBinder::refresh);
    connect(dataset, &Dataset::stateChanged, this, &PictureBinder::refresh);
    connect(dataset, &Dataset::fieldChanged, this, [this](int index) {
        // Changes to other fields are ignored; only a change at the bound index redraws.
        if (index == m_field)
            refresh();
    });
    refresh();
}

void PictureBinder::refresh()
{
    // Both members are QPointers, so once either object is deleted refresh() does nothing.
    if (!m_label || !m_dataset)
        return;
    try {
        const Picture p = GetJpegImageFromBlobField(m_dataset->field(m_field));
        if (p.image.isNull())
            m_label->clear();
        else
            m_label->setPixmap(QPixmap::fromImage(p.image));
    } catch (const core::Error& e) {
        // The label is cleared before the signal so the previous row's picture does not stay on
        // screen.
        m_label->clear();
        emit decodeFailed(e.message());
    }
}

} // namespace db::ui
