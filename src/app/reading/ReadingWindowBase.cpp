/*
 * Provides the base dialog for the camera reading windows, driven by three states: CameraOff,
 * CameraOn and Reading. setState() is the one place where the buttons' checked state, captions and
 * icons follow the state, and it also calls readingStateShown(). While the camera is on, the 100
 * ms timer draws the latest frame as a live preview. While reading, the one-second timer scores
 * the latest frame, sets the lamp, and passes accepted reads to sheetAccepted(). The derived
 * window supplies the layout and the hooks, and uses the helpers here for the tuning grid, the
 * result grid, deletions and manual entry. Closing goes through done(), which turns the camera off
 * once.
 */
#include "app/reading/ReadingWindowBase.h"

#include "app/common/EditHelpers.h"
#include "app/manual/ManualEntryBase.h"
#include "app/reading/ReadingWidgets.h"
#include "app/reading/SourceDialog.h"
#include "core/Error.h"
#include "data/Field.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/ui/TableModel.h"
#include "omr/FrameSources.h"
#include "omr/SheetReader.h"
#include "platform/MessageBox.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace app {
namespace {

QSpinBox* spinner(const QString& name, int low, int high, int value, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

} // namespace

ReadingWindowBase::ReadingWindowBase(db::Table& settings, const omr::FramePipelineParameters& parameters,
                                     const omr::SheetLayout& layout, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_parameters(parameters), m_layout(layout),
      m_lastRead(std::make_unique<omr::SheetRead>())
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Timer1 reads sheets once a second; Timer2 refreshes the live preview every 100 ms. Neither
    // starts here.
    m_timer1.setInterval(1000);
    m_timer2.setInterval(100);
    connect(&m_timer1, &QTimer::timeout, this, &ReadingWindowBase::Timer1Timer);
    connect(&m_timer2, &QTimer::timeout, this, &ReadingWindowBase::Timer2Timer);

    QStyle* st = style();
    m_basla = new QToolButton(this);
    m_basla->setObjectName(u"Basla"_s);
    m_basla->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_basla->setCheckable(true);
    connect(m_basla, &QToolButton::clicked, this, &ReadingWindowBase::BaslaClick);
    m_camOn = makeButton(this, u"CamOn"_s, QString());
    m_camOn->setToolTip(u"Kameranızın Çalışması veya Durdurulması işlemleri İçin Tıklayınız."_s);
    connect(m_camOn, &QPushButton::clicked, this, &ReadingWindowBase::CamOnClick);
    m_sourceButton = makeButton(this, u"RzBitBtn2"_s, QString());
    m_sourceButton->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_sourceButton->setToolTip(u"Kameranızın Renk Parlaklık vb Ayarları için Tıklayınız"_s);
    connect(m_sourceButton, &QPushButton::clicked, this, &ReadingWindowBase::RzBitBtn2Click);
    m_led = new Led(this);
    m_led->setObjectName(u"Led"_s);
    m_live = new ImageView(QSize(337, 242), this);
    m_live->setObjectName(u"ImageEn2"_s);
    m_sheet = new ImageView(QSize(269, 214), this);
    m_sheet->setObjectName(u"ImageEn3"_s);
    // Contrast starts from the given parameters. MinOkuma and CiftFark start at 10 and 3, and
    // FormShow() later sets them from the settings row.
    m_contrast = spinner(u"Contrast"_s, -100, 100, static_cast<int>(parameters.Contrast), this);
    m_dKaydir = spinner(u"DKaydir"_s, -10, 10, 0, this);
    m_yKaydir = spinner(u"YKaydir"_s, -10, 10, 0, this);
    m_minOkuma = spinner(u"MinOkuma"_s, 0, 100, 10, this);
    m_ciftFark = spinner(u"CiftFark"_s, 0, 100, 3, this);
    m_basla->setIcon(st->standardIcon(QStyle::SP_MediaPlay));
    // fitLongestCaption() leaves the last caption on each button; the setState() call below puts
    // the correct caption back.
    fitLongestCaption(m_basla, {u"Başla"_s, u"Durdur"_s});
    m_camOn->setIcon(st->standardIcon(QStyle::SP_ComputerIcon));
    fitLongestCaption(m_camOn, {u"Kamera Aç"_s, u"Kamera Kapat"_s});
    // Setting the state here makes the buttons show CameraOff from the start.
    setState(ReadingState::CameraOff);
}

ReadingWindowBase::~ReadingWindowBase()
{
    // Both timers stop before the frame source is stopped, so no tick reaches a stopped source
    // during destruction.
    m_timer1.stop();
    m_timer2.stop();
    if (m_source)
        m_source->stop();
}

QGridLayout* ReadingWindowBase::tuningLayout()
{
    auto* tuning = new QGridLayout;
    int t = 0;
    // The five tuning boxes take rows 0 to 4 in this order, with each caption in column 0 and its
    // box in column 1.
    for (auto [caption, box] :
         {std::pair{u"KONTRAST DEĞERİ:"_s, m_contrast}, std::pair{u"Yatay Okuma Alanı"_s, m_dKaydir},
          std::pair{u"Dikey Okuma Alanı"_s, m_yKaydir}, std::pair{u"Minimum Okuma Değeri "_s, m_minOkuma},
          std::pair{u"Çift İşaret Fark Değeri "_s, m_ciftFark}}) {
        tuning->addWidget(new QLabel(caption, this), t, 0);
        tuning->addWidget(box, t++, 1);
    }
    return tuning;
}

void ReadingWindowBase::addButtons(QBoxLayout* layout, std::initializer_list<ActionButton> buttons)
{
    for (const ActionButton& b : buttons) {
        QPushButton* button = makeButton(this, b.objectName, b.caption);
        // Each button's click goes to the member function given with it, called on this window.
        connect(button, &QPushButton::clicked, this, b.onClick);
        layout->addWidget(button);
    }
}

QTableView* ReadingWindowBase::makeResultGrid(db::Table& results, const QString& objectName,
                                              const QStringList& fields, const QStringList& captions,
                                              std::initializer_list<int> widths)
{
    auto* grid = new QTableView(this);
    grid->setObjectName(objectName);
    // The model shows only the listed fields of the shared table; the grid is read-only and
    // selects one whole row at a time.
    auto* model = new db::ui::TableModel(&results, fields, grid);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->hide();
    auto* sync = new db::ui::CursorSync(grid, model, grid);
    connect(sync, &db::ui::CursorSync::error, this, &ReadingWindowBase::showError);
    // The captions live in the header's own model, so the shared table's field names stay as they are.
    auto* heads = new QStandardItemModel(0, int(captions.size()), grid);
    heads->setHorizontalHeaderLabels(captions);
    grid->horizontalHeader()->setModel(heads);
    int column = 0;
    int total = 0;
    // The widths apply to the first columns in order; for example, 60, 120 and 80 give a total of
    // 260, and the last section then stretches to fill the rest.
    for (int width : widths) {
        grid->setColumnWidth(column++, width);
        total += width;
    }
    grid->horizontalHeader()->setStretchLastSection(true);
    // Every column in sight without scrolling sideways, with room for the vertical scroll bar.
    grid->setMinimumWidth(total + 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid));
    return grid;
}

