/*
 * Tests the Qt widgets layer over the data classes. TableModel serves a grid, CursorSync ties a
 * view to a dataset cursor, FieldBinder links editors to fields, LookupPicker is a combo box
 * filled from a dataset, and PictureBinder shows a blob as an image. init creates a fresh SQLite
 * file with the Ogr and Puanlar tables, opens Togr over Ogr and posts three students: 10 Ali, 20
 * Ayşe and 30 Can. cleanup releases the table, the database and the folder in that order. Some
 * tests rename the table underneath to check that read failures arrive as signals, not exceptions.
 */
#include "data/Database.h"
#include "data/JpegBlob.h"
#include "data/Query.h"
#include "data/Table.h"
#include "data/ui/FieldBinder.h"
#include "data/ui/LookupPicker.h"
#include "data/ui/PictureBinder.h"
#include "data/ui/TableModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Only OgrNo and Ad are declared visible, which is why a model over the visible fields shows two
// columns.
db::TableDef students()
{
    db::TableDef t;
    t.name = u"Ogr"_s;
    t.fields = {db::typedField(u"OgrNo"_s, db::FType::Integer, u"No"_s, true, 10),
                db::stringField(u"Ad"_s, 20, {}, true),
                db::typedField(u"REF"_s, db::FType::AutoInc),
                db::stringField(u"Sinif"_s, 10),
                db::stringField(u"Kayit"_s, 10),
                db::typedField(u"Resim"_s, db::FType::Blob)};
    return t;
}

// Puanlar has one Float, one Integer and one Date field, the three types binderTyping parses from
// typed text.
db::TableDef marks()
{
    db::TableDef t;
    t.name = u"Puanlar"_s;
    t.fields = {db::typedField(u"Puan"_s, db::FType::Float), db::typedField(u"Sayi"_s, db::FType::Integer),
                db::typedField(u"Tarih"_s, db::FType::Date)};
    return t;
}

} // namespace

class TestDataUi final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void modelFollowsTheDataset();
    void modelOverAQueryFollowsReopen();
    void gridShowsEmptyRowsWhenReadsFailAndReportsOnce();
    void modelColumns_data();
    void modelColumns();
    void cursorSyncBothWays();
    void binderShowsTypesAndPutsTheTableInEdit();
    void binderFlushesOnPost();
    void binderLeavesAnUntouchedNewRowUnwritten();
    void binderTyping_data();
    void binderTyping();
    void lookupPickerPositionsTheDataset();
    void pictureBinderClearsOnEmptyBlob();
    void lookupPickerListShowsItsRowsUnderTheTitles();
    void lookupPickerKeepsWhatItReadWhenRowsCannotBeRead();

private:
    // Appends and posts a student in one step; only OgrNo, Ad and Sinif get values, and the other
    // fields stay NULL.
    void add(int no, const QString& ad, const QString& sinif)
    {
        m_table->append();
        m_table->field(u"OgrNo"_s).setInt(no);
        m_table->field(u"Ad"_s).setString(ad);
        m_table->field(u"Sinif"_s).setString(sinif);
        m_table->post();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<db::Table> m_table;
};

void TestDataUi::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<db::Database>();
    // Each test function gets a new folder and file, so no row survives from one test to the next.
    m_db->open(m_dir->path(), u"ui.sqlite"_s, {students(), marks()});
    m_table = std::make_unique<db::Table>(*m_db, students(), u"Togr"_s);
    m_table->open();
    add(10, u"Ali"_s, u"8"_s);
    add(20, u"Ayşe"_s, u"7"_s);
    add(30, u"Can"_s, u"8"_s);
}

void TestDataUi::cleanup()
{
    // Released in reverse order of creation: the table uses the database, which lives in the
    // folder.
    m_table.reset();
    m_db.reset();
    m_dir.reset();
}

