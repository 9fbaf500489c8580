// The loader of the programmes' modules, and what the built programmes load before their main window is up.
#include "app/modules/FeatureModule.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::MessageBox;

class TestFeatureModule final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init() { MessageBox::clearShown(); }

    void aModuleThatDoesNotLoadIsNamedInTurkish_data()
    {
        QTest::addColumn<QByteArray>("contents"); // empty: no file at all
        QTest::addColumn<QString>("why");
        QTest::newRow("missing") << QByteArray() << u"bulunamadı"_s;
        QTest::newRow("damaged") << QByteArrayLiteral("bu bir kitaplık değil") << u"yüklenemedi"_s;
    }

    void aModuleThatDoesNotLoadIsNamedInTurkish()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, why);
        const QByteArray name = "deneme_modul_" + QByteArray(QTest::currentDataTag());
        const app::modules::FeatureModule module{name.constData(), "Deneme"};
        const QString path = QDir(app::modules::moduleFolder()).filePath(QString::fromLatin1(name) + u".so"_s);
        QFile file(path);
        if (!contents.isEmpty()) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
            file.close();
        }
        const auto removeFile = qScopeGuard([&] { QFile::remove(path); });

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
        QTest::newRow("Dorvika") << QStringLiteral(DORVIKA_EXE);
        QTest::newRow("Brevana") << QStringLiteral(BREVANA_EXE);
        QTest::newRow("Telmarin") << QStringLiteral(TELMARIN_EXE);
    }

    void programmesStartWithoutTheModulesLibraries()
    {
        QFETCH(QString, executable);
        QProcess programme;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
        QVERIFY(loaded.filter(u"libQt6Widgets"_s).size() == 1); // the list is really the process's
        // What only the reading window needs: image operations (and their maths and threads), camera and sound.
        static const QRegularExpression heavy(u"libopencv_|libtbb|liblapack|libgfortran|libQt6Multimedia|libpulse|"
                                              "libsndfile|_module\\.so"_s);
        const QStringList unexpected = loaded.filter(heavy);
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    }
};

QTEST_MAIN(TestFeatureModule)
#include "TestFeatureModule.moc"
