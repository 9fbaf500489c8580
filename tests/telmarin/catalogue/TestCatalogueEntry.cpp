// The main window's catalogue entries wired to their windows: the book window and the report
// menu open as MDI children, "Güncelleme" connects behind the waiting panel and opens the
// download window, and never connects again while a download runs.

#include "telmarin/TempTelmarin.h"

#include "MariaDbTestServer.h"
#include "app/common/PictureBox.h"
#include "app/modules/NetworkModule.h"
#include "data/Field.h"
#include "platform/HttpTransport.h"
#include "platform/MessageBox.h"
#include "support/MappedLibraries.h"
#include "support/http/HttpTestServer.h"
#include "telmarin/catalogue/CatalogueSettings.h"
#include "telmarin/catalogue/server/CatalogueServerModule.h"
#include "telmarin/catalogue/ui/TGuncelleFrm.h"
#include "telmarin/catalogue/ui/TKitapFrm.h"
#include "telmarin/mainwindow/MainFrm.h"
#include "telmarin/startup/CatalogueServer.h"
#include "telmarin/startup/CatalogueUpdate.h"
#include "telmarin/startup/TelmarinWindows.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using platform::MessageBox;
using telmarin::CatalogueSync;
using telmarin::MainFrm;
using telmarin::TGuncelleFrm;
namespace windows = telmarin::windows;

// Each slot runs against a fresh temporary folder, main window and local HTTP file server from
// init; the database server from initTestCase is shared. Slots run in declared order, which the
// missing-module test relies on.
class TestCatalogueEntry final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bookWindowAndReportMenuOpenAsChildren();
    void aMissingServerModuleIsNamedAndTheProgrammeGoesOn();
    void updateConnectsThenOpensTheDownloadWindow();
    void updateDuringARunOnlyBringsTheWindowForward();
    void unreachableServerEndsTheProgramme();
    void passwordFileReadableByOthersIsRefused();
    void everyChildFitsBesideTheButtonColumn();

private:
    void writeSettings(int portShift = 0);
    // Looked up under the current main window on each call rather than stored, so it follows the
    // window init built for this test.
    telmarin::CatalogueUpdate* entry() const { return m_main->findChild<telmarin::CatalogueUpdate*>(); }
    // Presses "Güncelleme" and waits up to 20 s for opened; null when it does not come or when the
    // Guncelle child is not a TGuncelleFrm.
    TGuncelleFrm* openDownloadWindow();

    MariaDbTestServer m_mariadb;
    std::unique_ptr<testsupport::TempTelmarin> m_t;
    std::unique_ptr<MainFrm> m_main;
    std::unique_ptr<testsupport::HttpTestServer> m_http;
};

void TestCatalogueEntry::initTestCase()
{
    // A missing or incomplete environment fails here, which ends the whole test case before any
    // slot runs.
    m_mariadb = MariaDbTestServer::fromEnvironment();
    if (!m_mariadb.error.isEmpty())
        QFAIL(qPrintable(m_mariadb.error));
}

void TestCatalogueEntry::init()
{
    m_t = std::make_unique<testsupport::TempTelmarin>();
    m_main = std::make_unique<MainFrm>();
    telmarin::wireMainWindow(*m_main, m_t->dm);
    // As the programme: the report menu and the transfers come from its modules.
    app::modules::useNetworkModule(app::modules::telmarinNetworkModule);
    // Chosen before any button is pressed; choosing does not yet load the server module, as the
    // missing-module test checks.
    telmarin::useCatalogueServerModule();
    m_main->resize(1024, 768);
    m_main->show();
    m_http = std::make_unique<testsupport::HttpTestServer>();
    QVERIFY(m_http->start());
    // Nine paths, /pirvek/ plus each code and extension (for example /pirvek/K002.zip), each with
    // the one-byte body "x", so downloads for these three codes find a body.
    for (const char* code : {"K001", "K002", "K003"})
        for (const char* ext : {".rtf", ".jpg", ".zip"})
            m_http->setBody(u"/pirvek/"_s + QLatin1StringView(code) + QLatin1StringView(ext), "x");
}

