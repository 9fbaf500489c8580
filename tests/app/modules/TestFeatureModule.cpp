// The loader of the programmes' modules, and what the built programmes load before their main window is up.
#include "app/modules/FeatureModule.h"
#include "app/modules/NetworkModule.h"
#include "app/updater/AppUpdate.h"
#include "platform/HttpTransport.h"
#include "platform/MessageBox.h"
#include "support/http/HttpTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::MessageBox;

class TestFeatureModule final : public QObject
{
    Q_OBJECT
private slots:
    // Message boxes are recorded in test mode, so the texts can be read through shown() and
    // lastText().
    void initTestCase() { MessageBox::setTestMode(true); }
    // The record is cleared before each case, so the message counts below are per row.
    void init() { MessageBox::clearShown(); }

    void aModuleThatDoesNotLoadIsNamedInTurkish_data()
    {
        // An empty value means no file is written, giving the "missing" case.
        QTest::addColumn<QByteArray>("contents"); // empty: no file at all
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << QByteArray() << u"bulunamadı"_s;
        QTest::newRow("damaged") << QByteArrayLiteral("bu bir kitaplık değil") << u"yüklenemedi"_s;
    }

    void aModuleThatDoesNotLoadIsNamedInTurkish()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, why);
        // The data tag is part of the module's name, so each row uses its own file and one row's
        // leftover cannot affect the other.
        const QByteArray name = "deneme_modul_" + QByteArray(QTest::currentDataTag());
        const app::modules::FeatureModule module{name.constData(), "Deneme"};
        const QString path = QDir(app::modules::moduleFolder()).filePath(QString::fromLatin1(name) + u".so"_s);
        QFile file(path);
        // Only the "damaged" row writes a file, with text that is not a shared library.
        if (!contents.isEmpty()) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
            file.close();
        }
        // The file is removed on every way out of the slot, a failing QVERIFY included.
        const auto removeFile = qScopeGuard([&] { QFile::remove(path); });

        // Resolving any entry from a module that cannot load yields nothing and shows exactly one
        // critical message.
        QVERIFY(!app::modules::resolveEntry(module, "hicbiri", nullptr));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::Critical);
        const QString text = MessageBox::lastText();
        const QString expected = u"Deneme bölümü açılamadı: programın klasöründeki \""_s + path + u"\" dosyası "_s +
                                 why + u".\nLütfen programı yeniden kurunuz."_s;
        QVERIFY2(text.startsWith(expected), qPrintable(text));
        // The loader's own words only where the file is there: for a missing one they name other paths.
        QCOMPARE(text.size() > expected.size(), !contents.isEmpty());
        QVERIFY(!app::modules::isLoaded(module));

        // Through a lazy call: the default result, one more message each time (the next call tries again).
        const auto call = app::modules::lazyEntry<int, QWidget*>(module, "hicbiri");
        QCOMPARE(call(nullptr), 0);
        QCOMPARE(call(nullptr), 0);
        QCOMPARE(MessageBox::shown().size(), 3);
    }

    void programmesStartWithoutTheModulesLibraries_data()
    {
        QTest::addColumn<QString>("executable");
        // The executables' paths come from build definitions.
        QTest::newRow("Dorvika") << QStringLiteral(DORVIKA_EXE);
        QTest::newRow("Brevana") << QStringLiteral(BREVANA_EXE);
        QTest::newRow("Telmarin") << QStringLiteral(TELMARIN_EXE);
    }

    void programmesStartWithoutTheModulesLibraries()
    {
        QFETCH(QString, executable);
        QProcess programme;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform needs no display. With SUITE_STARTUP_PROBE set, the test expects
        // output beginning with "shown " and one "loaded <library>" line per mapped library.
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"SUITE_STARTUP_PROBE"_s, u"1"_s);
        programme.setProcessEnvironment(environment);
        programme.start(executable, {});
        QVERIFY2(programme.waitForFinished(60000), qPrintable(executable));
        const QString out = QString::fromLocal8Bit(programme.readAllStandardOutput());
        QVERIFY2(out.startsWith(u"shown "_s), qPrintable(out + QString::fromLocal8Bit(programme.readAllStandardError())));
        QStringList loaded;
        for (const QString& line : out.split(u'\n'))
            if (line.startsWith(u"loaded "_s))
                loaded.append(line.mid(7));
        // Exactly one Qt Widgets entry shows the list names what the process really mapped, not an
        // empty or made-up list.
        QVERIFY(loaded.filter(u"libQt6Widgets"_s).size() == 1); // the list is really the process's
        // What only the reading window needs: image operations (and their maths and threads), camera and sound.
        static const QRegularExpression heavy(u"libopencv_|libtbb|liblapack|libgfortran|libQt6Multimedia|libpulse|"
                                              "libsndfile|libQt6Network|_module\\.so"_s);
        const QStringList unexpected = loaded.filter(heavy);
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
        // What only reading a workbook or an archive needs: the zip library, its compression and encryption.
        static const QRegularExpression zipped(u"libzip|libbz2|libcrypto"_s);
        const QStringList zipLibraries = loaded.filter(zipped);
        QVERIFY2(zipLibraries.isEmpty(), qPrintable(zipLibraries.join(u'\n')));
    }

    void aMissingNetworkModuleIsNamedAndItsTransfersFail()
    {
        // The module named here does not exist, so taking the transport shows the "not found"
        // message; the source is reset with an empty value right after, while the test keeps the
        // transport it already holds.
        app::modules::useNetworkModule({"deneme_ag_modulu", "Ağ bağlantısı"});
        const std::shared_ptr<platform::HttpTransport> transport = platform::networkTransport();
        platform::setNetworkTransportSource({});
        QVERIFY(transport);
        const QString path = QDir(app::modules::moduleFolder()).filePath(u"deneme_ag_modulu.so"_s);
        QCOMPARE(MessageBox::lastText(), u"Ağ bağlantısı bölümü açılamadı: programın klasöründeki \""_s + path +
                                             u"\" dosyası bulunamadı.\nLütfen programı yeniden kurunuz."_s);
        // The transfer ends as an unreachable server would, after the caller has connected.
        const std::unique_ptr<platform::HttpTransfer> transfer =
            transport->get({.url = QUrl(u"https://guncelleme.brevana.example/update/dorvika.xml"_s)});
        // The transfer first reports Running and only later fails, so the caller gets to connect
        // before the outcome changes.
        QCOMPARE(transfer->outcome(), platform::HttpTransfer::Outcome::Running);
        QTRY_COMPARE(transfer->outcome(), platform::HttpTransfer::Outcome::NetworkError);
    }

    void programmesCheckForUpdatesThroughTheirNetworkModule_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("versionFile"); // the programme's version file on the update server
        QTest::newRow("Dorvika") << QStringLiteral(DORVIKA_EXE) << QStringLiteral(DORVIKA_NETWORK_MODULE)
                                 << u"/update/dorvika.xml"_s;
        QTest::newRow("Brevana") << QStringLiteral(BREVANA_EXE) << QStringLiteral(BREVANA_NETWORK_MODULE)
                                 << u"/update/brevanavrx.xml"_s;
        QTest::newRow("Telmarin") << QStringLiteral(TELMARIN_EXE) << QStringLiteral(TELMARIN_NETWORK_MODULE)
                                  << u"/telmarin/telmarin.xml"_s;
    }

    void programmesCheckForUpdatesThroughTheirNetworkModule()
    {
        QFETCH(QString, executable);
        QFETCH(QString, module);
        QFETCH(QString, versionFile);
        // The programme (its executable and its library) in a folder of its own, with only its network module
        // beside it and the test's server.
        QTemporaryDir dir;
        // Only the executable, its _programme.so and the one network module are copied, so the
        // programme can find no other module beside it.
        const QString copy = dir.filePath(QFileInfo(executable).fileName());
        QVERIFY(QFile::copy(executable, copy));
        QVERIFY(QFile::copy(executable + u"_programme.so"_s, copy + u"_programme.so"_s));
        QVERIFY(QFile::copy(module, dir.filePath(QFileInfo(module).fileName())));
        testsupport::HttpTestServer server;
        QVERIFY(server.start());
        // The server file holds the local server's base URL, so the update check goes to the
        // test's server.
        QFile serverFile(dir.filePath(app::UpdateServerFileName));
        QVERIFY(serverFile.open(QIODevice::WriteOnly));
        serverFile.write(server.baseUrl().toUtf8());
        serverFile.close();

        QProcess programme;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        programme.setProcessEnvironment(environment);
        programme.start(copy, {});
        // The programme keeps running after its check, so it is killed and waited for on every way
        // out.
        const auto stop = qScopeGuard([&] {
            programme.kill();
            programme.waitForFinished();
        });
        // Waits up to 60 seconds for the server to see a request for this programme's version
        // file; on failure the requests seen and the programme's error output are printed.
        QVERIFY2(QTest::qWaitFor([&] { return server.requests().contains(versionFile); }, 60000),
                 qPrintable(server.requests().join(u' ') + QString::fromLocal8Bit(programme.readAllStandardError())));
    }
};

// One test object, run through QTest's own main.
QTEST_MAIN(TestFeatureModule)
#include "TestFeatureModule.moc"
