#pragma once

#include <QMdiArea>
#include <QPixmap>

namespace telmarin {

/// The picture area behind the child windows: the background, the main picture centred on it and
/// the footer strip.
class BackgroundArea final : public QMdiArea
{
    Q_OBJECT
public:
    explicit BackgroundArea(QWidget* parent = nullptr);
    void setMainPicture(const QPixmap& picture);
    const QPixmap& mainPicture() const { return m_mainPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_mainPicture;
};

} // namespace telmarin
