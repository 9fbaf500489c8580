/*
 * Runs the update check and installation as a modal dialog: GetUpdateEp fetches the version file
 * at AUrl, parses it and, when its version is above EskiVersiyon, starts a timer-driven sequence.
 * Each Timer1 tick acts only once the previous transfer has finished: it starts the next payload
 * download, then the main programme's, then installs that one by moving the running executable to
 * a .BAK copy and the verified download into its place. Transfers come from the environment's
 * transport and report through HttpWork and DownloadTerminated, which share m_downloadState,
 * m_downloadResult and m_currentDownload with the sequence. Every failure ends in stopSequence,
 * which stops the timer and shows the message with the close button; closing the window cancels
 * the running transfer.
 */
#include "app/updater/UpdateFrm.h"

#include "core/Error.h"
#include "core/VersionFile.h"
#include "platform/DocumentOpener.h"
#include "platform/FileOperations.h"
#include "platform/HttpTransport.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// Sentinel values of InenDosya above SequenceLimit: below it InenDosya indexes Dosyalar, at
// AllFilesStarted every payload file has been started, and at MainProgramStarted the main
// programme's download has been started, so the next finished tick installs it.
constexpr int AllFilesStarted = 9991;
constexpr int MainProgramStarted = 9992;
constexpr int SequenceLimit = 9990;

// Line separator of the page once GetPage has normalised it, and of the status text.
const QString Crlf = u"\r\n"_s;

// The executable path with its extension replaced by ".BAK" (appended when it has none).
QString backupPath(const QString& executable)
{
    // For example, /opt/app/prog gives /opt/app/prog.BAK and C:/app/prog.exe gives
    // C:/app/prog.BAK; completeBaseName keeps inner dots, so a.b.exe gives a.b.BAK.
    const QFileInfo info(executable);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.absoluteDir().filePath(base + u".BAK"_s);
}

// Files whose replacement runs code: the suite's programmes and anything already executable.
// They are installed only with a matching SHA-256 (the transfer checks it before the file is
// replaced); the running programme itself comes only as the main programme, through the .BAK swap.
bool runsCode(const QString& target)
{
    static const QStringList programmes{u"dorvika"_s, u"brevana"_s, u"telmarin"_s,
                                        u"dorvika.exe"_s, u"brevana.exe"_s, u"telmarin.exe"_s};
    const QFileInfo info(target);
    if (programmes.contains(info.fileName(), Qt::CaseInsensitive))
        return true;
    // Apart from the listed names, a target that does not exist yet counts as running no code,
    // because isFile is false for it.
    return info.isFile() && info.isExecutable();
}

// Fills each empty member with the real service and keeps every supplied one, so a caller may
// replace only some of them.
UpdateEnvironment completed(UpdateEnvironment env)
{
    if (env.executablePath.isEmpty())
        env.executablePath = QCoreApplication::applicationFilePath();
    if (!env.transport)
        env.transport = platform::networkTransport();
    if (!env.fileOperations)
        env.fileOperations = std::make_shared<platform::LocalFileOperations>();
    if (!env.launch)
        env.launch = [](const QString& program) { return platform::DocumentOpener::startProgram(program); };
    if (!env.terminate)
        env.terminate = [] {
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        };
    return env;
}

} // namespace

