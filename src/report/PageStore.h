#pragma once

#include "report/PageModel.h"

#include <memory>

namespace report {

/// Prepared pages kept out of memory: each page is written, compressed, to a temporary file
/// as it is laid out, and read back when it is shown; only the last few pages read stay in
/// memory. A preview of a 100k-row report holds a few pages, whatever its length. Without a
/// temporary folder the compressed pages stay in memory instead (still a fraction of the
/// pages' own size).
class PageStore final
{
public:
    /// @p pagesInMemory: how many pages read back are kept (at least one).
    explicit PageStore(int pagesInMemory = 6);
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    void append(const PreparedPage& page);
    int count() const;
    QSizeF pageSize(int index) const;
    /// The page, read back when it is not among the pages kept; valid until the next call.
    const PreparedPage& page(int index) const;
    /// Pages held in memory now.
    int pagesInMemory() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// Collects the pages a prepare hands to its sink: kept in a list while the report is short,
/// moved into a PageStore once it has more than @p keptPages pages.
class PageCollector final
{
public:
    explicit PageCollector(int keptPages = 40) : m_keptPages(keptPages) {}
    void add(const PreparedPage& page);
    /// Gives the pages to @p report (its list, or its store).
    void moveInto(PreparedReport& report);

private:
    int m_keptPages;
    QList<PreparedPage> m_pages;
    std::shared_ptr<PageStore> m_store;
};

} // namespace report