bool ReadingWindowBase::locateReadStudent(db::Table& students, const omr::SheetRead& read)
{
    // An unreadable number and the text "0" both count as no student. A text that is not a number
    // converts to 0 in toLongLong() before the lookup.
    return read.numberReadable && read.OkunanOgrNo != u"0"_s &&
           students.locate(u"OgrNo"_s, {QVariant(read.OkunanOgrNo.toLongLong())});
}

void ReadingWindowBase::deleteCurrentResult(db::Table& results, const QString& nameField,
                                            const QString& surnameField)
{
    // Reading stops first, so no tick runs while the question is open or the row is being removed.
    stopReading();
    if (!results.isOpen() || results.isEmpty())
        return;
    const QString question = results.field(nameField).asString() + u' ' + results.field(surnameField).asString() +
                             u" Adlı Öğrencinin Sınav Kaydı Silinecek Eminmisiniz ?"_s;
    if (platform::MessageBox::question(this, question) != platform::MessageBox::Answer::Yes)
        return;
    // Removes the results table's current row, the one named in the question.
    platform::guarded(this, [&results] { results.remove(); });
}

void ReadingWindowBase::deleteAllResults(const QString& examCode, db::Query& query, const QString& statement,
                                         const QVariantMap& params, db::Table& results)
{
    stopReading();
    if (platform::MessageBox::question(this, examCode + u"Nolu Sınavda TÜM Öğrenciler Silinecek Eminmisiniz ?"_s) !=
        platform::MessageBox::Answer::Yes)
        return;
    platform::guarded(this, [&] {
        // The query is closed before its statement and parameters are replaced; the refresh
        // afterwards brings the results table up to date with the deletion.
        query.close();
        query.setSql(statement);
        query.clearParams();
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        query.execSql();
        results.refresh();
    });
}