// Builds widgets and connections only; nothing is fetched until the dialog is first shown or
// GetUpdateEp is called.
TUpdateFrm::TUpdateFrm(QWidget* parent, UpdateEnvironment environment)
    : QDialog(parent), m_env(completed(std::move(environment)))
{
    setObjectName(u"UpdateFrm"_s);
    setWindowTitle(u"Yeni Sürüm Kontrol"_s);
    // A close box, unlike the old window: it must be possible to leave after any failure.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // LDosya shows the current file during the sequence and, after a stop, the final message,
    // which fitText sizes the window for.
    LDosya = new QLabel(this);
    LDosya->setObjectName(u"LDosya"_s);
    LDosya->setWordWrap(true);
    LDosya->setAutoFillBackground(true);
    QFont bold = LDosya->font();
    bold.setBold(true);
    LDosya->setFont(bold);
    QPalette silver = LDosya->palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    LDosya->setPalette(silver);

    PGenel = new QProgressBar(this);
    PGenel->setObjectName(u"PGenel"_s);
    PGenel->setTextVisible(false);
    PDosya = new QProgressBar(this);
    PDosya->setObjectName(u"PDosya"_s);
    PDosya->setTextVisible(false);
    // The file bar starts at 0 of 1; HttpWork replaces the maximum once a transfer declares its
    // size.
    PDosya->setRange(0, 1);
    auto* bevel = new QFrame(this);
    bevel->setObjectName(u"Bevel1"_s);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);

    LPosition = new QLabel(this);
    LPosition->setObjectName(u"LPosition"_s);
    LPosition->setAlignment(Qt::AlignCenter);
    LPosition->setWordWrap(true);

    Button1 = new QPushButton(u"Yükle"_s, this);
    Button1->setObjectName(u"Button1"_s);
    // Button1 stays hidden; GetUpdateEp calls Button1Click itself.
    Button1->hide();
    btnCancel = new QPushButton(u"Kapat"_s, this);
    btnCancel->setObjectName(u"btnCancel"_s);
    // The close button appears only when stopSequence ends a sequence, and Button1Click hides it
    // again.
    btnCancel->hide();

    // The verdict and the log were never visible in the window; they stay hidden.
    LStatus = new QLabel(u" Güncellemeler Kontrol Ediliyor..."_s, this);
    LStatus->setObjectName(u"LStatus"_s);
    LStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LStatus->hide();
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);
    Memo1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(m_env.timings.timerMs);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LDosya);
    layout->addWidget(PGenel);
    layout->addWidget(PDosya);
    layout->addWidget(bevel);
    layout->addWidget(LPosition);
    layout->addLayout(buttons);
    layout->addWidget(LStatus);
    layout->addWidget(Memo1);
    resize(420, 170);

    connect(Button1, &QPushButton::clicked, this, &TUpdateFrm::Button1Click);
    connect(btnCancel, &QPushButton::clicked, this, &TUpdateFrm::reject);
    connect(Timer1, &QTimer::timeout, this, &TUpdateFrm::Timer1Timer);
    // Quitting the application aborts any transfer still running.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TUpdateFrm::CancelDownload);
}

TUpdateFrm::~TUpdateFrm() = default;

// ---- check -----------------------------------------------------------------------------------

bool TUpdateFrm::GetUpdateEp()
{
    LPosition->setVisible(true);
    PDosya->setVisible(true);
    LStatus->setFixedHeight(114);
    // ProgramRoot is the executable's folder with a trailing slash; startEntry resolves payload
    // targets against it.
    ProgramRoot = QFileInfo(m_env.executablePath).absolutePath() + u'/';

    bool answer = false;
    // GetPage waits in a nested event loop until the page has ended; its outcome is then read from
    // m_downloadState.
    const QString page = GetPage(AUrl);
    if (m_downloadState != dsFinished) {
        setStatus(u" Web sitesine bağlanılamıyor!\r\n\r\n Lütfen Internet bağlantınızı kontrol ediniz."_s);
    } else {
        // Parsed in memory: nothing is written to the program folder.
        ReadVersionFile(page);
        // YeniVersiyon stays 0 when the parse yields no version, which is reported as a broken
        // version file, not as up to date.
        if (YeniVersiyon == 0) {
            setStatus(u" Güncelleme değerleri bulunamıyor!\r\n\r\n Lütfen programın sürüm kontrol dosyasını "
                      u"kontrol edin.\r\n\r\n ("_s +
                      AUrl + u")"_s);
        } else if (EskiVersiyon < YeniVersiyon) {
            answer = true;
            Button1->hide();
            // Starts the sequence at once; the first Timer1 tick still finds dsFinished from the
            // page fetch and begins the first file.
            Button1Click();
            QString text = u" Programın yeni bir sürümü mevcut."_s + Crlf +
                           u" Bilgisayarınıza indirmek için lütfen \"Yükle\" butonuna tıklayın."_s + Crlf +
                           Crlf;
            for (const QString& entry : std::as_const(Dosyalar))
                text += entry + Crlf;
            setStatus(text);
        } else {
            setStatus(u" Program Zaten Güncel"_s);
        }
    }
    // Clears the file bar that GetPage left at 1 of 1.
    PDosya->setValue(0);
    return answer;
}

