/*
 * Reads prepared pages whether they sit in PreparedReport::pages or in a PageStore. countPages,
 * pageAt and pageSizeAt pick the store when one is set and the list otherwise, and pageTexts and
 * findText reach pages only through those two. PreparedPage's helpers keep only Text items, and
 * bandTexts takes the items from each placed band's item range.
 */
#include "report/PageModel.h"

#include "report/PageStore.h"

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
        // The range is also capped at items.size(), so a band whose firstItem + itemCount runs
        // past the list yields only the items that exist.
        for (int i = b.firstItem; i < b.firstItem + b.itemCount && i < items.size(); ++i)
            if (items[i].kind == PageItem::Kind::Text)
                texts.append(items[i].text);
        out.append(texts);
    }
    return out;
}

int PreparedReport::countPages() const
{
    return store ? store->count() : int(pages.size());
}

const PreparedPage& PreparedReport::pageAt(int index) const
{
    return store ? store->page(index) : pages[index];
}

QSizeF PreparedReport::pageSizeAt(int index) const
{
    return store ? store->pageSize(index) : pages[index].size;
}

QList<QStringList> PreparedReport::pageTexts() const
{
    QList<QStringList> out;
    // With a store, each pageAt call may replace the page it returned before, so each page's texts
    // are copied out before the next page is read.
    for (int p = 0; p < countPages(); ++p)
        out.append(pageAt(p).texts());
    return out;
}

int PreparedReport::findText(const QString& text, int fromPage) const
{
    // A negative fromPage starts at page 0. The match is a case-insensitive substring, so "ali"
    // finds a text "Ali Veli".
    for (int p = qMax(0, fromPage); p < countPages(); ++p)
        for (const PageItem& it : pageAt(p).items)
            if (it.kind == PageItem::Kind::Text && it.text.contains(text, Qt::CaseInsensitive))
                return p;
    return -1;
}

} // namespace report
