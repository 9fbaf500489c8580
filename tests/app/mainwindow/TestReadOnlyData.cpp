// The start-up check and the database on folders and files the user may not write, checked for
// real: the test runs as root, for whom every permission check passes, so the check itself runs
// in this same programme started again as the unprivileged user "nobody".

#include "app/mainwindow/ProgramFolderProbe.h"
#include "core/Error.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// main compares argv[1] with this flag before QTest is set up, so a run started with it acts only
// as the helper and never runs the test slots.
constexpr const char* HelperFlag = "--as-unprivileged-helper";
const QString DatabaseName = u"dorvika.sqlite"_s;

// One table, used both to set the file up and by the helper's save, so the two opens of
// db::Database agree on the schema.
std::vector<db::TableDef> tables()
{
    return {{u"Ogrenci"_s,
             {db::typedField(u"OgrNo"_s, db::FType::Integer), db::stringField(u"Adi"_s, 20)},
             {},
             {}}};
}

// ---- the helper: runs without privileges and prints what the programme would show ----

int runHelper(const QStringList& args)
{
    // The probe prints two lines: the path that cannot be written (empty when nothing is in the
    // way) and its message (an empty line then). The test splits the output on newlines and reads
    // these two lines.
    if (args.value(0) == u"probe"_s) {
        const QString unwritable = app::ProgramFolderProbe::unwritablePath(args.value(1));
        std::printf("%s\n%s\n", qPrintable(unwritable),
                    unwritable.isEmpty() ? "" : app::ProgramFolderProbe::messageFor(unwritable).toUtf8().constData());
        return 0;
    }
    // "saved" is printed only when open, insert and commit all return without throwing; otherwise
    // the core::Error's message is printed. Either way the exit code is 0, so runUnprivileged
    // passes the text on as a reply; only an unknown mode returns 2, which it reports as a failed
    // run.
    if (args.value(0) == u"save"_s) {
        try {
            db::Database database;
            database.open(args.value(1), DatabaseName, tables());
            db::Database::Transaction tx(database);
            database.execSql(u"INSERT INTO Ogrenci (OgrNo, Adi) VALUES (3, 'ÇİĞDEM')"_s);
            tx.commit();
            std::printf("saved\n");
        } catch (const core::Error& e) {
            std::printf("%s\n", e.message().toUtf8().constData());
        }
        return 0;
    }
    return 2;
}

// ---- the test ----

