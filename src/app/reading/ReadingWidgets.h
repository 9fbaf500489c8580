#pragma once

#include <QImage>
#include <QWidget>

namespace app {

/// The status lamp: green when on, red when off.
class Led final : public QWidget
{
    Q_OBJECT
public:
    explicit Led(QWidget* parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
};

/// Shows a picture scaled to the control, keeping its proportions; empty when cleared.
class ImageView final : public QWidget
{
    Q_OBJECT
public:
    ImageView(QSize size, QWidget* parent = nullptr);
    void setImage(const QImage& image);
    void clear() { setImage({}); }
    const QImage& image() const { return m_image; }
    bool isEmpty() const { return m_image.isNull(); }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize m_size;
    QImage m_image;
};

} // namespace app