QString TUpdateFrm::GetPage(const QString& url)
{
    // A page fetch counts as one step: the bar is at 1 of 1 as soon as the request is out, until
    // HttpWork rescales it to the declared size.
    setMaximum(1);
    setIntProgress(0);
    Execute();
    startTransfer(url, {}, {}, m_env.timings.pageTimeoutMs);
    setIntProgress(1);
    if (m_downloadState == dsBusy) {
        // The window and the rest of the programme keep running while the page arrives.
        QEventLoop wait;
        connect(this, &TUpdateFrm::transferEnded, &wait, &QEventLoop::quit);
        // exec is entered only while the state is still dsBusy, because a transferEnded already
        // emitted would never reach this loop.
        if (m_downloadState == dsBusy)
            wait.exec();
    }
    // Every outcome other than dsFinished, a cancel included, yields an empty page.
    if (m_downloadState != dsFinished)
        return {};
    QString text = core::decodeText(m_downloadResult);
    static const QRegularExpression lineEnd(u"\r\n|\r|\n"_s);
    // For example, "a\nb\rc" becomes "a\r\nb\r\nc", so the parser and the status text see a single
    // kind of separator.
    text.replace(lineEnd, Crlf);
    return text;
}

void TUpdateFrm::ReadVersionFile(const QString& text)
{
    const core::VersionFile file = core::VersionFile::parse(text);
    YeniVersiyon = file.versiyon;
    Aciklama = file.aciklama;
    SiteRoot = file.siteRoot;
    Func = file.func;
    AnaProgramUrl = file.anaProgram;
    Dosyalar = file.dosyalar;
    // One step per payload entry plus one: three entries give a range of 0 to 4, and Timer1Timer
    // sets the value to the number of entries started.
    PGenel->setRange(0, int(Dosyalar.size()) + 1);
    PGenel->setValue(0);
}

// ---- progress properties -----------------------------------------------------------------------

void TUpdateFrm::Execute()
{
    PDosya->setValue(0);
    // FMaximum and the bar's maximum are kept equal, because setIntProgress checks values against
    // FMaximum.
    FMaximum = 1;
    PDosya->setMaximum(1);
}

void TUpdateFrm::StepIt()
{
    // A step past the maximum is dropped by setIntProgress.
    setIntProgress(PDosya->value() + 1);
}

void TUpdateFrm::setStatus(const QString& text)
{
    LStatus->setText(text);
}

int TUpdateFrm::IntProgress() const
{
    return PDosya->value();
}

void TUpdateFrm::setIntProgress(int value)
{
    // A value above the maximum is ignored, and a maximum of zero or less would break the
    // division, so both leave the bar and the label unchanged.
    if (FMaximum <= 0 || value > FMaximum)
        return;
    // Halves to the even neighbour, as the old rounding did.
    const int percent = int(std::nearbyint(100.0 * value / FMaximum));
    LPosition->setText(u"%1 %"_s.arg(percent, 2, 10, QLatin1Char('0')));
    PDosya->setValue(value);
}

void TUpdateFrm::setMaximum(int value)
{
    FMaximum = value;
    PDosya->setMaximum(value);
}

void TUpdateFrm::setProgress(const QString& text)
{
    LPosition->setText(text == u"Disconnected."_s ? QString() : text);
}

// ---- transfers ---------------------------------------------------------------------------------

