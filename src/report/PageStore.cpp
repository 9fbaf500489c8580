/*
 * Keeps prepared pages as compressed QDataStream records, in a temporary file or in memory, and
 * reads them back on demand. append serialises each page and records where it ends and its size.
 * page first searches a small most-recently-used list, and otherwise reads the record back and
 * deserialises it. serialised and deserialised must handle the same fields, in the same order and
 * with the same stream types. PageCollector keeps pages in a plain list up to a limit, then moves
 * them all into a shared PageStore and sends later pages there.
 */
#include "report/PageStore.h"

#include "core/Error.h"

#include <QDataStream>
#include <QIODevice>
#include <QTemporaryFile>

namespace report {

namespace {

QDataStream& operator<<(QDataStream& s, const FontSpec& f)
{
    return s << f.family << f.size << f.bold << f.italic << f.underline;
}

QDataStream& operator>>(QDataStream& s, FontSpec& f)
{
    return s >> f.family >> f.size >> f.bold >> f.italic >> f.underline;
}

QDataStream& operator<<(QDataStream& s, const FrameSpec& f)
{
    return s << f.left << f.top << f.right << f.bottom << f.width << f.color;
}

QDataStream& operator>>(QDataStream& s, FrameSpec& f)
{
    return s >> f.left >> f.top >> f.right >> f.bottom >> f.width >> f.color;
}

QByteArray serialised(const PreparedPage& page)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // Each count is written before its list so the reader knows how many records follow. Enums go
    // out as fixed-size integers.
    s << page.size << qint32(page.items.size());
    for (const PageItem& it : page.items)
        s << qint8(it.kind) << it.rect << it.text << it.lines << it.font << it.color << qint8(it.hAlign)
          << qint8(it.vAlign) << qint32(it.rotation) << it.frame << it.fill << it.gradientEnd << it.rounded << it.image
          << qint8(it.fit) << it.p1 << it.p2 << it.objectName << it.bandName;
    s << qint32(page.bands.size());
    for (const PlacedBand& b : page.bands)
        s << b.bandName << qint32(b.kind) << b.rect << qint32(b.firstItem) << qint32(b.itemCount);
    // Compression level 1 trades size for speed.
    return qCompress(bytes, 1);
}

PreparedPage deserialised(const QByteArray& compressed)
{
    const QByteArray bytes = qUncompress(compressed);
    QDataStream s(bytes);
    PreparedPage page;
    qint32 items = 0;
    s >> page.size >> items;
    // Both loops stop once the stream fails, for example on a truncated record or data that does
    // not uncompress. The status check after the bands then throws.
    for (qint32 i = 0; i < items && s.status() == QDataStream::Ok; ++i) {
        PageItem it;
        qint8 kind = 0, h = 0, v = 0, fit = 0;
        qint32 rotation = 0;
        s >> kind >> it.rect >> it.text >> it.lines >> it.font >> it.color >> h >> v >> rotation >> it.frame >> it.fill
            >> it.gradientEnd >> it.rounded >> it.image >> fit >> it.p1 >> it.p2 >> it.objectName >> it.bandName;
        it.kind = PageItem::Kind(kind);
        it.hAlign = HAlign(h);
        it.vAlign = VAlign(v);
        it.rotation = rotation;
        it.fit = PictureFit(fit);
        page.items.append(std::move(it));
    }
    qint32 bands = 0;
    s >> bands;
    for (qint32 i = 0; i < bands && s.status() == QDataStream::Ok; ++i) {
        PlacedBand b;
        qint32 kind = 0, first = 0, count = 0;
        s >> b.bandName >> kind >> b.rect >> first >> count;
        b.kind = BandKind(kind);
        b.firstItem = first;
        b.itemCount = count;
        page.bands.append(b);
    }
    if (s.status() != QDataStream::Ok)
        throw core::Error(QStringLiteral("Önizleme sayfası okunamadı."));
    return page;
}

} // namespace