void TestCatalogueEntry::cleanup()
{
    // The main window goes first, while the data it was wired to in init still exists; the
    // temporary folder goes last.
    m_main.reset();
    platform::setNetworkTransportSource({});
    m_http.reset();
    m_t.reset();
}

void TestCatalogueEntry::writeSettings(int portShift)
{
    const telmarin::RemoteConnection reader = m_mariadb.reader();
    telmarin::CatalogueSettings settings = reader.settings;
    settings.CataloguePort += portShift;
    settings.CatalogueFileRoot = m_http->baseUrl() + u'/';
    settings.save(m_t->dir.path());
    telmarin::writeCataloguePassword(m_t->dir.path(), reader.password);
}

TGuncelleFrm* TestCatalogueEntry::openDownloadWindow()
{
    // The spy exists before the click so an emission made inside BtnGuncelClick itself is still
    // counted.
    QSignalSpy opened(entry(), &telmarin::CatalogueUpdate::opened);
    m_main->BtnGuncelClick();
    if (!opened.wait(20000))
        return nullptr;
    return qobject_cast<TGuncelleFrm*>(m_main->child(windows::Guncelle));
}

void TestCatalogueEntry::bookWindowAndReportMenuOpenAsChildren()
{
    // Two books with the class strings '-5-' and '-10-11-', so a class 5 filter later keeps
    // exactly one.
    m_t->dm.database().execSql(u"INSERT INTO kitaplar (Urun_Kod, urun_Ad, Sinif) VALUES ('K1', 'ÇALIKUŞU', '-5-'), "
                               u"('K2', 'ON BİR', '-10-11-')"_s);
    m_t->dm.TKitaplar.refresh();
    m_main->BtnKitapClick();
    auto* books = qobject_cast<telmarin::TKitapFrm*>(m_main->child(windows::Kitap));
    QVERIFY(books);
    QCOMPARE(books->countLabel()->text(), u"Süzülen Kitap Sayısı: 2 Adet"_s);
    m_main->BtnRaporClick();
    QWidget* reports = m_main->child(windows::Raporlar); // made by the report menu's module
    QVERIFY(reports);
    QCOMPARE(QString::fromLatin1(reports->metaObject()->className()), u"telmarin::TRaporlarFrm"_s);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 2);
    QVERIFY(m_main->mdiArea()->activeSubWindow()->isMaximized());
    // Pressed again, the book window comes back as it was: a filter set in it stays.
    books->classPicker()->setCurrentIndex(4); // "5. Sınıf"
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's choice
    // would; only K1 with '-5-' remains.
    emit books->classPicker()->activated(4);
    QCOMPARE(books->countLabel()->text(), u"Süzülen Kitap Sayısı: 1 Adet"_s);
    m_main->BtnKitapClick();
    QCOMPARE(m_main->child(windows::Kitap), books);
    QCOMPARE(books->countLabel()->text(), u"Süzülen Kitap Sayısı: 1 Adet"_s);
    QVERIFY(MessageBox::shown().isEmpty());
}

// Qt Sql comes with the server's module at the first connection, not with the main window. The tests before
// the first connection find neither.
void TestCatalogueEntry::aMissingServerModuleIsNamedAndTheProgrammeGoesOn()
{
    // These hold only because no earlier slot connected: bookWindowAndReportMenuOpenAsChildren,
    // declared before this one, never presses "Güncelleme".
    QVERIFY(!app::modules::isLoaded(telmarin::catalogueServerModule));
    QVERIFY(!testsupport::mapped("libQt6Sql"));
    writeSettings();
    QTemporaryDir emptyFolder;
    app::modules::setModuleFolder(emptyFolder.path());
    m_main->BtnGuncelClick();
    // Restored right after the click, before any check can fail and return, so later tests find
    // the module in its usual folder.
    app::modules::setModuleFolder({});
    const QString path = QDir(emptyFolder.path()).filePath(u"telmarin_catalogue_server_module.so"_s);
    QCOMPARE(MessageBox::lastText(), u"Katalog sunucusu bağlantısı bölümü açılamadı: programın klasöründeki \""_s +
                                         path + u"\" dosyası bulunamadı.\nLütfen programı yeniden kurunuz."_s);
    // The failed load leaves nothing half-done: no check running, no waiting panel, no download
    // window, and unlike an unreachable server the main window stays open.
    QVERIFY(!entry()->isChecking());
    QVERIFY(!m_main->waitPanel()->isVisible());
    QVERIFY(m_main->isVisible());
    QVERIFY(!m_main->child(windows::Guncelle));
    QVERIFY(!app::modules::isLoaded(telmarin::catalogueServerModule));
}

