// The loader of the programmes' modules, and what the built programmes load before their main window is up.
#include "app/modules/FeatureModule.h"
#include "platform/MessageBox.h"

#include <QProcess>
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

    void aMissingModuleIsNamedInTurkishAndNothingRuns()
    {
        const app::modules::FeatureModule missing{"yok_boyle_modul", "Deneme"};
        QVERIFY(!app::modules::resolveEntry(missing, "hicbiri", nullptr));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().kind, MessageBox::Kind::Critical);
        const QString text = MessageBox::lastText();
        QVERIFY2(text.startsWith(u"Deneme bölümü açılamadı"_s), qPrintable(text));
        QVERIFY2(text.contains(u"yok_boyle_modul.so\" dosyası bulunamadı"_s), qPrintable(text));
        QVERIFY(!app::modules::isLoaded(missing));

        // Through a lazy call: the default result, one more message, and a retry at the next call.
        const auto call = app::modules::lazyEntry<int, QWidget*>(missing, "hicbiri");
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