// A damaged file made the data layer throw from inside the grid's paint code; Qt cannot pass an
// exception on, and closing the window then crashed.
void TestDataUi::gridShowsEmptyRowsWhenReadsFailAndReportsOnce()
{
    db::ui::TableModel model(m_table.get());
    QSignalSpy failed(&model, &db::ui::TableModel::readFailed);
    QTableView view;
    view.setModel(&model);
    view.resize(400, 300);
    m_db->execSql(u"ALTER TABLE Ogr RENAME TO Ogr2"_s); // the rows can no longer be read
    // Showing the view and grabbing it twice paints the grid twice, so the failing read runs from
    // paint code more than once.
    view.show();
    (void)view.grab();
    (void)view.grab();
    // The row count stays 3, and a cell that cannot be read comes back as an empty QVariant.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(1, 1)), QVariant());
    // readFailed may arrive later, so QTRY waits for it; the further wait then checks that
    // repeated failing reads add no second signal.
    QTRY_COMPARE(failed.count(), 1);
    QTest::qWait(50);
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    // The message names the database file.
    QVERIFY2(message.contains(u"ui.sqlite"_s) && message.contains(u"okunurken"_s), qPrintable(message));
}

void TestDataUi::modelFollowsTheDataset()
{
    db::ui::TableModel model(m_table.get());
    // The tester checks every change the model announces against Qt's model rules while the table
    // changes underneath.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"No"_s);
    QCOMPARE(model.data(model.index(1, 1)).toString(), u"Ayşe"_s);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Filtering resets the model and leaves the class 8 rows, Ali and Can.
    m_table->setFilter(u"Sinif ='8'"_s);
    m_table->setFiltered(true);
    QVERIFY(resets.count() >= 1);
    QCOMPARE(model.rowCount(), 2);
    // A new class 8 row matches the filter and appears as a third row.
    add(40, u"Deniz"_s, u"8"_s);
    QCOMPARE(model.rowCount(), 3);
    m_table->first();
    // Removing the first filtered row, Ali, leaves Can at row 0.
    m_table->remove();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0, 1)).toString(), u"Can"_s);

    // A pending edit shows in the grid.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    m_table->edit();
    m_table->field(u"Ad"_s).setString(u"Cem"_s);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(model.data(model.index(0, 1)).toString(), u"Cem"_s);
    // A closed dataset shows as an empty model.
    m_table->close();
    QCOMPARE(model.rowCount(), 0);
}

void TestDataUi::modelOverAQueryFollowsReopen()
{
    db::Query q(*m_db, u"Query1"_s);
    q.setSql(u"SELECT OgrNo, Ad, Sinif FROM Ogr ORDER BY OgrNo"_s);
    // The model attaches to a query that is not yet open, and shows no rows until it opens.
    db::ui::TableModel model(&q);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    q.open();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.data(model.index(2, 1)).toString(), u"Can"_s);
    // Integer columns are right-aligned.
    QCOMPARE(model.data(model.index(2, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
             Qt::AlignRight);
    q.close();
    // New SQL and a reopen give a different column set, and the model follows it.
    q.setSql(u"SELECT Ad FROM Ogr WHERE Sinif = '8'"_s);
    q.open();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 1);
}

void TestDataUi::modelColumns_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("headers");
    // A field's own label, else a readable title for the usual field names, else the name.
    QTest::newRow("visible fields") << QStringList{} << QStringList{u"No"_s, u"Adı"_s};
    // Names match regardless of case, so sinif finds Sinif.
    QTest::newRow("explicit list") << QStringList{u"sinif"_s, u"Ad"_s} << QStringList{u"Sınıf"_s, u"Adı"_s};
    // Yok names no field and is dropped.
    QTest::newRow("unknown names skipped") << QStringList{u"Yok"_s, u"REF"_s} << QStringList{u"REF"_s};
}

void TestDataUi::modelColumns()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, headers);
    db::ui::TableModel model(m_table.get(), fields);
    QStringList got;
    for (int c = 0; c < model.columnCount(); ++c)
        got << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(got, headers);
}

