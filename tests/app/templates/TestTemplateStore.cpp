// The template store: the report-button pattern, the pick button, the list and the editor,
// driven as the menus drive them, over a small data module in a temporary folder.

#include "app/templates/DatasetSource.h"
#include "app/templates/RecordingPresenter.h"
#include "app/templates/ReportButton.h"
#include "app/templates/ReportModule.h"
#include "app/templates/TemplateEditor.h"
#include "app/templates/TemplateList.h"
#include "app/templates/TemplateNameEdit.h"
#include "app/templates/TemplateStore.h"
#include "data/CommonTables.h"
#include "data/DataModule.h"
#include "data/Field.h"
#include "data/Table.h"
#include "platform/MessageBox.h"
#include "report/ReportPresenter.h"
#include "report/TemplateXml.h"
#include "support/widgets/ModalDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using app::templates::ReportButtonConfig;
using app::templates::storeState;
using platform::MessageBox;

namespace {

/// The first text of the last report shown: each template prints its own marker first.
struct Recorder : testsupport::RecordingPresenter
{
    // Reads the first text on the first page. value() gives an empty string when a page or text is
    // missing.
    QString lastMarker() const
    {
        return shown.isEmpty() ? QString() : shown.last().pageTexts().value(0).value(0);
    }
};

// Builds a report with one title band holding two objects. Marker, from 0 to 8 high, carries the
// given text. Baslik, from 8 to 16 high, is empty and can be filled by a button's memos.
report::Report marked(const QString& marker)
{
    report::Report r;
    r.name = marker;
    report::Band title;
    title.kind = report::BandKind::ReportTitle;
    title.name = u"ReportTitle1"_s;
    report::ReportObject m;
    m.name = u"Marker"_s;
    m.geometry = {0, 0, 100, 8};
    m.text = marker;
    report::ReportObject memo = m;
    memo.name = u"Baslik"_s;
    memo.geometry = {0, 8, 100, 8};
    memo.text = QString();
    title.objects = {m, memo};
    r.pages[0].bands.append(title);
    return r;
}

// Builds a data module in a temporary folder with TRapor and Togrenci, plus a report module with
// two kinds. KindA maps to RA with default name "ORJ A", and KindB maps to RB with "ORJ B". Every
// report it shows goes to recorder.
struct Store
{
    QTemporaryDir dir;
    db::DataModule dm{u"store.sqlite"_s};
    // Bound in the constructor's initialiser to the table returned by addTable. This works because
    // dm is declared, and so built, before it.
    db::Table& rapor;
    std::unique_ptr<app::templates::ReportModule> trm;
    Recorder recorder;

    Store() : rapor(dm.addTable(u"TRapor"_s, db::tables::rapor()))
    {
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        dm.addTable(u"Togrenci"_s, db::tables::ogrenci(), u"IDXRef"_s);
        // The whole fixture is useless if either table fails to open, so the first failure stops
        // the run.
        if (!dm.open(dir.path(), {u"TRapor"_s, u"Togrenci"_s},
                     db::DataModule::OpenDiscipline::StopAtFirstFailure)
                 .empty())
            qFatal("module did not open");
        trm = std::make_unique<app::templates::ReportModule>(
            dm,
            report::ReportKindTable({{u"KindA"_s, u"RA"_s, u"ORJ A"_s}, {u"KindB"_s, u"RB"_s, u"ORJ B"_s}}));
        // RA's built-in has a Sorgu source bound to Togrenci. RB's has none.
        trm->addReport(u"RA"_s, [] { return marked(u"built-in A"_s); }, {{u"Sorgu"_s, u"Togrenci"_s}});
        trm->addReport(u"RB"_s, [] { return marked(u"built-in B"_s); }, {});
        trm->setPresenter(&recorder);
        // storeState() is shared across Store objects, so it is reset here. This stops the last
        // kind or pick of one test from steering the next.
        storeState() = {};
    }

