#pragma once

#include "telmarin/catalogue/RemoteCatalogue.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QString>

// The throw-away MariaDB server that the MariaDB test fixture starts (tests/support/mariadb).
// Its address comes from the env file named by TEST_MYSQL_ENV; without it the catalogue tests fail.
struct MariaDbTestServer
{
    QString host;
    int port = 0;
    QString error;

    static MariaDbTestServer fromEnvironment()
    {
        using namespace Qt::StringLiterals;
        MariaDbTestServer server;
        const QString envFile = qEnvironmentVariable("TEST_MYSQL_ENV");
        QFile file(envFile);
        if (envFile.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            server.error = u"MariaDB test server not running (TEST_MYSQL_ENV='"_s + envFile +
                           u"'); install mariadb-server through scripts/install-deps"_s;
            return server;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("TEST_MYSQL_HOST="))
                server.host = QString::fromUtf8(line.mid(16));
            else if (line.startsWith("TEST_MYSQL_PORT="))
                server.port = line.mid(16).toInt();
        }
        if (server.host.isEmpty() || server.port <= 0)
            server.error = u"MariaDB env file without host and port: "_s + envFile;
        return server;
    }

    // The programme's read-only account on one of the fixture databases.
    telmarin::RemoteConnection reader(const QString& database = QStringLiteral("katalog")) const
    {
        using namespace Qt::StringLiterals;
        telmarin::RemoteConnection c;
        c.settings.CatalogueServer = host;
        c.settings.CataloguePort = port;
        c.settings.CatalogueDatabase = database;
        c.settings.CatalogueUser = u"okur"_s;
        c.password = u"okur-test-parolasi"_s;
        c.connectTimeoutSeconds = 5;
        c.readTimeoutSeconds = 10;
        return c;
    }

    // The account that may change the fixture rows.
    telmarin::RemoteConnection admin() const
    {
        using namespace Qt::StringLiterals;
        telmarin::RemoteConnection c = reader();
        c.settings.CatalogueUser = u"yonetici"_s;
        c.password = u"yonetici-test-parolasi"_s;
        return c;
    }
};