void TestDataUi::cursorSyncBothWays()
{
    QTableView view;
    db::ui::TableModel model(m_table.get());
    // CursorSync links the view's current row and the dataset cursor in both directions.
    db::ui::CursorSync sync(&view, &model);
    view.show();
    m_table->last();
    // last() makes row 2, the third row, current in the view.
    QCOMPARE(view.currentIndex().row(), 2);
    view.setCurrentIndex(model.index(0, 1));
    // Selecting view row 0 moves the dataset there; recNo counts from 1.
    QCOMPARE(m_table->recNo(), 1);
    QCOMPARE(m_table->field(u"Ad"_s).asString(), u"Ali"_s);
    QVERIFY(m_table->locate(u"OgrNo"_s, {20}));
    QCOMPARE(view.currentIndex().row(), 1);
    m_table->setFilter(u"Sinif ='8'"_s);
    m_table->setFiltered(true);
    // The filter drops Ayşe, the current row, and the view's current row follows to 0.
    QCOMPARE(view.currentIndex().row(), 0);
    QVERIFY(view.columnWidth(0) > 0);
}

void TestDataUi::binderShowsTypesAndPutsTheTableInEdit()
{
    QLineEdit ad;
    QSpinBox no;
    no.setRange(0, 100000);
    QCheckBox kayit;
    QLineEdit ad2;
    db::ui::FieldBinder binder(m_table.get());
    binder.bind(&ad, u"Ad"_s);
    binder.bind(&no, u"OgrNo"_s);
    binder.bind(&kayit, u"Kayit"_s);
    // A second editor bound with the lowercase name reaches the same Ad field.
    binder.bind(&ad2, u"ad"_s);
    m_table->first();
    QCOMPARE(ad.text(), u"Ali"_s);
    QCOMPARE(no.value(), 10);
    // The editor's maxLength comes from the field size, 20.
    QCOMPARE(ad.maxLength(), 20);
    m_table->next();
    QCOMPARE(ad.text(), u"Ayşe"_s);

    ad.selectAll();
    // Typing switches the table to Edit and writes each keystroke into the field buffer.
    QTest::keyClicks(&ad, u"Berk"_s);
    QCOMPARE(ad.text(), u"Berk"_s); // the typed text survives the switch to Edit
    QCOMPARE(m_table->state(), db::State::Edit);
    QCOMPARE(m_table->field(u"Ad"_s).asString(), u"Berk"_s);
    QCOMPARE(ad2.text(), u"Berk"_s); // every editor of the field sees the buffer
    kayit.setChecked(true);
    // A checked box stores the text True in the Kayit string field.
    QCOMPARE(m_table->field(u"Kayit"_s).asString(), u"True"_s);
    // cancel restores the row's values in every bound editor.
    m_table->cancel();
    QCOMPARE(ad.text(), u"Ayşe"_s);
    QVERIFY(!kayit.isChecked());

    QSignalSpy errors(&binder, &db::ui::FieldBinder::error);
    m_table->close();
    // Typing into a closed table fails inside the binder, and the failure is emitted once on
    // error.
    QTest::keyClicks(&ad, u"x"_s);
    QCOMPARE(errors.count(), 1); // reported, not thrown through the event loop
}

void TestDataUi::binderFlushesOnPost()
{
    QLineEdit ad;
    db::ui::FieldBinder binder(m_table.get());
    binder.bind(&ad, u"Ad"_s);
    m_table->first();
    m_table->edit();
    ad.setText(u"Programla"_s); // not typed: no signal, written on post
    // post flushes the bound editors before it writes the row.
    m_table->post();
    QCOMPARE(m_table->field(u"Ad"_s).asString(), u"Programla"_s);

    // Moving on decides a pending edit after the editors flushed: the text counts as a change.
    m_table->edit();
    ad.setText(u"Sonra"_s);
    // next posts the pending edit after the editor's text is flushed, so first() reads Sonra back.
    m_table->next();
    m_table->first();
    QCOMPARE(m_table->field(u"Ad"_s).asString(), u"Sonra"_s);
}

