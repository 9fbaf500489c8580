/*
 * Tests telmarin::bookDocumentPath, which finds a book's document under the kitaplar folder of a
 * base folder and unpacks the book's zip there when the book's folder is missing. init() gives
 * each test a fresh temporary folder with an empty kitaplar subfolder, and the tests build their
 * archives with writeZip. The cases cover a first unpacking, a folder already present taking
 * precedence, missing and path-like codes, and a damaged archive that throws and can be retried. A
 * last case checks missingDocumentMessage and the bookDocuments() list.
 */
#include "telmarin/catalogue/BookDocuments.h"

#include "core/Error.h"
#include "office/ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::writeZip;

class TestBookDocuments final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void archiveOnlyIsExtractedThenOpened();
    void existingFolderWinsOverTheArchive();
    void noArchiveAndInvalidCodesGiveNothing();
    void damagedArchiveIsTriedAgainLater();
    void message();

private:
    // With a name it gives that path inside the kitaplar subfolder; with no name it gives the
    // subfolder itself.
    QString kitaplar(const QString& name = {}) const { return QDir(m_dir->filePath(u"kitaplar"_s)).filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestBookDocuments::init()
{
    // Replacing the pointer removes the previous test's folder, so no archive or unpacked folder
    // carries over into the next test.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(kitaplar()));
}

void TestBookDocuments::archiveOnlyIsExtractedThenOpened()
{
    writeZip(kitaplar(u"K001.zip"_s), {{"ks.DOC", "klasik"}, {"DY.doc", "dy"}});
    const QString path = telmarin::bookDocumentPath(m_dir->path(), u"K001"_s, u"KS.doc"_s);
    // The name is matched regardless of case: KS.doc finds the stored ks.DOC, and the whole
    // archive is unpacked, DY.doc included.
    QCOMPARE(path, kitaplar(u"K001/ks.DOC"_s));
    QVERIFY(QFileInfo(kitaplar(u"K001/DY.doc"_s)).isFile());
    // A name absent from the unpacked folder gives an empty path.
    QCOMPARE(telmarin::bookDocumentPath(m_dir->path(), u"K001"_s, u"BD.doc"_s), QString());
}

void TestBookDocuments::existingFolderWinsOverTheArchive()
{
    // The folder was unpacked before without DY.doc; the newer archive has it but is not unpacked again.
    QVERIFY(QDir().mkpath(kitaplar(u"K002"_s)));
    writeZip(kitaplar(u"K002.zip"_s), {{"DY.doc", "dy"}});
    // The folder exists but lacks DY.doc, so the result is empty even though K002.zip holds it.
    QCOMPARE(telmarin::bookDocumentPath(m_dir->path(), u"K002"_s, u"DY.doc"_s), QString());
    QVERIFY(!QFileInfo::exists(kitaplar(u"K002/DY.doc"_s)));
}

void TestBookDocuments::noArchiveAndInvalidCodesGiveNothing()
{
    QCOMPARE(telmarin::bookDocumentPath(m_dir->path(), u"K003"_s, u"KS.doc"_s), QString());
    writeZip(m_dir->filePath(u"evil.zip"_s), {{"KS.doc", "x"}});
    // A code containing ../ gives nothing, and evil.zip beside the kitaplar folder is left packed.
    QCOMPARE(telmarin::bookDocumentPath(m_dir->path(), u"../evil"_s, u"KS.doc"_s), QString());
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"evil"_s)));
}

void TestBookDocuments::damagedArchiveIsTriedAgainLater()
{
    {
        QFile f(kitaplar(u"K004.zip"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html>404</html>");
    }
    // A file that is not a zip throws core::Error and leaves no K004 folder behind, so a later
    // call with a good archive unpacks it.
    QVERIFY_THROWS_EXCEPTION(core::Error, telmarin::bookDocumentPath(m_dir->path(), u"K004"_s, u"KS.doc"_s));
    QVERIFY(!QFileInfo::exists(kitaplar(u"K004"_s)));
    writeZip(kitaplar(u"K004.zip"_s), {{"KS.doc", "ks"}});
    QCOMPARE(telmarin::bookDocumentPath(m_dir->path(), u"K004"_s, u"KS.doc"_s), kitaplar(u"K004/KS.doc"_s));
}

void TestBookDocuments::message()
{
    // Lines are separated by carriage returns.
    QCOMPARE(telmarin::missingDocumentMessage(u"ÇALIKUŞU"_s),
             u"ÇALIKUŞU\rAdlı Kitabın Sorularına Ulaşılamamıştır.\rLütfen Programınızda Ana Sayfasındaki\r"
             u"Güncelle Butonuna Basarak\rKitap Sorularını İndirebilirsiniz."_s);
    QCOMPARE(telmarin::bookDocuments().size(), size_t(5));
    QCOMPARE(telmarin::bookDocuments()[4].fileName, u"CA.doc"_s);
}

QTEST_GUILESS_MAIN(TestBookDocuments)
#include "TestBookDocuments.moc"
