/*
 * Builds the catalogue download window and ties it to the CatalogueSync it owns. The run button
 * starts a sync when it is idle and asks for a stop during the book phase. The sync's signals
 * drive the status label, both progress bars, the log, and whether the button and grid are
 * enabled. Separately, loadRemoteBooks watches the future from readRemoteCatalogueAsync and fills
 * the two-column grid with each book's code and title. Closing during a run sets m_closeWhenIdle
 * and requests a stop; finished() then closes the window instead of showing the outcome message.
 */
#include "telmarin/catalogue/ui/TGuncelleFrm.h"

#include "app/common/EditHelpers.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

// Run button caption whenever the sync is outside BookPhase and StopRequested; stateChanged
// switches between this and stopCaption.
const QString idleCaption = u"Kitap Kayıtlarının Yüklenmesi"_s;
const QString stopCaption = u"Durdur"_s;

} // namespace

// Replaces Windows line ends before lone carriage returns. This keeps "a\r\nb" as the single break
// "a\nb". In the other order it would become "a\n\nb".
QString labelText(const QString& status)
{
    QString text = status;
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

// The environment's connection is kept apart from m_sync because loadRemoteBooks reads the remote
// list with it, outside any sync run.
TGuncelleFrm::TGuncelleFrm(CatalogueSyncEnvironment environment, QWidget* parent)
    : QWidget(parent), m_sync(environment), m_connection(environment.connection)
{
    setObjectName(u"GuncelleFrm"_s);
    setWindowTitle(u"İnternetten Kitap Güncelleme"_s);

    auto* heading = new QLabel(u"İnternetten Kitap Güncelleme"_s, this);
    heading->setObjectName(u"RzLabel1"_s);
    QFont big = heading->font();
    // Half again the default size, e.g. 9 pt becomes 13.5 pt.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    heading->setFont(big);
    auto* close = app::makeToolButton(this, u"Image1"_s, QStyle::SP_DialogCloseButton, u"Kapat"_s);
    connect(close, &QToolButton::clicked, this, &QWidget::close);

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(u"wwDBGrid2"_s);
    m_grid->setHorizontalHeaderLabels({u"KOD"_s, u"KİTAP ADI"_s});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // The code column is ten digit widths wide; the title column takes the remaining width through
    // setStretchLastSection.
    const int charWidth = m_grid->fontMetrics().horizontalAdvance(u'0');
    m_grid->setColumnWidth(0, charWidth * 10);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto* choice = new QGroupBox(this);
    choice->setObjectName(u"RG1"_s);
    m_all = new QRadioButton(u"Tüm Kayıtlar"_s, choice);
    m_onlyNew = new QRadioButton(u"Sadece Yeni Yüklenen"_s, choice);
    // New-only is the default, so a first run has refreshExisting false, because runClicked copies
    // m_all's state before each start.
    m_onlyNew->setChecked(true);
    auto* choiceLayout = new QVBoxLayout(choice);
    choiceLayout->addWidget(m_all);
    choiceLayout->addWidget(m_onlyNew);
    // Read for each book, so a change during a run applies to the books that follow.
    connect(m_all, &QRadioButton::toggled, this, [this](bool on) { m_sync.setRefreshExisting(on); });

    // runClicked decides from the sync's state whether a click stops, starts or does nothing.
    m_run = app::makeButton(this, u"SpeedButton2"_s, idleCaption);
    connect(m_run, &QPushButton::clicked, this, &TGuncelleFrm::runClicked);

    m_status = new QLabel(u"Durum:"_s, this);
    m_status->setObjectName(u"Durum"_s);
    m_status->setWordWrap(true);
    // Three lines with room for the accents of capitals (Ü, Ğ, Ş).
    m_status->setMinimumHeight(m_status->fontMetrics().lineSpacing() * 4);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"RzProgressBar1"_s);
    // A range of 0 to 1 at value 0 shows an empty bar until progressChanged supplies the real
    // maximum.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_fileProgress = new QProgressBar(this);
    m_fileProgress->setObjectName(u"fileProgress"_s);
    m_fileProgress->setRange(0, 1);
    m_fileProgress->setValue(0);
    // %p is the bar's percentage placeholder, so it reads e.g. "Dosya: 40%".
    m_fileProgress->setFormat(u"Dosya: %p%"_s);
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(u"Memo1"_s);
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* top = new QHBoxLayout;
    top->addWidget(heading, 1);
    top->addWidget(close);
    auto* side = new QVBoxLayout;
    side->addWidget(choice);
    side->addWidget(m_run);
    side->addWidget(m_status);
    side->addWidget(m_progress);
    side->addWidget(m_fileProgress);
    side->addWidget(m_log, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(side, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    // stateChanged keeps the button caption, the button's enablement and the grid's enablement in
    // step with each state change.
    connect(&m_sync, &CatalogueSync::stateChanged, this, &TGuncelleFrm::stateChanged);
    connect(&m_sync, &CatalogueSync::statusChanged, this,
            [this](const QString& s) { m_status->setText(labelText(s)); });
    connect(&m_sync, &CatalogueSync::logLine, this, [this](const QString& line) { m_log->appendPlainText(line); });
    // The range is set before the value because a progress bar ignores a value outside its current
    // range.
    connect(&m_sync, &CatalogueSync::progressChanged, this, [this](int value, int maximum) {
        m_progress->setRange(0, maximum);
        m_progress->setValue(value);
    });
    connect(&m_sync, &CatalogueSync::fileProgress, this, [this](qint64 received, qint64 total) {
        if (total <= 0) {
            m_fileProgress->setRange(0, 0); // size not declared: busy
            return;
        }
        // Per-mille resolution, e.g. 3,000,000 of 12,000,000 bytes gives 3,000,000 × 1000 /
        // 12,000,000 = 250, shown as 25%. qMin caps a received count past the total at 1000.
        m_fileProgress->setRange(0, 1000);
        m_fileProgress->setValue(int(qMin<qint64>(1000, received * 1000 / total)));
    });
    // Each stored book makes windows on the local book table refresh.
    connect(&m_sync, &CatalogueSync::bookStored, this, [this] { emit catalogueChanged(); });
    connect(&m_sync, &CatalogueSync::finished, this, &TGuncelleFrm::finished);
    // Runs when the list future finishes. A failed read leaves the grid and status as they were
    // and passes the error text on through remoteUnreachable.
    connect(&m_listWatcher, &QFutureWatcherBase::finished, this, [this] {
        const RemoteOutcome<RemoteCatalogue> read = m_listWatcher.result();
        if (!read.ok()) {
            emit remoteUnreachable(read.error);
            return;
        }
        fillGrid(read.value.books);
        const int count = int(read.value.books.rows.size());
        m_status->setText(u"Durum : Sisteminizde şu an kayıtlı kitap sayısı "_s + QString::number(count) + u" adet"_s);
        emit remoteBooksLoaded(count);
    });
}

TGuncelleFrm::~TGuncelleFrm()
{
    // A list read still running is waited for, so the watcher is not torn down with its future
    // pending.
    if (m_listWatcher.isRunning())
        m_listWatcher.waitForFinished();
}

void TGuncelleFrm::loadRemoteBooks()
{
    // A call while a read is pending is ignored, so only one list read is in flight.
    if (m_listWatcher.isRunning())
        return;
    m_listWatcher.setFuture(readRemoteCatalogueAsync(m_connection));
}

void TGuncelleFrm::fillGrid(const RemoteTable& books)
{
    // Positions of the code and title within each row, as bookColumn reports them; both are used
    // for every row.
    const int code = bookColumn(u"Urun_Kod"_s);
    const int title = bookColumn(u"urun_Ad"_s);
    // Resizing to the new count and overwriting every cell makes a reload replace the old list
    // rather than extend it.
    m_grid->setRowCount(int(books.rows.size()));
    for (int r = 0; r < int(books.rows.size()); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(books.rows[size_t(r)][size_t(code)].toString()));
        m_grid->setItem(r, 1, new QTableWidgetItem(books.rows[size_t(r)][size_t(title)].toString()));
    }
    // An empty list leaves no row selected.
    if (m_grid->rowCount() > 0)
        m_grid->selectRow(0);
}

void TGuncelleFrm::runClicked()
{
    // During a book phase the button acts as stop. In StopRequested or any other running state,
    // clicks do nothing.
    if (m_sync.state() == CatalogueSync::State::BookPhase) {
        m_sync.requestStop();
        return;
    }
    if (m_sync.state() != CatalogueSync::State::Idle)
        return;
    // The choice is copied again at start because the toggled connection fires only when the
    // choice changes.
    m_sync.setRefreshExisting(m_all->isChecked());
    m_sync.start();
}

void TGuncelleFrm::stateChanged(CatalogueSync::State state)
{
    using State = CatalogueSync::State;
    // The stop caption stays through StopRequested, while the button is disabled, so it only turns
    // back to the start caption at Idle.
    const bool books = state == State::BookPhase || state == State::StopRequested;
    m_run->setText(books ? stopCaption : idleCaption);
    // The button stops only a book phase; while the tables are read and after a stop request it waits.
    m_run->setEnabled(state == State::Idle || state == State::BookPhase);
    // The grid is locked during BookPhase and the other running states, and usable when idle or
    // winding down.
    m_grid->setEnabled(state == State::Idle || state == State::StopRequested);
    // Back at Idle the file bar is emptied, since it may still show the last file's percentage or
    // the busy animation.
    if (state == State::Idle) {
        m_fileProgress->setRange(0, 1);
        m_fileProgress->setValue(0);
    }
}

void TGuncelleFrm::finished(CatalogueSync::Outcome outcome)
{
    // A close asked for during the run is completed here, and no outcome message is shown.
    if (m_closeWhenIdle) {
        close();
        return;
    }
    // Outcomes other than these two show no message.
    if (outcome == CatalogueSync::Outcome::Completed)
        platform::MessageBox::information(this, labelText(m_sync.completionMessage()));
    else if (outcome == CatalogueSync::Outcome::Failed) {
        // A maximum of zero means the phase bar was left in its busy animation. It is made an
        // empty determinate bar before the warning.
        if (m_progress->maximum() == 0)
            m_progress->setRange(0, 1);
        platform::MessageBox::warning(this, labelText(m_sync.errorText()));
    }
}

void TGuncelleFrm::closeEvent(QCloseEvent* event)
{
    // An idle window closes at once. Otherwise the close is refused now and repeated by
    // finished().
    if (m_sync.state() == CatalogueSync::State::Idle) {
        event->accept();
        return;
    }
    // The started book ends first; the window closes itself when the run has wound down.
    m_closeWhenIdle = true;
    // The repeated close() from finished() is accepted only once the state is Idle.
    m_sync.requestStop();
    event->ignore();
}

} // namespace telmarin
