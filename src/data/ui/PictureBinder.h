#pragma once

#include "data/Dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;

namespace db::ui {

/// Shows a JPEG blob field of the current row in a label; an empty blob clears it.
/// A blob that is no JPEG clears the label and reports through `decodeFailed` (the window decides
/// whether to show the message).
class PictureBinder final : public QObject
{
    Q_OBJECT
public:
    PictureBinder(QLabel* label, Dataset* dataset, const QString& fieldName, QObject* parent = nullptr);
    void refresh();

signals:
    void decodeFailed(const QString& message);

private:
    QPointer<QLabel> m_label;
    QPointer<Dataset> m_dataset;
    int m_field = -1;
};

} // namespace db::ui
