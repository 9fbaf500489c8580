#pragma once

#include "omr/SequenceFrameSource.h"

#include <QStringList>

namespace omr {

/// Plays the pictures of a folder (*.png, *.jpg, *.jpeg, *.bmp), sorted by name with numbers in natural order;
/// other files are ignored. Lets the programme be tried without a camera.
class FolderFrameSource final : public SequenceFrameSource
{
    Q_OBJECT
public:
    explicit FolderFrameSource(const QString& folder, const SequenceOptions& options = {}, QObject* parent = nullptr);

    const QString& folder() const { return m_folder; }
    /// File names (with path) in playing order; filled by start().
    const QStringList& files() const { return m_files; }

protected:
    int pictureCount() const override { return static_cast<int>(m_files.size()); }
    Frame picture(int index) const override;
    bool prepare(QString* error) override;

private:
    QString m_folder;
    QStringList m_files;
};

} // namespace omr