    // Appends a template row of the given kind whose design prints the marker. The table's cursor
    // is left on the new row.
    void addTemplate(const QString& kind, const QString& name, const QString& marker)
    {
        rapor.append();
        rapor.field(u"AD"_s).setString(name);
        rapor.field(u"DESIGN"_s).setBlob(report::saveReportToBytes(marked(marker)));
        rapor.field(u"FLAG"_s).setString(kind);
        rapor.post();
    }

    // Counts rows whose FLAG equals kind by reading every row by index.
    int rows(const QString& kind) const
    {
        int n = 0;
        for (int i = 0; i < rapor.recordCount(); ++i)
            if (rapor.valueAt(i, rapor.fieldIndex(u"FLAG")).toString() == kind)
                ++n;
        return n;
    }
};

/// A menu window as far as the store sees it: the name edit and its flag.
struct Menu
{
    // The window owns the name edit through its parent, so the edit lives exactly as long as the
    // Menu.
    QWidget window;
    app::templates::TemplateNameEdit* name = new app::templates::TemplateNameEdit(&window);
    Store& store;
    explicit Menu(Store& s) : store(s) {}

    // Runs the report button for kind with this menu's module, table and name edit. memos are
    // pairs of object name and text set into the report. The result says whether a report was
    // shown.
    bool press(const QString& kind, QList<QPair<QString, QString>> memos = {})
    {
        ReportButtonConfig config;
        config.kind = kind;
        config.memos = std::move(memos);
        return app::templates::runReportButton({*store.trm, store.rapor, *name}, config, &window);
    }
    // Arms the modal handler to pass the opened template list to inList, then runs the pick
    // button. qobject_cast gives null if the dialog is of another class.
    void pick(const std::function<void(app::templates::TemplateList*)>& inList)
    {
        testsupport::whenModalOpens(
            [&](QDialog* d) { inList(qobject_cast<app::templates::TemplateList*>(d)); });
        app::templates::pickTemplate({*store.trm, store.rapor, *name}, &window);
    }
};

// Makes row the grid's current index, which the list's buttons act on.
void selectRow(app::templates::TemplateList* list, int row)
{
    list->grid()->setCurrentIndex(list->grid()->model()->index(row, 0));
}

} // namespace

class TestTemplateStore final : public QObject
{
    Q_OBJECT

private slots:
    // Building and addReport must not call the factory. The first reportOfKind calls it once.
    // Later look-ups return that same object, so a rename made through the pointer is visible
    // through report().
    void builtInTemplatesAreParsedOnFirstUse()
    {
        // The programme registers every built-in template at start-up; each is read only when
        // a report first needs it, and once.
        Store s;
        app::templates::ReportModule module(s.dm, report::ReportKindTable({{u"KindC"_s, u"RC"_s, u"ORJ C"_s}}));
        int parsed = 0;
        module.addReport(u"RC"_s, [&parsed] { ++parsed; return marked(u"built-in C"_s); }, {});
        QCOMPARE(parsed, 0);
        report::Report* r = module.reportOfKind(u"KindC"_s);
        QVERIFY(r);
        QCOMPARE(parsed, 1);
        QVERIFY(report::saveReportToBytes(*r).contains("built-in C"));
        r->name = u"changed"_s;
        QCOMPARE(module.report(u"RC"_s)->name, u"changed"_s);
        QCOMPARE(parsed, 1);
    }

