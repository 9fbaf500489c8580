// The modal-dialog driver the window tests share: a watcher that found no dialog in its own
// test must not act in the next one (it once rejected the next test's dialog and then ran a
// step whose captured variables had gone, crashing the run under load).

#include "support/widgets/ModalDriver.h"

#include <QTest>

namespace {
bool staleStepRan = false;
}

class TestModalDriver final : public QObject
{
    Q_OBJECT

private slots:
    void aWatcherWhoseDialogNeverOpens()
    {
        testsupport::whenModalOpens([](QDialog*) { staleStepRan = true; });
        QTest::qWait(30); // the test ends while its watcher is still waiting
    }

    void theNextTestsDialogIsLeftToItsOwnWatcher()
    {
        QDialog dialog;
        bool ownStepRan = false;
        testsupport::whenModalOpens([&](QDialog* d) {
            ownStepRan = true;
            d->accept();
        });
        QTimer::singleShot(3000, &dialog, &QDialog::reject); // never hang
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(ownStepRan);
        QVERIFY(!staleStepRan);
    }

    void aStepLeavingItsDialogOpenGetsItRejected()
    {
        QDialog dialog;
        testsupport::whenModalOpens([](QDialog*) {});
        QTimer::singleShot(3000, &dialog, &QDialog::accept);
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestModalDriver)
#include "TestModalDriver.moc"