struct PageStore::Private
{
    int keep = 6;
    QTemporaryFile file;
    // True while pages go to the file. It becomes false if the file cannot be opened or after a
    // short write, and it never turns back.
    bool onDisk = false;
    QList<qint64> offsets; ///< where each page starts in the file; one more for the end
    QList<QByteArray> inMemory; ///< the compressed pages when there is no temporary file
    QList<QSizeF> sizes;
    // Mutable so that the const page() can update this cache.
    mutable QList<std::pair<int, PreparedPage>> recent; ///< most recent last
};

PageStore::PageStore(int pagesInMemory) : d(std::make_unique<Private>())
{
    // A pagesInMemory value below 1 becomes 1. offsets starts with 0, so page i spans offsets[i]
    // to offsets[i + 1].
    d->keep = qMax(1, pagesInMemory);
    d->onDisk = d->file.open();
    d->offsets.append(0);
}

PageStore::~PageStore() = default;

void PageStore::append(const PreparedPage& page)
{
    const QByteArray bytes = serialised(page);
    if (d->onDisk && d->file.write(bytes) != bytes.size()) {
        // The disk is full: the pages written so far come back into memory, the rest follow.
        d->onDisk = false;
        // offsets has one more entry than the pages already written, so this visits each of them.
        // The page whose write failed is not in offsets yet and is appended to memory below.
        for (qsizetype i = 0; i + 1 < d->offsets.size(); ++i) {
            d->file.seek(d->offsets[i]);
            d->inMemory.append(d->file.read(d->offsets[i + 1] - d->offsets[i]));
        }
        d->file.close();
    }
    if (!d->onDisk)
        d->inMemory.append(bytes);
    // Offsets grow in memory mode too, so offsets stays one longer than the page count. Pages of
    // 300 and 500 bytes give offsets 0, 300, 800.
    d->offsets.append(d->offsets.last() + bytes.size());
    d->sizes.append(page.size);
}

int PageStore::count() const
{
    return int(d->sizes.size());
}

QSizeF PageStore::pageSize(int index) const
{
    // value() returns an empty size for an index out of range instead of failing.
    return d->sizes.value(index);
}

const PreparedPage& PageStore::page(int index) const
{
    // Cached pages are searched newest first, before the range check. A hit becomes the newest.
    for (qsizetype i = d->recent.size() - 1; i >= 0; --i)
        if (d->recent[i].first == index) {
            d->recent.move(i, d->recent.size() - 1);
            return d->recent.last().second;
        }
    if (index < 0 || index >= count())
        throw core::Error(QStringLiteral("Önizleme sayfası okunamadı."));
    QByteArray bytes;
    if (d->onDisk) {
        // Flushing makes bytes still in the file's write buffer readable.
        d->file.flush();
        const qint64 length = d->offsets[index + 1] - d->offsets[index];
        if (!d->file.seek(d->offsets[index]) || (bytes = d->file.read(length)).size() != length)
            throw core::Error(QStringLiteral("Önizleme sayfası okunamadı."));
        // Seeking back to the end makes the next append write after the last page instead of over
        // the page just read.
        d->file.seek(d->file.size()); // further pages are appended
    } else {
        bytes = d->inMemory.value(index);
    }
    // Adding can drop the oldest cached page, and the list changes, so references returned earlier
    // may no longer be valid.
    d->recent.append({index, deserialised(bytes)});
    if (d->recent.size() > d->keep)
        d->recent.removeFirst();
    return d->recent.last().second;
}

int PageStore::pagesInMemory() const
{
    return int(d->recent.size());
}

void PageCollector::add(const PreparedPage& page)
{
    // The store is created on the page after the keptPages-th. With 40, the 41st page copies the
    // first 40 into the store. After that, every page goes to the store.
    if (!m_store && m_pages.size() < m_keptPages) {
        m_pages.append(page);
        return;
    }
    if (!m_store) {
        m_store = std::make_shared<PageStore>();
        for (const PreparedPage& p : m_pages)
            m_store->append(p);
        m_pages.clear();
    }
    m_store->append(page);
}

void PageCollector::moveInto(PreparedReport& report)
{
    // Afterwards only one of store and pages holds pages, and the collector is left empty.
    report.store = std::move(m_store);
    report.pages = std::move(m_pages);
    m_pages.clear();
}

} // namespace report
