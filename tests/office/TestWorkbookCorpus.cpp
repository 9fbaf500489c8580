#include "WorkbookDump.h"

#include "core/Error.h"
#include "office/WorkbookReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cmath>

using namespace Qt::StringLiterals;

// Every workbook of tests/data/workbooks (real files from Excel and LibreOffice and
// deliberately broken ones) either reads or gives the reader's Turkish message, under a
// memory limit; a file the independent reader reads must read the same, cell by cell.
class TestWorkbookCorpus final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsOrRefuses_data();
    void readsOrRefuses();
    void truncatedReadsOrRefuses_data();
    void truncatedReadsOrRefuses();
    void damagedReadsOrRefuses_data();
    void damagedReadsOrRefuses();

private:
    QString m_dir;
    QTemporaryDir m_tmp;
    QHash<QString, QStringList> m_peer; // file name -> the peer's lines (or one "ERROR ...")
};

static QStringList corpusFiles(const QString& dir)
{
    return QDir(dir).entryList({u"*.xls"_s, u"*.xlsx"_s, u"*.xlsm"_s}, QDir::Files, QDir::Name);
}

void TestWorkbookCorpus::initTestCase()
{
    m_dir = QStringLiteral(TEST_DATA_DIR "/workbooks");
    const QStringList files = corpusFiles(m_dir);
    QVERIFY2(files.size() > 50, "the workbook corpus is missing");

    QProcess peer;
    peer.setWorkingDirectory(m_dir);
    peer.start(QStringLiteral(PEER_PYTHON),
               QStringList{QStringLiteral(SOURCE_DIR "/tests/office/peer_dump.py")} + files);
    QVERIFY2(peer.waitForFinished(120000), "the peer reader did not finish");
    QVERIFY2(peer.exitCode() == 0, qPrintable(QString::fromUtf8(peer.readAllStandardError())));
    QString current;
    for (const QString& line :
         QString::fromUtf8(peer.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u"FILE "))
            current = line.mid(5);
        else
            m_peer[current] << line;
    }
    QVERIFY2(m_peer.size() > 50, "python3-openpyxl and python3-xlrd are needed (scripts/install-deps)");

    // A reader that allocates without bound fails here instead of taking the machine.
    // (Address sanitizer builds reserve terabytes of shadow memory and bound allocations
    // themselves.)
#ifndef __SANITIZE_ADDRESS__
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 2048ULL << 20;
    QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
#endif
}

void TestWorkbookCorpus::readsOrRefuses_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& f : corpusFiles(QStringLiteral(TEST_DATA_DIR "/workbooks")))
        QTest::newRow(qPrintable(f)) << f;
}

void TestWorkbookCorpus::readsOrRefuses()
{
    QFETCH(QString, file);
    QElapsedTimer timer;
    timer.start();
    QStringList ours;
    QString error;
    try {
        ours = dumpWorkbook(office::readWorkbook(m_dir + u'/' + file));
    } catch (const core::Error& e) {
        error = e.message();
    } catch (const std::bad_alloc&) {
        QFAIL("ran out of memory");
    }
    QVERIFY2(timer.elapsed() < 60000, "took longer than a minute");

    QStringList peer = m_peer.value(file);
    // The peer rounds durations to milliseconds: a number that close counts as the same.
    for (QString& line : peer) {
        const QStringList f = line.split(u'\t');
        if (f.size() != 4 || f[2] != u"N~")
            continue;
        line = f[0] + u"\t"_s + f[1] + u"\tN\t"_s + f[3];
        const QString prefix = f[0] + u"\t"_s + f[1] + u"\tN\t"_s;
        for (QString& mine : ours) {
            if (mine.startsWith(prefix) &&
                std::fabs(mine.mid(prefix.size()).toDouble() - f[3].toDouble()) < 1e-7)
                mine = line;
        }
    }
    const bool peerFailed = peer.size() == 1 && peer.first().startsWith(u"ERROR ");
    if (!error.isEmpty()) {
        QVERIFY2(error.contains(file), qPrintable(error));
        if (!peerFailed)
            qWarning("%s", qPrintable(u"refused a file the peer reads: "_s + error));
        return;
    }
    if (peerFailed)
        return; // read where the peer gives up: nothing to compare against
    if (ours == peer)
        return;
    // Name the first differing lines so the fault is plain.
    QStringList report;
    const qsizetype n = std::max(ours.size(), peer.size());
    for (qsizetype i = 0; i < n && report.size() < 6; ++i) {
        const QString a = ours.value(i), b = peer.value(i);
        if (a != b)
            report << u"ours: "_s + a + u"\n peer: "_s + b;
    }
    QFAIL(
        qPrintable(u"%1 lines vs the peer's %2:\n"_s.arg(ours.size()).arg(peer.size()) + report.join(u'\n')));
}

void TestWorkbookCorpus::truncatedReadsOrRefuses_data()
{
    readsOrRefuses_data();
}

// Writes `bytes` beside the corpus copy and reads it: it must read or give the message.
static void readOrRefuse(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    try {
        office::readWorkbook(path);
    } catch (const core::Error& e) {
        QVERIFY2(e.message().contains(QFileInfo(path).fileName()), qPrintable(e.message()));
    } catch (const std::bad_alloc&) {
        QFAIL("ran out of memory");
    }
}

static QByteArray corpusBytes(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A file cut short (an interrupted copy or download) at several places: read what is there
// or refuse with the message, never crash.
void TestWorkbookCorpus::truncatedReadsOrRefuses()
{
    QFETCH(QString, file);
    const QByteArray whole = corpusBytes(m_dir + u'/' + file);
    QVERIFY(!whole.isEmpty());
    for (const double part : {0.1, 0.5, 0.9})
        readOrRefuse(m_tmp.filePath(file),
                     whole.left(std::max<qsizetype>(8, qsizetype(double(whole.size()) * part))));
}

void TestWorkbookCorpus::damagedReadsOrRefuses_data()
{
    readsOrRefuses_data();
}

// Bytes overwritten at random places (seeded, so a failure repeats): read or refuse.
void TestWorkbookCorpus::damagedReadsOrRefuses()
{
    QFETCH(QString, file);
    const QByteArray whole = corpusBytes(m_dir + u'/' + file);
    QVERIFY(!whole.isEmpty());
    QRandomGenerator rng(quint32(qHash(file)));
    for (int round = 0; round < 10; ++round) {
        QByteArray bytes = whole;
        const int changes = 1 + int(rng.bounded(20));
        for (int k = 0; k < changes; ++k)
            bytes[qsizetype(rng.bounded(quint32(bytes.size())))] = char(rng.bounded(256));
        readOrRefuse(m_tmp.filePath(file), bytes);
    }
}

QTEST_GUILESS_MAIN(TestWorkbookCorpus)
#include "TestWorkbookCorpus.moc"