void TUpdateFrm::startTransfer(const QString& url, const QString& fileName, const QString& sha256,
                               int timeoutMs)
{
    // Any previous transfer object is destroyed before the new one is made, so only the current
    // transfer can report progress or its end.
    m_currentDownload.reset();
    platform::HttpRequest request;
    request.url = QUrl(url);
    request.targetFile = fileName;
    request.expectedSha256 = sha256.toLatin1();
    request.timeoutMs = timeoutMs;
    m_currentDownload = m_env.transport->get(request);
    connect(m_currentDownload.get(), &platform::HttpTransfer::progress, this, &TUpdateFrm::HttpWork);
    connect(m_currentDownload.get(), &platform::HttpTransfer::ended, this, &TUpdateFrm::DownloadTerminated);
    // The signals are connected before the state turns busy, so an end reported later sets the
    // state from the outcome.
    m_downloadState = dsBusy;
    SyncStatus(u"Idle"_s);
}

void TUpdateFrm::StartFileDownload(const QString& url, const QString& fileName, const QString& sha256)
{
    Execute();
    startTransfer(url, fileName, sha256, m_env.timings.fileTimeoutMs);
}

QString TUpdateFrm::transferStatusText(qint64 received, qint64 total)
{
    const QLocale turkish(QLocale::Turkish);
    return u"Yükleniyor: %1 >> %2 Kb"_s.arg(turkish.toString(std::max<qint64>(total, 0) / 1024.0, 'f', 2),
                                            turkish.toString(received / 1024.0, 'f', 2));
}

void TUpdateFrm::HttpWork(qint64 received, qint64 total)
{
    const QString text = transferStatusText(received, total);
    // The maximum comes from the declared size only while the bar is still at 0 or 1, that is, on
    // a transfer's first reports; total 2048 with 512 received gives 512 of 2048, shown as "25 %".
    // Sizes above INT_MAX are clamped to fit the bar.
    if (PDosya->value() <= 1 && total > 0)
        setMaximum(int(std::min<qint64>(total, INT_MAX)));
    // Without a declared length the bar keeps its maximum of 1: the received bytes fill it.
    setIntProgress(int(std::min<qint64>(received, FMaximum)));
    SyncStatus(text);
}

void TUpdateFrm::SyncStatus(const QString& text)
{
    if (isVisible())
        setProgress(text);
}

void TUpdateFrm::DownloadTerminated()
{
    // Taking the transfer out of m_currentDownload makes any second call a no-op, so both the
    // ended signal and CancelDownload may call this for the same transfer.
    platform::HttpTransfer* transfer = m_currentDownload.release();
    if (!transfer)
        return;
    transfer->deleteLater(); // its `ended` is still being delivered
    m_downloadResult.clear();
    QString error;
    switch (transfer->outcome()) {
    // A transfer reported while still running leaves the state busy, so Timer1Timer keeps waiting.
    case platform::HttpTransfer::Outcome::Running:
        m_downloadState = dsBusy;
        addLog(u"busy"_s);
        break;
    case platform::HttpTransfer::Outcome::Finished:
        m_downloadState = dsFinished;
        m_downloadResult = transfer->body();
        if (m_currentIsMainProgram)
            m_mainProgramVerified = true; // committed only after its hash matched
        break;
    // A network error counts as a cancel and is only logged; any other failure also raises a
    // message box.
    case platform::HttpTransfer::Outcome::NetworkError:
        m_downloadState = dsCanceled;
        error = transfer->errorText();
        addLog(error);
        addLog(u"Cancel"_s);
        break;
    case platform::HttpTransfer::Outcome::Failed:
        m_downloadState = dsFailed;
        error = transfer->errorText();
        addLog(error);
        platform::MessageBox::critical(this, error);
        break;
    }
    // Cleared whatever the outcome, so only the transfer that startEntry marked as the main
    // programme can set the verified flag.
    m_currentIsMainProgram = false;
    SyncStatus(u"Disconnected."_s);
    // Wakes a waiting GetPage before any stop is shown, whatever the outcome.
    emit transferEnded();
    // Only a running sequence reports a broken download; closeEvent and reject clear
    // m_sequenceRunning before cancelling, so their cancels end without a message.
    if (m_downloadState != dsFinished && m_sequenceRunning)
        stopSequence(u"İndirme yarıda kaldı, güncelleme yapılmadı.\n"_s + error);
}

