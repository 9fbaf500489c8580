#include "omr/FolderFrameSource.h"

#include <opencv2/imgcodecs.hpp>

#include <QCollator>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace omr {

FolderFrameSource::FolderFrameSource(const QString& folder, const SequenceOptions& options, QObject* parent)
    : SequenceFrameSource(options, parent), m_folder(folder)
{
}

bool FolderFrameSource::prepare(QString* error)
{
    m_files.clear();
    const QDir dir(m_folder);
    if (m_folder.isEmpty() || !dir.exists()) {
        if (error)
            *error = QStringLiteral("Resim klasörü bulunamadı: %1").arg(m_folder);
        return false;
    }
    QStringList names = dir.entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                       QStringLiteral("*.bmp")},
                                      QDir::Files | QDir::Readable, QDir::NoSort);
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    for (const QString& name : names)
        m_files.push_back(dir.filePath(name));
    return true;
}

Frame FolderFrameSource::picture(int index) const
{
    // Read through QFile so that non-ASCII paths work; decode with OpenCV.
    QFile file(m_files.at(index));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const cv::Mat raw(1, static_cast<int>(bytes.size()), CV_8UC1, const_cast<char*>(bytes.constData()));
    return Frame(cv::imdecode(raw, cv::IMREAD_COLOR));
}

} // namespace omr
