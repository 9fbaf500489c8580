#pragma once

#include <QImage>
#include <QWidget>

#include <initializer_list>

class QAbstractButton;
class QComboBox;
class QLabel;

namespace app {

/// A named label.
QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text = {});
/// A named label for a value that changes with every sheet: as wide as `widest` and one line high whatever
/// it shows, so a new value never moves the layout.
QLabel* makeValueLabel(QWidget* parent, const QString& objectName, const QString& text, const QString& widest);
/// A bold caption over a column of values.
QLabel* makeHeadingLabel(QWidget* parent, const QString& text);
/// A named framed picture of a fixed size that stretches what it shows to that size (the pupil's photo, the
/// grade picture).
QLabel* makePictureLabel(QWidget* parent, const QString& objectName, QSize size, bool framed = true);
/// A button whose caption follows the state, as wide as its longest caption, so the layout stays put. The
/// last caption is left on it.
void fitLongestCaption(QAbstractButton* button, std::initializer_list<QString> captions);
/// A picker as wide as `characters` whatever the rows it lists, so picking never widens the window.
void keepPickerWidth(QComboBox* picker, int characters = 12);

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