    // With no KindA row yet, the press stores the built-in under "ORJ A" with FLAG KindA. It sets
    // the name edit's tag to 1, records KindA as the last kind, and shows the report once.
    void firstRunStoresTheBuiltInUnderTheDefaultName()
    {
        Store s;
        Menu m(s);
        QVERIFY(m.press(u"KindA"_s, {{u"Baslik"_s, u"[SUM(x)] 8-A"_s}}));
        QCOMPARE(s.rows(u"KindA"_s), 1);
        QCOMPARE(s.rapor.field(u"AD"_s).asString(), u"ORJ A"_s);
        QCOMPARE(s.rapor.field(u"FLAG"_s).asString(), u"KindA"_s);
        QCOMPARE(s.rapor.field(u"DESIGN"_s).asBlob(), report::saveReportToBytes(marked(u"built-in A"_s)));
        QCOMPARE(m.name->text(), u"ORJ A"_s);
        QCOMPARE(m.name->tag(), 1);
        QCOMPARE(storeState().RaporFlag, u"KindA"_s);
        QCOMPARE(s.recorder.shown.size(), 1);
        QCOMPARE(s.recorder.lastMarker(), u"built-in A"_s);
        // The memo text from the menu is printed literally, never evaluated.
        QVERIFY(s.recorder.shown.last().pageTexts()[0].contains(u"[SUM(x)] 8-A"_s));
    }

    // A second press of the same kind in the same window uses the table's current row without a
    // lookup. Changing to KindB looks up (storing its built-in), and returning to KindA looks up
    // its first row again.
    void secondPressSkipsTheLookupAnotherKindMakesItLookAgain()
    {
        Store s;
        Menu m(s);
        m.press(u"KindA"_s);
        s.addTemplate(u"KindA"_s, u"İkinci"_s, u"second A"_s); // now the current row
        QVERIFY(m.press(u"KindA"_s));
        QCOMPARE(s.recorder.lastMarker(), u"second A"_s);
        QCOMPARE(m.name->text(), u"ORJ A"_s); // the edit is not touched without a lookup
        m.press(u"KindB"_s);
        QCOMPARE(s.rows(u"KindB"_s), 1);
        QCOMPARE(m.name->text(), u"ORJ B"_s);
        m.press(u"KindA"_s);
        QCOMPARE(s.recorder.lastMarker(), u"built-in A"_s); // first row of the kind again
        QCOMPARE(s.rows(u"KindA"_s), 2);                    // nothing stored twice
    }

