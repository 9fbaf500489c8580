#pragma once

// Checks on how a window lies on the screen: its frame fits, every control is inside it, the
// controls stay where they are while texts change, and rulers stand over the characters.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QScreen>
#include <QStringList>
#include <QTableView>
#include <QWidget>

namespace testsupport {

/// What a window manager adds around a window, for a platform that draws no frame (offscreen):
/// openbox's default theme adds a caption of about 20 px and thin borders; a few pixels more leave
/// room for themes with thicker ones.
inline constexpr QSize kWindowManagerFrame{12, 32};

/// The window's outer size: its frame where the platform has one, otherwise the size plus a
/// window manager's frame.
inline QSize outerSize(const QWidget* window)
{
    const QSize frame = window->frameGeometry().size();
    return frame != window->size() ? frame : window->size() + kWindowManagerFrame;
}

/// What keeps the shown `window` from being worked on its screen: an outer size larger than the
/// screen, a visible control that lies partly outside the window, a grid column that cannot be
/// seen without scrolling. Empty when there is nothing.
inline QStringList reachProblems(QWidget* window)
{
    QStringList problems;
    const QSize screen = window->screen()->geometry().size();
    const QSize outer = outerSize(window);
    if (outer.width() > screen.width() || outer.height() > screen.height())
        problems << QStringLiteral("window %1x%2 on a %3x%4 screen")
                        .arg(outer.width())
                        .arg(outer.height())
                        .arg(screen.width())
                        .arg(screen.height());
    const QRect inside = window->rect();
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const bool worked = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
                            qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QLineEdit*>(control) ||
                            qobject_cast<QAbstractItemView*>(control) || qobject_cast<QLabel*>(control);
        if (!worked || !control->isVisibleTo(window) || control->window() != window)
            continue;
        const QRect place(control->mapTo(window, QPoint(0, 0)), control->size());
        if (!inside.contains(place))
            problems << QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') +
                                control->objectName();
        if (auto* grid = qobject_cast<QTableView*>(control)) {
            const QHeaderView* head = grid->horizontalHeader();
            for (int c = 0; c < head->count(); ++c)
                if (head->sectionViewportPosition(c) + head->sectionSize(c) > grid->viewport()->width())
                    problems << grid->objectName() + QStringLiteral(" column ") +
                                    grid->model()->headerData(c, Qt::Horizontal).toString();
        }
    }
    return problems;
}

/// Where every visible control of `window` lies, by class, name and order, to compare before and
/// after texts change.
inline QMap<QString, QRect> controlPlaces(QWidget* window)
{
    QMap<QString, QRect> places;
    int index = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(window) || control->window() != window)
            continue;
        const QString key = QStringLiteral("%1 %2 #%3")
                                .arg(QString::fromLatin1(control->metaObject()->className()), control->objectName())
                                .arg(index++);
        places.insert(key, QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
    }
    return places;
}

/// The controls whose place differs between two snapshots of controlPlaces().
inline QStringList moved(const QMap<QString, QRect>& before, const QMap<QString, QRect>& after)
{
    QStringList names;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key()) != it.value())
            names << it.key();
    return names;
}

namespace detail {

/// Where a label draws the first character of a left-aligned line, from its own left edge (the
/// indent rule of QLabel's documentation: a negative indent is half an "x" with a frame, else 0).
inline int labelTextStart(const QLabel* label)
{
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? QFontMetrics(label->font()).horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    return label->contentsRect().left() + label->margin() + indent;
}

} // namespace detail

/// The question numbers (1-based) whose digit on the last line of `ruler` does not stand over
/// the character of the same position of `line` once `sample` is written into it. `line` is a
/// line edit (its own hit test decides) or a left-aligned label (the character's box from the
/// font's advances), which must show every character of the sample.
inline QStringList misplacedUnderRuler(QLabel* ruler, QWidget* line, const QString& sample)
{
    QStringList misplaced;
    const QString digits = ruler->text().split(QLatin1Char('\n')).last();
    const QFontMetrics rulerMetrics(ruler->font());
    const int rulerStart = detail::labelTextStart(ruler);
    auto* edit = qobject_cast<QLineEdit*>(line);
    auto* label = qobject_cast<QLabel*>(line);
    if (edit) {
        edit->setText(sample);
        edit->setCursorPosition(0);
    } else {
        label->setText(sample);
    }
    for (int n = 0; n < digits.size() && n < sample.size(); ++n) {
        const int digitLeft = rulerStart + rulerMetrics.horizontalAdvance(digits.left(n));
        const int digitWidth = rulerMetrics.horizontalAdvance(digits.at(n));
        bool over = false;
        if (edit) {
            // A quarter into digit n lies nearest to the gap before character n.
            const QPoint at = edit->mapFromGlobal(ruler->mapToGlobal(QPoint(digitLeft + digitWidth / 4, 0)));
            over = edit->cursorPositionAt(QPoint(at.x(), edit->height() / 2)) == n;
        } else {
            const QFontMetrics metrics(label->font());
            const int start = detail::labelTextStart(label);
            const int left = start + metrics.horizontalAdvance(sample.left(n));
            const int right = start + metrics.horizontalAdvance(sample.left(n + 1));
            const int centre = label->mapFromGlobal(ruler->mapToGlobal(QPoint(digitLeft + digitWidth / 2, 0))).x();
            over = (label->alignment() & Qt::AlignLeft) && left <= centre && centre < right &&
                   right <= label->contentsRect().right() + 1;
        }
        if (!over)
            misplaced << line->objectName() + QLatin1Char(' ') + QString::number(n + 1);
    }
    return misplaced;
}

} // namespace testsupport