void TUpdateFrm::CancelDownload()
{
    if (!m_currentDownload)
        return;
    m_currentDownload->abort(); // ends the transfer at once
    DownloadTerminated();       // in case the transport ended it without a signal
    // Forced to cancelled after DownloadTerminated has set its own state, and transferEnded is
    // emitted again for any GetPage loop still waiting.
    m_downloadState = dsCanceled;
    emit transferEnded();
}

// ---- sequence ----------------------------------------------------------------------------------

void TUpdateFrm::Button1Click()
{
    // Restarts from the first entry and forgets the previous run's main-programme path and
    // verification, so InstallNewVersion cannot pick up an earlier run's file.
    InenDosya = 0;
    m_sequenceRunning = true;
    m_mainProgramVerified = false;
    m_newProgramPath.clear();
    btnCancel->hide();
    // Each tick waits for the previous transfer to finish, so files download one at a time.
    Timer1->start();
}

void TUpdateFrm::Timer1Timer()
{
    // Ticks while a transfer is busy, or after a failure or cancel, return without doing anything.
    if (m_downloadState != dsFinished || !m_sequenceRunning)
        return;
    // With two entries: one tick starts entry 0 and sets InenDosya to 1; once that download
    // finishes, the next tick starts entry 1 and jumps to AllFilesStarted; the next finished tick
    // schedules the main programme, which sets MainProgramStarted, and the tick after its download
    // installs it.
    if (InenDosya < SequenceLimit) {
        if (InenDosya < Dosyalar.size()) {
            const QString entry = Dosyalar.at(InenDosya);
            LDosya->setText(core::ExtractField(entry, u';', 2));
            startEntry(entry, false);
            // A refused entry ends the sequence through failSequence, and InenDosya stays on that
            // entry.
            if (!m_sequenceRunning)
                return;
            ++InenDosya;
            PGenel->setValue(InenDosya);
            if (InenDosya >= Dosyalar.size())
                InenDosya = AllFilesStarted;
            return;
        }
        InenDosya = AllFilesStarted; // an empty list goes straight to the main programme
    }
    if (InenDosya == AllFilesStarted) {
        if (AnaProgramUrl.trimmed().isEmpty()) {
            // Nothing to install: the payload is in place, the window has done its work.
            InenDosya = MainProgramStarted;
            Timer1->stop();
            m_sequenceRunning = false;
            accept();
            return;
        }
        Timer1->stop();
        // The timer stays stopped during the pause; startMainProgram restarts it once the main
        // programme's download has started.
        QTimer::singleShot(m_env.timings.mainProgramPauseMs, this, &TUpdateFrm::startMainProgram);
        return;
    }
    // Reached only at MainProgramStarted, with that download finished.
    Timer1->stop();
    InstallNewVersion();
}

void TUpdateFrm::startMainProgram()
{
    // The sequence may have been stopped, or the window closed, during the pause.
    if (!m_sequenceRunning)
        return;
    LDosya->setText(u"Programın son hali indirilirken lütfen bekleyiniz."_s);
    startEntry(AnaProgramUrl, true);
    if (!m_sequenceRunning)
        return;
    InenDosya = MainProgramStarted;
    Timer1->start();
}