QByteArray fileHash(const QString& path)
{
    // A file that cannot be opened hashes to an empty array, so "no database before" and "no
    // database after" compare equal; that lets the row without a database use the same check.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Hidden and system entries are listed too, sorted by name, so two listings compare equal only if
// nothing was added or removed, SQLite's side files included.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Runs in the test process as root, so the file is root's; without the 0666 below the unprivileged
// helper could not write it in any case, and the cases would prove nothing.
void makeDatabaseWithTwoRows(const QString& data)
{
    db::Database database;
    database.open(data, DatabaseName, tables());
    database.execSql(u"INSERT INTO Ogrenci (OgrNo, Adi) VALUES (1, 'AYŞE'), (2, 'ÖMER')"_s);
    database.close(); // the last connection folds the write-ahead log into the file
    // Writable by everyone, so that only what a case makes read-only stops the write.
    QFile::setPermissions(data + u'/' + DatabaseName, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                          QFileDevice::ReadOther | QFileDevice::WriteOther);
}

/// The names stored in the file, read straight through SQLite.
QStringList namesIn(const QString& data)
{
    // Reads the file read-only with SQLite itself rather than db::Database, so what was written is
    // checked apart from the code under test. The handle is closed even when the open fails, as
    // SQLite may still return one then.
    sqlite3* handle = nullptr;
    QStringList names;
    const QByteArray path = (data + u'/' + DatabaseName).toUtf8();
    if (sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT Adi FROM Ogrenci ORDER BY OgrNo", -1, &statement, nullptr) ==
            SQLITE_OK) {
            // Rows come in OgrNo order, so the setup's rows give AYŞE then ÖMER.
            while (sqlite3_step(statement) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    return names;
}

} // namespace

class TestReadOnlyData : public QObject
{
    Q_OBJECT

    /// Output of the helper run as "nobody" (or as this user when it is not root).
    QString runUnprivileged(const QStringList& args)
    {
        // The child is this same executable with the helper flag first and the mode and folder
        // after it.
        QStringList command{QCoreApplication::applicationFilePath(), QString::fromLatin1(HelperFlag)};
        command << args;
        QProcess process;
        // Only root needs to drop privileges; any other user is already subject to the permission
        // checks.
        if (::geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
            if (setpriv.isEmpty())
                return u"\x01no setpriv"_s;
            // The real and effective user and group become 65534 and the supplementary groups are
            // cleared, so none of root's group bits apply; "--" ends setpriv's own options.
            process.start(setpriv, QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, u"--"_s} +
                                       command);
        } else {
            process.start(command.takeFirst(), command);
        }
        // A timeout, a crash or a non-zero exit gives a reply starting with \x01 followed by the
        // child's error output; initTestCase skips on that mark.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return u"\x01"_s + QString::fromUtf8(process.readAllStandardError());
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private slots:
    void initTestCase()
    {
        // The folders below must be reachable by the unprivileged user.
        QVERIFY(m_root.isValid());
        // The temporary root is opened to read and enter for group and others, but not to write,
        // so the unprivileged helper can reach the numbered folders inside it.
        QVERIFY(QFile::setPermissions(m_root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                         QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                         QFileDevice::ExeGroup));
        // One trial probe: if the helper cannot be run unprivileged at all, the test case is
        // skipped rather than failed.
        const QString reply = runUnprivileged({u"probe"_s, m_root.path()});
        if (reply.startsWith(u'\x01'))
            QSKIP(qPrintable(u"cannot run the check as an unprivileged user: "_s + reply.mid(1)));
    }

    void startUpCheckNamesWhatCannotBeWritten_data()
    {
        // A path below the programme folder; an empty string means the programme folder itself and
        // "-" means nothing is made read-only.
        QTest::addColumn<QString>("readOnly"); // below the programme folder: what is made read-only
        QTest::addColumn<QString>("expected"); // the message's words
        QTest::newRow("Data folder 0555") << u"Data"_s << u"” klasörüne yazılamıyor."_s;
        QTest::newRow("database file 0444") << u"Data/dorvika.sqlite"_s
                                            << u"” dosyasına yazılamıyor (salt okunur)."_s;
        QTest::newRow("programme folder 0555") << QString() << u"” klasörüne yazılamıyor."_s;
        QTest::newRow("everything writable") << u"-"_s << QString();
    }
    void startUpCheckNamesWhatCannotBeWritten()
    {
        QFETCH(QString, readOnly);
        QFETCH(QString, expected);
        const QString program = freshProgramFolder();
        const QString data = program + u"/Data"_s;
        makeDatabaseWithTwoRows(data);
        const QByteArray before = fileHash(data + u'/' + DatabaseName);
        const QStringList filesBefore = entries(data);
        // With readOnly "Data" the target is program + "/Data"; with "" it is program itself; with
        // "-" it is empty, and the probe's first line must then be empty too.
        const QString target = readOnly == u"-"_s ? QString() : program + (readOnly.isEmpty() ? QString() : u'/' + readOnly);
        if (!target.isEmpty())
            QVERIFY(QFile::setPermissions(target, QFileInfo(target).isDir() ? readOnlyFolder : readOnlyFile));

        const QStringList reply = runUnprivileged({u"probe"_s, program}).split(u'\n');
        // Permissions are restored before any comparison, because a failing QCOMPARE returns from
        // the slot and would otherwise leave the folder read-only.
        restoreWritable(program);
        QCOMPARE(reply.value(0), target);
        if (expected.isEmpty()) {
            QCOMPARE(reply.value(1), QString());
        } else {
            // "“/…/Data” klasörüne yazılamıyor. …": the path the teacher must mend, in Turkish.
            QVERIFY2(reply.value(1).startsWith(u"“"_s + QDir::toNativeSeparators(target) + expected),
                     qPrintable(reply.value(1)));
            QVERIFY2(reply.value(1).contains(u"yazma iznini açınız"_s), qPrintable(reply.value(1)));
        }
        // The check left nothing behind and changed nothing.
        QCOMPARE(entries(data), filesBefore);
        QCOMPARE(fileHash(data + u'/' + DatabaseName), before);
        QCOMPARE(entries(program), (QStringList{u"Data"_s}));
    }

    void saveOnReadOnlyDataLosesNothing_data()
    {
        QTest::addColumn<QString>("readOnly");
        QTest::addColumn<bool>("withDatabase");
        QTest::addColumn<QString>("expected");
        // In the first row the folder stays writable and only the file is not; in the other two
        // the folder itself is read-only, and in the last there is no file at all, so opening must
        // fail.
        QTest::newRow("database file 0444") << u"Data/dorvika.sqlite"_s << true
                                            << u"” veritabanı dosyasına yazılamıyor (salt okunur)."_s;
        QTest::newRow("Data folder 0555") << u"Data"_s << true
                                          << u"/Data” veri klasörüne yazılamıyor; veritabanı açılamadı."_s;
        QTest::newRow("Data folder 0555, no database yet")
            << u"Data"_s << false << u"/Data” veri klasörüne yazılamıyor; veritabanı açılamadı."_s;
    }
    void saveOnReadOnlyDataLosesNothing()
    {
        QFETCH(QString, readOnly);
        QFETCH(bool, withDatabase);
        QFETCH(QString, expected);
        const QString program = freshProgramFolder();
        const QString data = program + u"/Data"_s;
        if (withDatabase)
            makeDatabaseWithTwoRows(data);
        // Empty when withDatabase is false; it must still be empty afterwards, showing no file was
        // created.
        const QByteArray before = fileHash(data + u'/' + DatabaseName);
        const QStringList filesBefore = entries(data);
        const QString target = program + u'/' + readOnly;
        // Unlike the probe test, every row here makes something read-only.
        QVERIFY(QFile::setPermissions(target, QFileInfo(target).isDir() ? readOnlyFolder : readOnlyFile));

        // trimmed drops the newline printf added, so a successful save reads exactly "saved".
        const QString reply = runUnprivileged({u"save"_s, data}).trimmed();
        restoreWritable(program);
        QVERIFY2(reply != u"saved"_s, "a save on read-only data was reported as done");
        QVERIFY2(reply.contains(expected), qPrintable(reply));
        // Even when the folder is the obstacle, the message names the database file's full path.
        QVERIFY2(reply.contains(QDir::toNativeSeparators(data + u'/' + DatabaseName)), qPrintable(reply));
        // Nothing written, nothing left half done: the same files, the same bytes, the same rows.
        QCOMPARE(entries(data), filesBefore);
        QCOMPARE(fileHash(data + u'/' + DatabaseName), before);
        // Only the two rows from the setup remain; the helper's row 3 must not have reached the
        // file.
        if (withDatabase)
            QCOMPARE(namesIn(data), (QStringList{u"AYŞE"_s, u"ÖMER"_s}));
    }

private:
    // 0555; the three constants below are 0777, 0444 and 0666.
    static constexpr QFileDevice::Permissions readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                               QFileDevice::ReadOther | QFileDevice::ExeOther;
    static constexpr QFileDevice::Permissions writableFolder = readOnlyFolder | QFileDevice::WriteOwner |
                                                               QFileDevice::WriteGroup | QFileDevice::WriteOther;
    static constexpr QFileDevice::Permissions readOnlyFile =
        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    static constexpr QFileDevice::Permissions readWriteFile =
        readOnlyFile | QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

    /// A programme folder and its Data folder, both writable by everyone.
    QString freshProgramFolder()
    {
        // Each call makes a new numbered folder, so rows never share files; an empty path is
        // returned if it cannot be made.
        const QString program = m_root.filePath(QString::number(++m_serial));
        if (!QDir().mkpath(program + u"/Data"_s))
            return {};
        // Both folders are 0777, so only the permission a case removes can stop the unprivileged
        // write.
        QFile::setPermissions(program, writableFolder);
        QFile::setPermissions(program + u"/Data"_s, writableFolder);
        return program;
    }

    // Folders go back to 0777 and each file in Data to 0666, whatever the case changed.
    static void restoreWritable(const QString& program)
    {
        QFile::setPermissions(program, writableFolder);
        QFile::setPermissions(program + u"/Data"_s, writableFolder);
        for (const QString& name : entries(program + u"/Data"_s))
            QFile::setPermissions(program + u"/Data/"_s + name, readWriteFile);
    }

    // The root of every programme folder the cases create; each case gets its own folder below it.
    QTemporaryDir m_root;
    int m_serial = 0;
};

int main(int argc, char** argv)
{
    // The helper branch is taken before any QTest setup; mid(2) drops the executable path and the
    // flag, leaving the mode and the folder.
    if (argc > 1 && std::strcmp(argv[1], HelperFlag) == 0) {
        QCoreApplication application(argc, argv);
        return runHelper(QCoreApplication::arguments().mid(2));
    }
    // An ordinary start runs the test slots.
    QCoreApplication application(argc, argv);
    TestReadOnlyData test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestReadOnlyData.moc"