void TestDataUi::binderLeavesAnUntouchedNewRowUnwritten()
{
    // NULL shows as 0, unchecked and empty text: flushing such editors must not make the row "modified".
    QSpinBox no;
    QCheckBox kayit;
    QLineEdit ad;
    db::ui::FieldBinder binder(m_table.get());
    binder.bind(&no, u"OgrNo"_s);
    binder.bind(&kayit, u"Kayit"_s);
    binder.bind(&ad, u"Ad"_s);
    m_table->append();
    // A new row nobody changed is cancelled on navigation, so the count stays 3.
    m_table->first(); // untouched: cancelled
    QCOMPARE(m_table->recordCount(), 3);
    m_table->append();
    no.setValue(77);
    m_table->first(); // changed without a keystroke: still a change, posted
    QCOMPARE(m_table->recordCount(), 4);
    // Kayit stays NULL, because its unchecked box was flushed without counting as a change.
    QVERIFY(m_table->locate(u"OgrNo"_s, {77}));
    QVERIFY(m_table->field(u"Kayit"_s).isNull());
}

void TestDataUi::binderTyping_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("pending"); // what readers of the field see while typing
    QTest::addColumn<QString>("finish");   // post, return (editing finished) or next (navigation)
    QTest::addColumn<QString>("message");  // part of the one expected error; empty: none
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<QVariant>("storedAfter"); // the first row's field afterwards

    // seven and newYear are the first row's Puan and Tarih, expected wherever the typed text
    // stores nothing new.
    const QVariant seven(7.0), newYear(QDate(2025, 1, 1));
    QTest::newRow("float, decimal comma")
        << u"Puan"_s << u"2,5"_s << QVariant(2.5) << u"post"_s << QString() << u"2,5"_s << QVariant(2.5);
    QTest::newRow("float, decimal point")
        << u"Puan"_s << u"2.5"_s << QVariant(2.5) << u"post"_s << QString() << u"2,5"_s << QVariant(2.5);
    QTest::newRow("float, comma kept until finished")
        << u"Puan"_s << u"2,"_s << QVariant(2.0) << u"return"_s << QString() << u"2"_s << QVariant(2.0);
    QTest::newRow("integer") << u"Sayi"_s << u"42"_s << QVariant(qint64(42)) << u"post"_s << QString()
                             << u"42"_s << QVariant(qint64(42));
    QTest::newRow("integer with a letter at post")
        << u"Sayi"_s << u"4x"_s << QVariant(qint64(4)) << u"post"_s << u"Geçerli bir tam sayı giriniz."_s
        << u"4"_s << QVariant(qint64(4)); // "4" parsed and was written; "4x" never is
    QTest::newRow("date") << u"Tarih"_s << u"15.03.2026"_s << QVariant(QDate(2026, 3, 15)) << u"post"_s
                          << QString() << u"15.03.2026"_s << QVariant(QDate(2026, 3, 15));
    QTest::newRow("half a date at post")
        << u"Tarih"_s << u"15.03"_s << newYear << u"post"_s << u"Geçerli bir tarih giriniz (gg.aa.yyyy)."_s
        << u"01.01.2025"_s << newYear;
    QTest::newRow("half a date kept when finished")
        << u"Tarih"_s << u"15.03"_s << newYear << u"return"_s << u"Geçerli bir tarih giriniz (gg.aa.yyyy)."_s
        << u"15.03"_s << newYear;
    QTest::newRow("navigation shows the next row")
        << u"Puan"_s << u"2,"_s << QVariant(2.0) << u"next"_s << QString() << u"9,5"_s << QVariant(2.0);
    QTest::newRow("unparsable number at navigation")
        << u"Puan"_s << u"abc"_s << seven << u"next"_s << u"Geçerli bir sayı giriniz."_s << u"9,5"_s << seven;
}