    // Return in the list picks row 1 of the two KindA rows (KindB is filtered out). This marks the
    // store as picked and puts the row's name in the edit, so the next press runs that design.
    void pickThenPressRunsThePickedTemplate()
    {
        Store s;
        Menu m(s);
        m.press(u"KindA"_s);
        s.addTemplate(u"KindA"_s, u"Seçilen"_s, u"picked A"_s);
        s.addTemplate(u"KindB"_s, u"Başka tür"_s, u"other B"_s);
        int listed = 0;
        m.pick([&](app::templates::TemplateList* list) {
            QVERIFY(list);
            listed = list->grid()->model()->rowCount();
            selectRow(list, 1);
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        QCOMPARE(listed, 2); // only the kind's rows
        QVERIFY(storeState().RaporSecildi);
        QCOMPARE(m.name->text(), u"Seçilen"_s);
        m.press(u"KindA"_s);
        QCOMPARE(s.recorder.lastMarker(), u"picked A"_s);
    }

    // A pick made in a window whose edit tag is still 0 does not survive a press. The press looks
    // up KindA's first row and replaces both the picked design and the name.
    void pickInAFreshWindowIsReplacedOnTheNextPress()
    {
        Store s;
        {
            Menu first(s);
            first.press(u"KindA"_s);
        }
        s.addTemplate(u"KindA"_s, u"Seçilen"_s, u"picked A"_s);
        Menu fresh(s);
        fresh.pick([](app::templates::TemplateList* list) {
            selectRow(list, 1);
            emit list->grid()->doubleClicked(list->grid()->currentIndex());
        });
        QCOMPARE(fresh.name->text(), u"Seçilen"_s);
        QCOMPARE(fresh.name->tag(), 0);
        fresh.press(u"KindA"_s);
        QCOMPARE(s.recorder.lastMarker(), u"built-in A"_s);
        QCOMPARE(fresh.name->text(), u"ORJ A"_s);
    }

    // With no kind stored yet, the pick button opens no list. The 300 ms wait outlasts the
    // handler's 200 ms watch. An unknown kind must not enter pick mode either.
    void pickBeforeAnyReportDoesNothing()
    {
        Store s;
        Menu m(s);
        bool opened = false;
        testsupport::whenModalOpens([&](QDialog*) { opened = true; }, 200);
        app::templates::pickTemplate({*s.trm, s.rapor, *m.name}, &m.window);
        QTest::qWait(300);
        QVERIFY(!opened);
        storeState().RaporFlag = u"Unknown"_s;
        app::templates::pickTemplate({*s.trm, s.rapor, *m.name}, &m.window);
        QVERIFY(!storeState().RaporSecimModu);
    }

    // The report object is overwritten to show that, after every KindA row is deleted, the next
    // press stores a freshly built built-in rather than the changed object.
    void deleteAsksAndAfterDeletingAllThePristineBuiltInIsStored()
    {
        Store s;
        Menu m(s);
        m.press(u"KindA"_s);
        // The report object now holds something else (as after "Çalıştır" of another design).
        *s.trm->report(u"RA"_s) = marked(u"broken A"_s);
        m.pick([](app::templates::TemplateList* list) {
            MessageBox::setNextAnswer(MessageBox::Answer::No);
            list->button(u"SpeedButton7"_s)->click();
        });
        QCOMPARE(s.rows(u"KindA"_s), 1);
        // With a No answer the confirmation is shown and the single row stays.
        QCOMPARE(MessageBox::lastText(), u"KAYIT SİLİNECEK.  Onaylıyormusunuz?"_s);
        m.pick([](app::templates::TemplateList* list) {
            MessageBox::setNextAnswer(MessageBox::Answer::Yes);
            list->button(u"SpeedButton7"_s)->click();
        });
        QCOMPARE(s.rows(u"KindA"_s), 0);
        // Same window, flag still 1: the kind is looked up again and the built-in stored.
        QVERIFY(m.press(u"KindA"_s));
        QCOMPARE(s.rows(u"KindA"_s), 1);
        QCOMPARE(s.recorder.lastMarker(), u"built-in A"_s);
        // fresh is built before the last deletion, so its first press finds no KindA row and
        // stores the built-in under "ORJ A".
        Menu fresh(s);
        m.pick([](app::templates::TemplateList* list) {
            MessageBox::setNextAnswer(MessageBox::Answer::Yes);
            list->button(u"SpeedButton7"_s)->click();
        });
        fresh.press(u"KindA"_s);
        QCOMPARE(s.recorder.lastMarker(), u"built-in A"_s);
        QCOMPARE(s.rapor.field(u"AD"_s).asString(), u"ORJ A"_s);
    }

    // The copy's name is "Kopya" plus the first 40 characters of the original, at most 45 in all.
    // Length is counted in characters, so 41 "ğ" also keeps 40 even though each takes two bytes in
    // UTF-8.
    void copyCutsTheNameTo45Characters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("copy");
        QTest::newRow("short") << u"ORJ A"_s << u"KopyaORJ A"_s;
        QTest::newRow("40 exactly") << QString(40, u'ş') << (u"Kopya"_s + QString(40, u'ş'));
        QTest::newRow("41 Turkish letters") << QString(41, u'ğ') << (u"Kopya"_s + QString(40, u'ğ'));
        QTest::newRow("45") << QString(45, u'x') << (u"Kopya"_s + QString(40, u'x'));
    }

    // SpeedButton3 copies the current row into a second KindA row, carrying over its FLAG and its
    // design bytes.
    void copyCutsTheNameTo45Characters()
    {
        QFETCH(QString, name);
        QFETCH(QString, copy);
        Store s;
        Menu m(s);
        m.press(u"KindA"_s);
        s.rapor.edit();
        s.rapor.field(u"AD"_s).setString(name);
        s.rapor.post();
        m.pick([](app::templates::TemplateList* list) { list->button(u"SpeedButton3"_s)->click(); });
        QCOMPARE(s.rows(u"KindA"_s), 2);
        QCOMPARE(s.rapor.field(u"AD"_s).asString(), copy);
        QCOMPARE(s.rapor.field(u"FLAG"_s).asString(), u"KindA"_s);
        QCOMPARE(s.rapor.field(u"DESIGN"_s).asBlob(), report::saveReportToBytes(marked(u"built-in A"_s)));
    }

    // SpeedButton2 opens the editor on row 1. Saving only a new name keeps that row's own design,
    // not the report object last loaded into RA.
    void changeWithoutDesignerKeepsTheRowsDesign()
    {
        Store s;
        Menu m(s);
        m.press(u"KindA"_s);
        s.addTemplate(u"KindA"_s, u"Kendi"_s, u"own A"_s);
        *s.trm->report(u"RA"_s) = marked(u"last loaded"_s);
        m.pick([](app::templates::TemplateList* list) {
            selectRow(list, 1);
            testsupport::whenModalOpens([](QDialog* editor) {
                auto* edit = editor->findChild<QLineEdit*>(u"Edit1"_s);
                QCOMPARE(edit->text(), u"Kendi"_s);
                edit->setText(u"Yeni ad"_s);
                editor->findChild<QPushButton*>(u"Kaydet"_s)->click();
            });
            list->button(u"SpeedButton2"_s)->click();
        });
        QCOMPARE(s.rapor.field(u"AD"_s).asString(), u"Yeni ad"_s);
        QCOMPARE(s.rapor.field(u"DESIGN"_s).asBlob(), report::saveReportToBytes(marked(u"own A"_s)));
    }

    // SpeedButton1 opens the editor for a new template with the name "Yeni Rapor". The designer
    // hook edits the report and returns true, so Kaydet stores the edited design in a second KindA
    // row.
    void newTemplateAndDesignerSaveIntoRapor()
    {
        Store s;
        Menu m(s);
        m.press(u"KindA"_s);
        s.trm->setDesigner([](report::Report& r, QWidget*, const app::templates::ReportModule::DesignSaver&) {
            r.findObject(u"Marker"_s)->text = u"designed A"_s;
            return true;
        });
        m.pick([](app::templates::TemplateList* list) {
            testsupport::whenModalOpens([](QDialog* editor) {
                QCOMPARE(editor->findChild<QLineEdit*>(u"Edit1"_s)->text(), u"Yeni Rapor"_s);
                editor->findChild<QPushButton*>(u"Tasarim"_s)->click();
                editor->findChild<QPushButton*>(u"Kaydet"_s)->click();
            });
            list->button(u"SpeedButton1"_s)->click();
        });
        QCOMPARE(s.rows(u"KindA"_s), 2);
        QCOMPARE(s.rapor.field(u"AD"_s).asString(), u"Yeni Rapor"_s);
        report::Report designed = marked(u"built-in A"_s);
        designed.findObject(u"Marker"_s)->text = u"designed A"_s;
        QCOMPARE(s.rapor.field(u"DESIGN"_s).asBlob(), report::saveReportToBytes(designed));
        // "Çalıştır" shows the current row without a query or memo.
        m.pick([](app::templates::TemplateList* list) {
            selectRow(list, 1);
            list->button(u"SpeedButton5"_s)->click();
        });
        QCOMPARE(s.recorder.lastMarker(), u"designed A"_s);
    }

    // The designer's save callback writes each time it is called. After two saves and Vazgec, one
    // row exists under the typed name, holding the second saved design.
    void designersSaveWritesTheTemplateAtOnce()
    {
        Store s;
        Menu m(s);
        m.press(u"KindA"_s);
        // The designer saves twice and is then closed without keeping anything more.
        s.trm->setDesigner([](report::Report& r, QWidget*, const app::templates::ReportModule::DesignSaver& save) {
            report::Report designed = r;
            designed.findObject(u"Marker"_s)->text = u"saved once"_s;
            save(designed);
            designed.findObject(u"Marker"_s)->text = u"saved twice"_s;
            save(designed);
            return false;
        });
        m.pick([](app::templates::TemplateList* list) {
            testsupport::whenModalOpens([](QDialog* editor) {
                editor->findChild<QLineEdit*>(u"Edit1"_s)->setText(u"Tasarımdan"_s);
                editor->findChild<QPushButton*>(u"Tasarim"_s)->click();
                editor->findChild<QPushButton*>(u"Vazgec"_s)->click();
            });
            list->button(u"SpeedButton1"_s)->click();
        });
        // A new template: appended once, under the typed name, with the last saved design.
        QCOMPARE(s.rows(u"KindA"_s), 2);
        QCOMPARE(s.rapor.field(u"AD"_s).asString(), u"Tasarımdan"_s);
        report::Report expected = marked(u"built-in A"_s);
        expected.findObject(u"Marker"_s)->text = u"saved twice"_s;
        QCOMPARE(s.rapor.field(u"DESIGN"_s).asBlob(), report::saveReportToBytes(expected));
    }

    // A design that does not parse makes the press return false with one message and nothing
    // shown.
    void unreadableDesignShowsOneMessageAndNothing()
    {
        Store s;
        Menu m(s);
        s.addTemplate(u"KindA"_s, u"Bozuk"_s, u"x"_s);
        s.rapor.edit();
        s.rapor.field(u"DESIGN"_s).setBlob("<report formatVersion=\"1\"><page>"_ba);
        s.rapor.post();
        QVERIFY(!m.press(u"KindA"_s));
        QVERIFY(s.recorder.shown.isEmpty());
        QVERIFY(MessageBox::lastText().contains(u"okunamadı"_s));
    }

    // Saving into DESIGN fails while the table is not in edit (addTemplate posted), leaving the
    // bytes as they were. Loading replaces the whole target report with the stored design.
    void blobPairNeedsEditState()
    {
        Store s;
        s.addTemplate(u"KindA"_s, u"A"_s, u"x"_s);
        const QByteArray before = s.rapor.field(u"DESIGN"_s).asBlob();
        QVERIFY(!app::templates::SaveReportToBlobField(s.rapor.field(u"DESIGN"_s), marked(u"y"_s)));
        QCOMPARE(s.rapor.field(u"DESIGN"_s).asBlob(), before);
        report::Report r = marked(u"kept"_s);
        QVERIFY(app::templates::LoadReportFromBlobField(s.rapor.field(u"DESIGN"_s), r));
        QCOMPARE(r, marked(u"x"_s));
    }

    // DatasetSource reads from the table's own cursor, so stepping it moves Togrenci too. Field
    // names match in any case, an unknown name gives null, and blanking makes every value null. A
    // closed table reads as at end, with no field names.
    void datasetSourceWalksTheSharedCursor()
    {
        Store s;
        db::Table& t = *s.dm.table(u"Togrenci"_s);
        for (int no : {5, 7}) {
            t.append();
            t.field(u"OgrNo"_s).setInt(no);
            t.field(u"Ad"_s).setString(u"Öğr"_s + QString::number(no));
            t.post();
        }
        app::templates::DatasetSource src(&t);
        QStringList seen;
        for (src.first(); !src.eof(); src.next()) {
            seen << src.value(u"ad"_s).toString();
            QCOMPARE(t.field(u"OgrNo"_s).asInt(), src.value(u"OGRNO"_s).toInt()); // the table itself moved
        }
        QCOMPARE(seen, QStringList({u"Öğr5"_s, u"Öğr7"_s}));
        QVERIFY(src.value(u"Yok"_s).isNull());
        src.setBlanked(true);
        QVERIFY(src.value(u"Ad"_s).isNull());
        t.close();
        QVERIFY(src.eof());
        QVERIFY(src.fieldNames().isEmpty());
    }
};

// Builds the test runner's main() for this class. The moc include provides the meta-object code
// for its slots.
QTEST_MAIN(TestTemplateStore)
#include "TestTemplateStore.moc"