void ReadingWindowBase::runManualEntry(bool change,
                                        const std::function<std::unique_ptr<ManualEntryBase>()>& create)
{
    // Reading stops and the last sheet picture is cleared before the entry window opens; a null
    // window from create() means nothing is shown.
    stopReading();
    m_sheet->clear();
    if (std::unique_ptr<ManualEntryBase> window = create())
        window->run(change);
}

void ReadingWindowBase::setState(ReadingState state)
{
    m_state = state;
    QStyle* st = style();
    const bool reading = state == ReadingState::Reading;
    // The checked state is set explicitly, so the toggle never keeps a click that the state did
    // not follow.
    m_basla->setChecked(reading);
    m_basla->setText(reading ? u"Durdur"_s : u"Başla"_s);
    m_basla->setIcon(st->standardIcon(reading ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    const bool cameraOn = state != ReadingState::CameraOff;
    m_camOn->setIcon(st->standardIcon(cameraOn ? QStyle::SP_DialogNoButton : QStyle::SP_ComputerIcon));
    m_camOn->setText(cameraOn ? u"Kamera Kapat"_s : u"Kamera Aç"_s);
    // The derived window's hook runs after the base buttons have been updated.
    readingStateShown(state);
}

void ReadingWindowBase::stopReading()
{
    m_timer1.stop();
    m_led->setOn(false);
    // Only the Reading state falls back to CameraOn; the camera itself stays on.
    if (m_state == ReadingState::Reading)
        setState(ReadingState::CameraOn);
}

void ReadingWindowBase::cameraOff()
{
    stopReading();
    // The preview timer is stopped only here, when the camera goes off, unlike the reading timer
    // in stopReading().
    m_timer2.stop();
    if (m_source)
        m_source->stop();
    m_live->clear();
    m_led->setOn(false);
    setState(ReadingState::CameraOff);
}

const omr::SheetRead& ReadingWindowBase::lastRead() const
{
    return *m_lastRead;
}

void ReadingWindowBase::setFrameSource(std::unique_ptr<omr::FrameSource> source)
{
    // The old source is stopped through cameraOff() before it is replaced; the camera is not
    // restarted here.
    if (m_state != ReadingState::CameraOff)
        cameraOff();
    m_source = std::move(source);
}

void ReadingWindowBase::showError(const QString& message)
{
    // Guards against reentry: an error that arrives while a message box is open is dropped, and
    // the rollback clears the flag once the box closes.
    if (m_errorOpen)
        return;
    QScopedValueRollback open(m_errorOpen, true);
    platform::MessageBox::critical(this, message);
}

void ReadingWindowBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show the programme requested reloads the settings; a spontaneous show from the window
    // system, such as a restore, does not.
    if (!event->spontaneous())
        FormShow();
}

void ReadingWindowBase::keyPressEvent(QKeyEvent* event)
{
    // Escape is swallowed, so the key does not reject the dialog and stop the camera.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReadingWindowBase::FormShow()
{
    // Without a settings row the readers' defaults apply; 0 would let one dark pixel mark a bubble.
    int minOkuma = 10;
    int ciftFark = 3;
    if (m_settings.isOpen() && !m_settings.isEmpty()) {
        // The thresholds come from the settings table's current row, using the field names as
        // stored there.
        minOkuma = m_settings.field(u"MinOkuma").asInt();
        ciftFark = m_settings.field(u"Ciftark").asInt();
    }
    m_minOkuma->setValue(minOkuma);
    m_ciftFark->setValue(ciftFark);
    // The preprocessing steps are taken from the settings each time the window is shown.
    m_steps = readingSteps(m_settings);
}

omr::FramePipelineParameters ReadingWindowBase::pipelineParameters() const
{
    // Starts from a copy of the constructor's parameters and overrides contrast and the three
    // steps with their current values.
    omr::FramePipelineParameters params = m_parameters;
    params.Contrast = m_contrast->value();
    params.FlattenIllumination = m_steps.flattenIllumination;
    params.PlaceWindowOverSheet = m_steps.placeWindowOverSheet;
    params.RectifyPerspective = m_steps.rectifyPerspective;
    return params;
}

void ReadingWindowBase::BaslaClick()
{
    if (m_state == ReadingState::Reading) {
        stopReading();
        return;
    }
    // When prepareReading() refuses, re-applying the current state unchecks the toggle that the
    // click had checked.
    if (!prepareReading()) {
        setState(m_state); // the toggle button shows the state, not the click
        return;
    }
    // An off camera is started first. If starting fails, the state stays CameraOff, and the check
    // below restores the buttons and returns.
    if (m_state == ReadingState::CameraOff)
        CamOnClick();
    if (m_state != ReadingState::CameraOn) {
        setState(m_state);
        return;
    }
    setState(ReadingState::Reading);
    // Reading state is set before the timer starts, so the first tick passes its state check.
    m_timer1.start();
}

void ReadingWindowBase::CamOnClick()
{
    // The same button toggles: in any state other than CameraOff it turns the camera off,
    // including while reading.
    if (m_state != ReadingState::CameraOff) {
        cameraOff();
        return;
    }
    // A non-empty message means the source did not start; the state stays CameraOff and no preview
    // timer runs.
    if (const QString error = omr::startFrameSource(m_source); !error.isEmpty()) {
        showError(error);
        return;
    }
    setState(ReadingState::CameraOn);
    m_timer2.start();
}

void ReadingWindowBase::Timer2Timer()
{
    if (!m_source)
        return;
    const omr::Frame frame = m_source->latestFrame();
    // An empty frame leaves the previous preview on screen.
    if (!frame.isEmpty())
        m_live->setImage(omr::previewWithReadArea(frame, pipelineParameters()));
}

void ReadingWindowBase::Timer1Timer()
{
    // A modal box or another nested loop may deliver the next timeout while this one runs.
    if (m_inTick || m_errorOpen || m_state != ReadingState::Reading)
        return;
    // The flag stays set until the method returns, including while a failure's message box is
    // open.
    QScopedValueRollback inTick(m_inTick, true);
    QString failure;
    try {
        // Without a source, an empty frame is passed to readSheet().
        const omr::Frame frame = m_source ? m_source->latestFrame() : omr::Frame();
        const omr::FramePipelineParameters params = pipelineParameters();
        const omr::ReaderThresholds thresholds{m_minOkuma->value(), m_ciftFark->value()};
        const omr::BubbleOffsets offsets{m_dKaydir->value(), m_yKaydir->value()};
        *m_lastRead = omr::readSheet(frame, params, m_layout, thresholds, offsets);
        const omr::SheetRead& read = *m_lastRead;
        if (!read.accepted) {
            m_led->setOn(false);
            return;
        }
        m_led->setOn(true);
        // The derived window handles the accepted read before the annotated sheet picture is
        // shown.
        sheetAccepted(read);
        m_sheet->setImage(read.annotated.toQImage());
    } catch (const core::Error& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // The message is shown after the try block, with m_inTick still set, so further ticks are
    // skipped while it is open.
    if (!failure.isEmpty())
        showError(failure);
}

void ReadingWindowBase::RzBitBtn2Click()
{
    // A null result leaves the current source and state unchanged.
    std::unique_ptr<omr::FrameSource> chosen = chooseFrameSource(this);
    if (!chosen)
        return;
    const bool wasOn = m_state != ReadingState::CameraOff;
    setFrameSource(std::move(chosen));
    // Only the camera is restarted, to CameraOn; a reading that was running is not resumed.
    if (wasOn)
        CamOnClick();
}

void ReadingWindowBase::done(int result)
{
    // The flag makes the camera shutdown and windowClosing() run once, even if done() is called
    // again.
    if (!m_closing) {
        m_closing = true;
        cameraOff();
        windowClosing();
    }
    QDialog::done(result);
}

} // namespace app