void TestDataUi::binderTyping()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QVariant, pending);
    QFETCH(QString, finish);
    QFETCH(QString, message);
    QFETCH(QString, shownAfter);
    QFETCH(QVariant, storedAfter);

    // Two rows, (7, 3, 2025-01-01) and (9.5, 4, 2025-02-02), with the cursor back on the first.
    db::Table table(*m_db, marks(), u"Tpuan"_s);
    table.open();
    table.append();
    table.field(u"Puan"_s).setFloat(7);
    table.field(u"Sayi"_s).setInt(3);
    table.field(u"Tarih"_s).setDate(QDate(2025, 1, 1));
    table.post();
    table.append();
    table.field(u"Puan"_s).setFloat(9.5);
    table.field(u"Sayi"_s).setInt(4);
    table.field(u"Tarih"_s).setDate(QDate(2025, 2, 2));
    table.post();
    table.first();

    QLineEdit box;
    // The second editor shows what the field holds, which while typing can differ from the typed
    // text.
    QLineEdit reader; // a second editor of the same field
    db::ui::FieldBinder binder(&table);
    binder.bind(&box, field);
    binder.bind(&reader, field);
    QSignalSpy errors(&binder, &db::ui::FieldBinder::error);
    box.selectAll();
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), typed); // no keystroke redisplayed from the field
    QCOMPARE(table.state(), db::State::Edit);
    QCOMPARE(table.field(field).value(), pending);
    QCOMPARE(reader.text(), table.field(field).asString());
    QCOMPARE(errors.count(), 0); // nothing reported while typing

    // The row's edit ends by post, by pressing return in the box, or by navigating to the next
    // row.
    if (finish == u"post")
        table.post();
    else if (finish == u"return")
        QTest::keyClick(&box, Qt::Key_Return);
    else
        table.next();
    QCOMPARE(box.text(), shownAfter);
    if (message.isEmpty()) {
        QCOMPARE(errors.count(), 0);
    } else {
        QCOMPARE(errors.count(), 1);
        QVERIFY2(errors.at(0).at(0).toString().contains(message), qPrintable(errors.at(0).at(0).toString()));
        if (finish == u"return") {
            // Posting again with the same invalid text must not report a second error.
            table.post(); // the same text again: no second message, the field unchanged
            QCOMPARE(errors.count(), 1);
        }
    }
    // Back on the first row, the stored value is checked, and so is the box showing the field's
    // own text.
    table.first();
    QCOMPARE(table.field(field).value(), storedAfter);
    QCOMPARE(box.text(), table.field(field).asString());
}

void TestDataUi::lookupPickerPositionsTheDataset()
{
    db::Query q(*m_db, u"QOgr"_s);
    q.setSql(u"SELECT OgrNo, Ad FROM Ogr ORDER BY Ad"_s);
    q.open();
    db::ui::LookupPicker picker;
    // OgrNo and Ad are the display fields, and OgrNo is the key value that setValue and value use.
    picker.setDataset(&q, {u"OgrNo"_s, u"Ad"_s}, u"OgrNo"_s);
    QCOMPARE(picker.count(), 3);
    // Item text joins the display fields with " - ".
    QCOMPARE(picker.itemText(1), u"20 - Ayşe"_s);
    // The drop-down list is a grid: one titled column per display field.
    auto* grid = qobject_cast<QTableView*>(picker.view());
    QVERIFY(grid);
    // Grid column 0 holds the joined text and is hidden at width zero; columns 1 and 2 hold one
    // field each under readable titles.
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), u"Öğrenci No"_s);
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), u"Adı"_s);
    QCOMPARE(grid->model()->index(1, 2).data().toString(), u"Ayşe"_s);
    QCOMPARE(grid->columnWidth(0), 0);
    // Opened, the list shows every row below its titles (with the joined column hidden it opened
    // with its titles alone).
    picker.show();
    picker.showPopup();
    QTRY_VERIFY(grid->isVisible());
    for (int row = 0; row < 3; ++row)
        QVERIFY2(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(row, 2))),
                 qPrintable(QString::number(row)));
    picker.hidePopup();
    QSignalSpy picked(&picker, &db::ui::LookupPicker::picked);
    // setValue finds OgrNo 30 and moves the query there: Can is third by name, so recNo is 3 and
    // the index is 2.
    QVERIFY(picker.setValue(30));
    QCOMPARE(q.recNo(), 3);
    QCOMPARE(picker.currentIndex(), 2);
    QCOMPARE(picker.value().toLongLong(), 30);
    // 99 matches no row, so setValue returns false.
    QVERIFY(!picker.setValue(99));
    // Activating item 0 moves the query to Ali, and picked has then fired twice since the spy
    // began.
    emit picker.activated(0);
    QCOMPARE(q.field(u"Ad"_s).asString(), u"Ali"_s);
    QCOMPARE(picked.count(), 2);
    // Moving the query moves the picker's current item as well.
    q.next();
    QCOMPARE(picker.currentIndex(), 1);
}