void TestCatalogueEntry::updateConnectsThenOpensTheDownloadWindow()
{
    writeSettings();
    // Filters that other windows left on the catalogue tables are lifted.
    m_t->dm.TBayi.setFilter(u"Sehir = 'YOK'"_s);
    m_t->dm.TBayi.setFiltered(true);
    QSignalSpy opened(entry(), &telmarin::CatalogueUpdate::opened);
    m_main->BtnGuncelClick();
    // Checked straight after the click with no event loop between, so the panel, the checking
    // state and the lifted filter are all set inside BtnGuncelClick.
    QVERIFY(m_main->waitPanel()->isVisible());
    QVERIFY(entry()->isChecking());
    QVERIFY(!m_t->dm.TBayi.filtered());
    QVERIFY(opened.wait(20000));
    QVERIFY(!m_main->waitPanel()->isVisible());
    QVERIFY(app::modules::isLoaded(telmarin::catalogueServerModule));
    QVERIFY(testsupport::mapped("libQt6Sql"));
    auto* window = qobject_cast<TGuncelleFrm*>(m_main->child(windows::Guncelle));
    QVERIFY(window);
    // The grid fills after the window opens, so it is polled; 5 is the number of books on the
    // server.
    QTRY_COMPARE_WITH_TIMEOUT(window->grid()->rowCount(), 5, 20000);
    QCOMPARE(window->statusLabel()->text(), u"Durum : Sisteminizde şu an kayıtlı kitap sayısı 5 adet"_s);
    // A run fills the local tables; the data module's components show them without a reopen.
    QSignalSpy finished(&window->sync(), &CatalogueSync::finished);
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    QCOMPARE(window->sync().outcome(), CatalogueSync::Outcome::Completed);
    // Three, not the grid's five: the run skips the two books whose codes are invalid.
    QCOMPARE(m_t->dm.TKitaplar.recordCount(), 3);
    QCOMPARE(m_t->dm.TBayi.recordCount(), 3);
    QCOMPARE(m_t->dm.TBrans.recordCount(), 2);
    // A second "Güncelleme" with the window idle connects again and shows the same window.
    QCOMPARE(openDownloadWindow(), window);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
}

void TestCatalogueEntry::updateDuringARunOnlyBringsTheWindowForward()
{
    writeSettings();
    TGuncelleFrm* window = openDownloadWindow();
    QVERIFY(window);
    m_main->BtnKitapClick(); // another child in front
    // Each starts at the value that fails its check, so a handler that never ran fails the test.
    bool checkedAgain = true;
    bool panelShown = true;
    QWidget* inFront = nullptr;
    connect(m_http.get(), &testsupport::HttpTestServer::requested, this, [&] {
        // Acts only on the first file request, while the run is in its book phase; later requests
        // are ignored.
        if (m_http->requests().size() != 1)
            return;
        QCOMPARE(window->sync().state(), CatalogueSync::State::BookPhase);
        m_main->BtnGuncelClick();
        checkedAgain = entry()->isChecking();
        panelShown = m_main->waitPanel()->isVisible();
        QMdiSubWindow* active = m_main->mdiArea()->activeSubWindow();
        inFront = active ? active->widget() : nullptr;
    });
    QSignalSpy finished(&window->sync(), &CatalogueSync::finished);
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    QVERIFY(finished.wait(30000));
    // No new check and no waiting panel: the running window was only brought in front of the book
    // window.
    QVERIFY(!checkedAgain);
    QVERIFY(!panelShown);
    QCOMPARE(inFront, window);
    // The run was not disturbed.
    QCOMPARE(window->sync().outcome(), CatalogueSync::Outcome::Completed);
    QCOMPARE(m_t->dm.TKitaplar.recordCount(), 3);
}

