#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace platform {
class FileOperations;
class HttpTransfer;
class HttpTransport;
} // namespace platform

namespace app {

enum TDownloadState
{
    dsNone,
    dsBusy,
    dsFinished,
    dsFailed,
    dsCanceled
};

/// Times of the update window; tests shorten them.
struct UpdateTimings
{
    int timerMs = 500;             ///< one step of the download sequence
    int mainProgramPauseMs = 1000; ///< before the new main programme is fetched
    int installPauseMs = 100;      ///< after each file operation of the installation
    int pageTimeoutMs = 20000;     ///< version file: no data for this long ends the fetch
    int fileTimeoutMs = 60000;     ///< payload files: the same
};

/// What the update window reaches outside itself. Empty members take the real services.
struct UpdateEnvironment
{
    QString executablePath; ///< the running programme; default: this process
    std::shared_ptr<platform::HttpTransport> transport;
    std::shared_ptr<platform::FileOperations> fileOperations;
    std::function<bool(const QString&)> launch; ///< starts the new programme (no shell)
    std::function<void()> terminate;            ///< ends this programme after a successful install
    UpdateTimings timings;
};

/// The update window: checks the version file, then downloads the payload one file at a time,
/// and replaces the running programme through a ".BAK" copy. The window stays responsive during
/// every transfer and can always be closed; closing it stops the running transfer.
class TUpdateFrm final : public QDialog
{
    Q_OBJECT
public:
    explicit TUpdateFrm(QWidget* parent = nullptr, UpdateEnvironment environment = {});
    ~TUpdateFrm() override;

    // Set by the caller.
    QString ACurrentVersion;
    int EskiVersiyon = 0;
    QString AUrl;

    // Filled by the check.
    int YeniVersiyon = 0;
    QString SiteRoot;
    QString ProgramRoot;
    QString Aciklama;
    QString AnaProgramUrl;
    QStringList Dosyalar;
    int InenDosya = 0;

    /// Fetches and parses the version file; true when a newer version is on offer, in which case
    /// the download sequence has started.
    bool GetUpdateEp();

    /// Resets the file progress bar (position 0, maximum 1); run before every transfer.
    void Execute();
    /// Moves the file progress on by one.
    void StepIt();
    /// The verdict of the check (kept in the hidden status field).
    void setStatus(const QString& text);
    /// Position of the file progress bar.
    int IntProgress() const;
    /// Shows value/maximum as "NN %" and moves the bar; ignored above the maximum.
    void setIntProgress(int value);
    void setMaximum(int value);
    /// Transfer status under the bars; "Disconnected." blanks it.
    void setProgress(const QString& text);

    /// The status of a running transfer: declared size, then received size, in kilobytes with
    /// Turkish separators ("Yükleniyor: 1.024,00 >> 12,50 Kb"); an undeclared size shows as 0.
    static QString transferStatusText(qint64 received, qint64 total);

    /// "Yükle": starts the download sequence from its first entry.
    void Button1Click();
    /// One step of the download sequence.
    void Timer1Timer();

    /// Closes the window; a running transfer is stopped and its file discarded.
    void reject() override;

    /// True once a new programme has been put in place and started; this one is ending.
    bool hasInstalled() const { return m_installed; }
    TDownloadState downloadState() const { return m_downloadState; }
    const QByteArray& downloadResult() const { return m_downloadResult; }
    /// The hidden log of transfer ends and errors.
    QString log() const;

signals:
    /// A transfer has ended or was cancelled.
    void transferEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString GetPage(const QString& url);
    void ReadVersionFile(const QString& text);
    void DownloadTerminated();
    void CancelDownload();
    void HttpWork(qint64 received, qint64 total);
    void SyncStatus(const QString& text);
    void startTransfer(const QString& url, const QString& fileName, const QString& sha256, int timeoutMs);
    void recheckOnShow();
    void StartFileDownload(const QString& url, const QString& fileName, const QString& sha256);
    void startEntry(const QString& entry, bool mainProgram);
    void startMainProgram();
    void InstallNewVersion();
    void stopSequence(const QString& text);
    void fitText();
    void failSequence(const QString& text);
    void addLog(const QString& line);
    void pause(int ms);

    UpdateEnvironment m_env;
    QString Func;
    int FMaximum = 1;
    bool m_sequenceRunning = false;
    bool m_currentIsMainProgram = false;
    bool m_shownOnce = false;
    bool m_mainProgramVerified = false;
    bool m_installed = false;
    QString m_newProgramPath;

    std::unique_ptr<platform::HttpTransfer> m_currentDownload;
    TDownloadState m_downloadState = dsNone;
    QByteArray m_downloadResult;

    QLabel* LDosya;
    QProgressBar* PGenel;
    QProgressBar* PDosya;
    QLabel* LPosition;
    QPushButton* Button1;
    QPushButton* btnCancel;
    QLabel* LStatus;
    QPlainTextEdit* Memo1;
    QTimer* Timer1;
};

} // namespace app