void TUpdateFrm::startEntry(const QString& entry, bool mainProgram)
{
    try {
        // A core::Error from parsing the entry, from resolving its target under ProgramRoot or
        // from the checks below ends the sequence through failSequence.
        const core::PayloadEntry parts = core::PayloadEntry::parse(entry);
        QString target = core::confinedTargetPath(ProgramRoot, parts.local);
        const QUrl url(SiteRoot + parts.remote);
        // The executable path is cleaned and made absolute before it is compared with the target.
        const bool isRunningProgramme =
            target == QDir::cleanPath(QFileInfo(m_env.executablePath).absoluteFilePath());
        if (!mainProgram && isRunningProgramme)
            throw core::Error(u"Güncelleme dosyası çalışan programın yerine yazılamaz: "_s + parts.local +
                              u". Programın yeni sürümü yalnız ana program olarak kurulur."_s);
        // A payload entry without a hash is accepted only when runsCode finds that its target runs
        // no code.
        if (!mainProgram && parts.sha256.isEmpty() && runsCode(target))
            throw core::Error(u"Güncelleme dosyası doğrulanamıyor: "_s + parts.local +
                              u" çalıştırılabilir bir dosya, sürüm dosyasında SHA-256 değeri yok."_s);
        if (mainProgram) {
            if (parts.sha256.isEmpty())
                throw core::Error(
                    u"Programın yeni sürümü doğrulanamıyor: sürüm dosyasında SHA-256 değeri yok."_s);
            // Never written over the running file itself: it is swapped in by the installation.
            if (isRunningProgramme)
                target += u".new"_s;
            m_newProgramPath = target;
            // Stays false until DownloadTerminated sees this very transfer finish.
            m_mainProgramVerified = false;
        }
        StartFileDownload(url.toString(), target, parts.sha256);
        // Set after the transfer has started; DownloadTerminated reads it when the transfer ends.
        m_currentIsMainProgram = mainProgram;
    } catch (const core::Error& e) {
        failSequence(e.message());
    }
}

void TUpdateFrm::InstallNewVersion()
{
    platform::FileOperations& files = *m_env.fileOperations;
    // All three must hold: a path recorded by startEntry, a file present at that path, and a
    // finished transfer for it.
    if (m_newProgramPath.isEmpty() || !files.exists(m_newProgramPath) || !m_mainProgramVerified) {
        stopSequence(u"Programın yeni sürümü bulunamadı, kurulum yapılmadı."_s);
        return;
    }
    const QString executable = QFileInfo(m_env.executablePath).absoluteFilePath();
    const QString backup = backupPath(executable);
    const QString shown = QDir::toNativeSeparators(executable);

    // Made executable before anything is moved, so a failure here leaves the old programme
    // untouched.
    if (!files.makeExecutable(m_newProgramPath)) {
        failSequence(u"Yeni sürüm çalıştırılabilir yapılamadı: "_s +
                     QDir::toNativeSeparators(m_newProgramPath));
        return;
    }
    if (files.exists(backup))
        files.remove(backup); // left over from an earlier installation
    pause(m_env.timings.installPauseMs);
    // The running file is moved aside rather than written over; if the move fails, nothing has
    // changed yet.
    if (!files.rename(executable, backup)) {
        failSequence(u"Yeni sürüm kurulamadı: "_s + shown + u" yedeklenemedi. Program değiştirilmedi."_s);
        return;
    }
    pause(m_env.timings.installPauseMs);
    // When the new file cannot take its place, the backup is moved back; the message says whether
    // that worked and names the backup when it did not.
    if (!files.rename(m_newProgramPath, executable)) {
        const bool restored = files.rename(backup, executable);
        pause(m_env.timings.installPauseMs);
        failSequence(restored ? QString(u"Yeni sürüm kurulamadı: "_s + shown +
                                        u" yerine taşınamadı. Eski program geri yüklendi."_s)
                              : QString(u"Yeni sürüm kurulamadı ve eski program geri yüklenemedi. Yedek: "_s +
                                        QDir::toNativeSeparators(backup)));
        return;
    }
    pause(m_env.timings.installPauseMs);
    files.remove(backup); // only now: the new programme is in place
    pause(m_env.timings.installPauseMs);
    // When the launch fails, the new programme stays installed and this one keeps running, with
    // the close button shown.
    if (!m_env.launch(executable)) {
        failSequence(u"Yeni sürüm kuruldu, ancak başlatılamadı: "_s + shown);
        return;
    }
    // The flag is cleared before accept so that no later signal stops a sequence that has already
    // ended; terminate then ends the programme.
    m_sequenceRunning = false;
    m_installed = true;
    accept();
    m_env.terminate();
}