void TestCatalogueEntry::unreachableServerEndsTheProgramme()
{
    writeSettings(1); // nothing listens there
    QSignalSpy opened(entry(), &telmarin::CatalogueUpdate::opened);
    m_main->BtnGuncelClick();
    QTRY_VERIFY_WITH_TIMEOUT(!entry()->isChecking(), 20000);
    QTRY_COMPARE(MessageBox::lastText(), telmarin::CatalogueUnreachableMessage);
    // Hidden main window: an unreachable server ends the programme, unlike the settings and module
    // faults in the other tests.
    QVERIFY(!m_main->isVisible());
    QVERIFY(opened.isEmpty());
    QVERIFY(!m_main->child(windows::Guncelle));
}

void TestCatalogueEntry::passwordFileReadableByOthersIsRefused()
{
    writeSettings();
    QFile::setPermissions(m_t->dir.filePath(telmarin::CataloguePasswordFileName),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    m_main->BtnGuncelClick();
    QVERIFY(!entry()->isChecking());
    QVERIFY(!m_main->waitPanel()->isVisible());
    QVERIFY2(MessageBox::lastText().contains(u"0600"_s), qPrintable(MessageBox::lastText()));
    QVERIFY(!MessageBox::lastText().contains(u"okur-test-parolasi"_s));
    // A settings fault is no connection fault: the programme goes on.
    QVERIFY(m_main->isVisible());
    QVERIFY(!m_main->child(windows::Guncelle));
}

// On a 1024x768 screen the children share the main window with its top bar and left column: what
// they need must fit in the rest, or their right-hand controls are cut off.
void TestCatalogueEntry::everyChildFitsBesideTheButtonColumn()
{
    writeSettings();
    m_main->setGeometry(0, 0, 1024, 768);
    // Lets queued layout events run so the viewport size read next is current.
    QTest::qWait(0);
    const QSize room = m_main->mdiArea()->viewport()->size();
    // The viewport is narrower than 1024 − 80 = 944 pixels.
    QVERIFY(room.width() < 1024 - 80);
    m_main->BtnKitapClick();
    m_main->BtnRaporClick();
    QVERIFY(openDownloadWindow());
    m_main->BAYLERMZ1Click();
    m_main->SnavDkmanlar1Click();
    m_main->letiim1Click();
    m_main->BtnOGRClick();
    // The book window's cover and its close button lie inside it.
    auto* books = qobject_cast<telmarin::TKitapFrm*>(m_main->child(windows::Kitap));
    // Brings the book window to the front again; the 50 ms wait lets its layout settle before
    // positions are read.
    m_main->BtnKitapClick();
    QTest::qWait(50);
    // The cover and the tool button named RzToolButton4 must lie inside the book window and inside
    // the viewport; a failure gives the part's position and the window's width.
    for (QWidget* part : {static_cast<QWidget*>(books->cover()), books->findChild<QWidget*>(u"RzToolButton4"_s)}) {
        const QRect inBooks(part->mapTo(books, QPoint(0, 0)), part->size());
        QVERIFY2(books->rect().contains(inBooks) && m_main->mdiArea()->viewport()->rect().contains(
                                                        QRect(part->mapTo(m_main->mdiArea()->viewport(), QPoint()),
                                                              part->size())),
                 qPrintable(part->objectName() + u" at "_s + QString::number(inBooks.x()) + u","_s +
                            QString::number(inBooks.y()) + u" in "_s + QString::number(books->width())));
    }
    for (const QString& name : {windows::Kitap, windows::Raporlar, windows::Guncelle, windows::Bayi, windows::OpForm,
                                windows::Iletisim, windows::Ogr}) {
        QWidget* child = m_main->child(name);
        QVERIFY2(child, qPrintable(name));
        // The larger of size hint and set minimum in each direction: a hint of 700x500 with a
        // minimum of 800x400 needs 800x500.
        const QSize needed = child->minimumSizeHint().expandedTo(child->minimumSize());
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(name + u": "_s + QString::number(needed.width()) + u'x' + QString::number(needed.height()) +
                            u" > "_s + QString::number(room.width()) + u'x' + QString::number(room.height())));
    }
}

QTEST_MAIN(TestCatalogueEntry)
#include "TestCatalogueEntry.moc"
