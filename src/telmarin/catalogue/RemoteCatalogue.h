#pragma once

#include "telmarin/catalogue/CatalogueSettings.h"
#include "telmarin/catalogue/CatalogueTables.h"

#include <QFuture>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace telmarin {

/// How to reach the remote catalogue. The password is held only here, never logged or shown.
struct RemoteConnection
{
    CatalogueSettings settings;
    QString password;
    int connectTimeoutSeconds = 10;
    int readTimeoutSeconds = 60;
};

/// The settings and the password of the program folder `programDir`. Throws core::Error (see
/// readCataloguePassword) when the password file is missing or readable by others.
RemoteConnection loadRemoteConnection(const QString& programDir);

/// The rows of one remote table, one value per column of its TableCopy, in that order. A NULL stays
/// a null QVariant; every other value is its text (a DECIMAL as the server writes it, "12.50").
struct RemoteTable
{
    std::vector<std::vector<QVariant>> rows;
};

/// Everything the download copies: the lookup tables in lookupTableCopies() order, then the books.
struct RemoteCatalogue
{
    std::vector<RemoteTable> lookupTables;
    RemoteTable books;
};

/// Connects and reads every table the download copies, on the calling thread, through a
/// connection of its own that is closed before returning. Throws core::Error with a Turkish
/// text that names the table but carries no password and no driver text: on a failed connection,
/// a missing table or a missing column, or a connection lost while reading.
RemoteCatalogue readRemoteCatalogue(const RemoteConnection& connection);

/// What talks to the catalogue server, over Qt Sql and its MySQL driver (telmarin/catalogue/server). The
/// programme takes it from a module of its own at the first read, so that its start loads no Qt Sql.
struct RemoteCatalogueReader
{
    RemoteCatalogue (*read)(const RemoteConnection&) = nullptr;
    int (*count)(const RemoteConnection&) = nullptr;
};

/// The reads below take their reader from `source`, asked at every read on the reading thread; it throws
/// core::Error with the user's text when it has none. Until one is set every read fails with such an error.
void setRemoteCatalogueReader(std::function<RemoteCatalogueReader()> source);

/// Asks `source` for the reader now, before a read is started (the programme loads its module here, on the
/// main thread): throws its core::Error when there is none.
void prepareRemoteCatalogueReader();

/// What a read on a worker thread hands back: the value, or the error text when it failed.
template <class T>
struct RemoteOutcome
{
    T value{};
    QString error;
    bool ok() const { return error.isEmpty(); }
};

/// readRemoteCatalogue on a worker thread.
QFuture<RemoteOutcome<RemoteCatalogue>> readRemoteCatalogueAsync(const RemoteConnection& connection);

/// The number of remote books, read the same way (the status line of the download entry).
int countRemoteBooks(const RemoteConnection& connection);
QFuture<RemoteOutcome<int>> countRemoteBooksAsync(const RemoteConnection& connection);

} // namespace telmarin