void TestDataUi::lookupPickerListShowsItsRowsUnderTheTitles()
{
    QWidget window;
    // Here the picker lives in a shown window, unlike in the test above.
    auto* picker = new db::ui::LookupPicker(&window);
    picker->setDataset(m_table.get(), {u"OgrNo"_s, u"Ad"_s}, u"OgrNo"_s);
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    picker->showPopup();
    auto* grid = qobject_cast<QTableView*>(picker->view());
    QTRY_VERIFY(grid->isVisible());
    // All three students in sight, below the column titles.
    for (int row = 0; row < 3; ++row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QVERIFY2(grid->viewport()->rect().contains(cell), qPrintable(QString::number(row)));
    }
    // The column titles stay visible, with a header height above zero.
    QVERIFY(grid->horizontalHeader()->isVisible());
    QVERIFY(grid->horizontalHeader()->height() > 0);
    picker->hidePopup();
}

void TestDataUi::pictureBinderClearsOnEmptyBlob()
{
    QLabel label;
    db::ui::PictureBinder binder(&label, m_table.get(), u"Resim"_s);
    QSignalSpy failed(&binder, &db::ui::PictureBinder::decodeFailed);
    m_table->first();
    m_table->edit();
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    // An 8×8 red image is stored as JPEG in the blob.
    db::StoreJpegImageToBlobField(db::Picture{img, {}}, m_table->field(u"Resim"_s));
    m_table->post();
    // Posting the picture shows it on the label.
    QVERIFY(!label.pixmap().isNull());
    m_table->next(); // no picture
    QVERIFY(label.pixmap().isNull());
    m_table->edit();
    // Bytes that decode to no image clear the label and emit decodeFailed once.
    m_table->field(u"Resim"_s).setBlob("bozuk");
    QVERIFY(label.pixmap().isNull());
    QCOMPARE(failed.count(), 1);
}

// The picker lists its rows from the dataset's signals: a read that fails there must not throw
// through Qt either. The rows read so far stay and the window is told once.
void TestDataUi::lookupPickerKeepsWhatItReadWhenRowsCannotBeRead()
{
    m_db->execSql(u"ALTER TABLE Ogr RENAME TO Ogr2"_s); // the rows can no longer be read
    db::ui::LookupPicker picker;
    QSignalSpy failed(&picker, &db::ui::LookupPicker::error);
    picker.setDataset(m_table.get(), {u"OgrNo"_s, u"Ad"_s}, u"OgrNo"_s);
    // The read fails during setDataset, so fewer than three items are listed and error fires once.
    QVERIFY(picker.count() < 3);
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.contains(u"ui.sqlite"_s) && message.contains(u"okunurken"_s), qPrintable(message));
}

QTEST_MAIN(TestDataUi)
#include "TestDataUi.moc"
