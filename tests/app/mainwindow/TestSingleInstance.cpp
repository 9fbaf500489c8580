#include "app/mainwindow/SingleInstance.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Two copies on one Data folder made every save of the first fail once the second had written:
// the second start now brings the first to the front and ends.
class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartOnTheSameFolderAsksTheFirstAndEnds()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"Data"_s);
        app::SingleInstance first(data, u"dorvika"_s);
        QVERIFY(first.isFirst());
        int activated = 0;
        first.setActivationHandler([&] { ++activated; });

        {
            app::SingleInstance second(data, u"dorvika"_s);
            QVERIFY(!second.isFirst());
        }
        QTRY_COMPARE(activated, 1);

        // Another programme of the suite, or another folder, is not a second copy.
        app::SingleInstance otherProgramme(data, u"brevana"_s);
        QVERIFY(otherProgramme.isFirst());
        QTemporaryDir otherDir;
        app::SingleInstance otherFolder(otherDir.filePath(u"Data"_s), u"dorvika"_s);
        QVERIFY(otherFolder.isFirst());
        // The same folder written another way is the same folder.
        app::SingleInstance samePath(dir.path() + u"/./Data/"_s, u"Dorvika"_s);
        QVERIFY(!samePath.isFirst());
        QTRY_COMPARE(activated, 2);
    }

    void aCopyThatEndedLeavesTheFolderFree()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"Data"_s);
        {
            app::SingleInstance first(data, u"dorvika"_s);
            QVERIFY(first.isFirst());
        }
        app::SingleInstance next(data, u"dorvika"_s);
        QVERIFY(next.isFirst());
    }
};

QTEST_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