void TUpdateFrm::stopSequence(const QString& text)
{
    m_sequenceRunning = false;
    Timer1->stop();
    LDosya->setText(text);
    btnCancel->show();
    fitText();
}

void TUpdateFrm::fitText()
{
    // An address or a path has no blank to wrap at: the text widens to it, up to the screen,
    // and the window grows to every line of the wrapped text.
    const QFontMetrics metrics(LDosya->font());
    int widest = 0;
    static const QRegularExpression blanks(u"\\s+"_s);
    for (const QString& word : LDosya->text().split(blanks, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    const QScreen* shownOn = screen();
    // On a 1920-pixel-wide screen the label may reach 1840 pixels; without a screen the limit is
    // 944.
    const int limit = (shownOn ? shownOn->availableGeometry().width() : 1024) - 80;
    // The label's minimum width is the widest single word plus both margins and a few extra
    // pixels.
    LDosya->setMinimumWidth(std::min(widest + 2 * LDosya->margin() + 4, limit));
    QLayout* lines = layout();
    lines->activate();
    // The window only grows: width and height never drop below their current values.
    const int w = std::max(width(), minimumSizeHint().width());
    // A word-wrapped label gives the layout a height-for-width, so every wrapped line gets room at
    // width w.
    const int h = lines->hasHeightForWidth() ? lines->totalHeightForWidth(w) : sizeHint().height();
    resize(w, std::max(h, height()));
}

void TUpdateFrm::failSequence(const QString& text)
{
    // The failed state makes every later Timer1 tick return at once.
    m_downloadState = dsFailed;
    addLog(text);
    platform::MessageBox::critical(this, text);
    stopSequence(text);
}

void TUpdateFrm::addLog(const QString& line)
{
    Memo1->appendPlainText(line);
}

QString TUpdateFrm::log() const
{
    return Memo1->toPlainText();
}

void TUpdateFrm::pause(int ms)
{
    // Blocks the GUI thread for the given time; zero or less returns at once.
    if (ms > 0)
        QThread::msleep(ms);
}

// ---- window ------------------------------------------------------------------------------------

void TUpdateFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show that the programme makes itself triggers the check; a spontaneous show
    // sent by the window system does not.
    if (event->spontaneous() || m_shownOnce)
        return;
    m_shownOnce = true;
    // Checked again when shown, once the window is on screen; the sequence restarts from the
    // fresh list, so none of it may begin before, and a failed check page is no broken download.
    m_sequenceRunning = false;
    Timer1->stop();
    // Deferred by one turn of the event loop, so the window is on screen before the check waits
    // for the page.
    QTimer::singleShot(0, this, &TUpdateFrm::recheckOnShow);
}

void TUpdateFrm::recheckOnShow()
{
    // When no update starts (no connection, a broken version file or an up-to-date programme), the
    // status text becomes the final message, with CRLF turned into newlines.
    if (!GetUpdateEp())
        stopSequence(QString(LStatus->text()).replace(Crlf, u"\n"_s).trimmed());
}

void TUpdateFrm::closeEvent(QCloseEvent* event)
{
    // The flag is cleared before the cancel, so DownloadTerminated does not report the cancelled
    // transfer as a broken download.
    m_sequenceRunning = false;
    Timer1->stop();
    CancelDownload();
    QDialog::closeEvent(event);
}

void TUpdateFrm::reject()
{
    // Same order as in closeEvent, for the same reason.
    m_sequenceRunning = false;
    Timer1->stop();
    CancelDownload();
    QDialog::reject();
}

} // namespace app
