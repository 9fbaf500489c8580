#include "report/PageModel.h"

namespace report {

QStringList PreparedPage::texts() const
{
    QStringList out;
    for (const PageItem& it : items)
        if (it.kind == PageItem::Kind::Text)
            out.append(it.text);
    return out;
}

QList<QStringList> PreparedPage::bandTexts(const QString& bandName) const
{
    QList<QStringList> out;
    for (const PlacedBand& b : bands) {
        if (b.bandName != bandName)
            continue;
        QStringList texts;
        for (int i = b.firstItem; i < b.firstItem + b.itemCount && i < items.size(); ++i)
            if (items[i].kind == PageItem::Kind::Text)
                texts.append(items[i].text);
        out.append(texts);
    }
    return out;
}

QList<QStringList> PreparedReport::pageTexts() const
{
    QList<QStringList> out;
    for (const PreparedPage& p : pages)
        out.append(p.texts());
    return out;
}

int PreparedReport::findText(const QString& text, int fromPage) const
{
    for (int p = qMax(0, fromPage); p < pages.size(); ++p)
        for (const PageItem& it : pages[p].items)
            if (it.kind == PageItem::Kind::Text && it.text.contains(text, Qt::CaseInsensitive))
                return p;
    return -1;
}

} // namespace report
