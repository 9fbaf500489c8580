/*
 * Builds the help dialog that the main window shows modally when its start-up check finds the
 * programme folder cannot be written. A top strip holds the bold instruction text and a close
 * button; below it a painted sketch shows a file's property sheet with its compatibility tab
 * selected and two ticked boxes, each marked by a red arrow. The dialog is centred on the screen
 * once laid out.
 */
#include "app/mainwindow/HelpWindow.h"

#include "platform/WindowPlacement.h"

#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace app {

namespace {

// A sketch of a file's property sheet with its compatibility tab, the two boxes to tick marked by arrows.
QPixmap compatibilityIllustration(const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The sheet is inset 40 px at the sides and 20 px at top and bottom: for 506×455 it spans (40,
    // 20) with size 426×415.
    const QRect sheet(40, 20, size.width() - 80, size.height() - 40);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(sheet);
    const QStringList tabs = {QStringLiteral("Genel"), QStringLiteral("Kısayol"), QStringLiteral("Uyumluluk"),
                              QStringLiteral("Güvenlik")};
    // Tabs are 90 px wide at a 94 px step, leaving 4 px gaps: for the size above they start at x =
    // 48, 142, 236 and 330.
    int x = sheet.left() + 8;
    for (const QString& tab : tabs) {
        const QRect r(x, sheet.top() + 8, 90, 24);
        // Only the third tab, the compatibility one, is drawn white as the selected tab; the rest
        // are grey.
        p.setBrush(tab == tabs[2] ? Qt::white : QColor(225, 225, 225));
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, tab);
        x += 94;
    }
    const QStringList rows = {QStringLiteral("Bu programı uyumluluk modunda çalıştır"),
                              QStringLiteral("Bu programı yönetici olarak çalıştır")};
    // The first box sits 80 px below the sheet's top and each later row 60 px lower: y = 100 and
    // 160 for the size above.
    int y = sheet.top() + 80;
    for (const QString& row : rows) {
        p.setBrush(Qt::white);
        p.drawRect(sheet.left() + 24, y, 16, 16);
        // These two strokes draw the tick inside the 16 px box.
        p.drawLine(sheet.left() + 27, y + 8, sheet.left() + 32, y + 13);
        p.drawLine(sheet.left() + 32, y + 13, sheet.left() + 38, y + 3);
        p.drawText(sheet.left() + 50, y + 13, row);
        // Arrow pointing at the box.
        QPainterPath arrow;
        // The tip sits 2 px left of the box at its mid-height; the red head is a triangle 14 px
        // deep and 16 px tall, and the shaft runs from 40 to 10 px left of the tip, ending inside
        // the head.
        const QPointF tip(sheet.left() + 22, y + 8);
        arrow.moveTo(tip);
        arrow.lineTo(tip + QPointF(-14, -8));
        arrow.lineTo(tip + QPointF(-14, 8));
        arrow.closeSubpath();
        p.setPen(QPen(Qt::red, 3));
        p.drawLine(tip + QPointF(-40, 0), tip + QPointF(-10, 0));
        p.fillPath(arrow, Qt::red);
        // The thin grey pen comes back for the next row; otherwise the next box would be outlined
        // with the red 3 px pen.
        p.setPen(QPen(Qt::darkGray, 1));
        y += 60;
    }
    return pm;
}

} // namespace

const QString& Thlp::helpText()
{
    // Built once on the first call and returned by reference, so the reference stays valid for the
    // whole run.
    static const QString text = QStringLiteral(
        "Lütfen Brevana Programını Çalıştırdığınız Simge Üzerinde Mouse ile Sağ Tıklayın\r\nve Özellikler "
        "Seçeneğinden Uyumluluk Sekmesine Gelip Aşağıda Oklar ile \r\nGösterilen Alanları İşaretleyiniz. ve "
        "Programı Tekrar Çalıştırınız.");
    return text;
}

Thlp::Thlp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hlp"));
    setFixedWidth(506);
    // The minimum height is the top strip's 57 px plus the picture's 455 px.
    setMinimumHeight(512);

    auto* top = new QWidget(this);
    top->setMinimumHeight(57);
    auto* label = new QLabel(helpText(), top);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    m_button1 = new QPushButton(QStringLiteral("Kapat"), top);
    m_button1->setObjectName(QStringLiteral("Button1"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 2, 4, 2);
    topLayout->addWidget(label, 1);
    topLayout->addWidget(m_button1);

    auto* image1 = new QLabel(this);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(compatibilityIllustration(QSize(506, 455)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(image1, 1);

    connect(m_button1, &QPushButton::clicked, this, &Thlp::Button1Click);

    // Centring happens after the layout is built, so the size it uses already counts every child.
    platform::centreOnScreen(this);
}

// The dialog is run with exec, so closing it ends that modal loop.
void Thlp::Button1Click() { close(); }

} // namespace app
