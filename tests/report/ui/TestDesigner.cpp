/*
 * Drives the report designer window as a user would, over the class list fixture. Each slot opens
 * a DesignerWindow on a Report and changes the design through window methods, property editor
 * widgets, keys or simulated mouse drags. It then checks the document's report and its undo stack.
 * The checks cover undo steps per edit, mouse moves and resizes in millimetres, band handling, OK
 * versus Cancel and the close prompt, saving through a service callback, page setup, fields, the
 * clipboard, z-order, alignment and the problem list for unresolved names. Message boxes run in
 * test mode, so slots set the next answer and read the last text instead of blocking.
 */
#include "core/Error.h"
#include "platform/MessageBox.h"
#include "report/Fixtures.h"
#include "report/TemplateCheck.h"
#include "report/ui/DesignDocument.h"
#include "report/ui/DesignScene.h"
#include "report/ui/DesignerWindow.h"
#include "report/ui/PropertyEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

using namespace report;
using namespace report::test;

class TestDesigner : public QObject
{
    Q_OBJECT

private:
    static const ReportObject* object(ui::DesignerWindow& w, const QString& name)
    {
        // Returns null when no object of that name exists, so the slots use it both to read
        // geometry and to test existence.
        return w.document()->report().findObject(name);
    }
    /// The class list's one dataset with its fields, as the programme lends them.
    static ui::DesignerServices classListFields()
    {
        // One dataset, Sorgu, with four fields; the field list, insertField and the problem checks
        // resolve names against it.
        ui::DesignerServices services;
        services.fields = {{QStringLiteral("Sorgu"),
                            {QStringLiteral("Sube"), QStringLiteral("OgrNo"), QStringLiteral("Ad"),
                             QStringLiteral("Puan")}}};
        return services;
    }
    static QPoint viewPos(ui::DesignerWindow& w, const QPointF& scenePos)
    {
        // Converts a scene point to viewport pixels, the coordinates QTest mouse events need.
        return w.view()->mapFromScene(scenePos);
    }

private slots:
    // Test mode keeps message boxes from blocking and records their text and answers for the slots
    // below.
    void initTestCase() { platform::MessageBox::setTestMode(true); }

    void addUndoRedoObject()
    {
        Report r = classListReport();
        ui::DesignerWindow w(r);
        QUndoStack* stack = w.document()->undoStack();
        const QString name = w.addObject(ObjectKind::Memo);
        // The first memo added is named Memo1, placed as the last object of MasterData1 and
        // selected.
        QCOMPARE(name, QStringLiteral("Memo1"));
        QVERIFY(object(w, name));
        QVERIFY(w.document()->report().findBand(QStringLiteral("MasterData1"))->objects.last().name == name);
        QCOMPARE(w.scene()->selectedObjects(), QStringList({name}));
        stack->undo();
        QVERIFY(!object(w, name));
        stack->redo();
        QVERIFY(object(w, name));
        w.select({name});
        w.deleteSelected();
        QVERIFY(!object(w, name));
        stack->undo();
        QVERIFY(object(w, name));
        // Two commands, the add and the delete: undo and redo move along the stack but do not
        // remove commands, so the count stays 2.
        QCOMPARE(stack->count(), 2);
    }

    void mouseMovesAndResizes()
    {
        Report r = classListReport();
        ui::DesignerWindow w(r);
        // Mouse simulation needs the window shown and exposed so the view has its final transform.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRectF band = w.scene()->bandRect(QStringLiteral("MasterData1"));
        // Drag "Ad" (20,0 40x6 on the band) 10 mm to the right.
        const QPointF grab = band.topLeft() + QPointF(30, 3);
        // m11 is the horizontal scale in pixels per scene unit; the tolerance below allows one
        // pixel of rounding plus half a millimetre.
        const double pxPerMm = w.view()->transform().m11();
        QTest::mousePress(w.view()->viewport(), Qt::LeftButton, {}, viewPos(w, grab));
        QTest::mouseMove(w.view()->viewport(), viewPos(w, grab + QPointF(5, 0)));
        QTest::mouseMove(w.view()->viewport(), viewPos(w, grab + QPointF(10, 0)));
        QTest::mouseRelease(w.view()->viewport(), Qt::LeftButton, {}, viewPos(w, grab + QPointF(10, 0)));
        // QTRY_VERIFY polls because the drag's result may be applied after the release event is
        // handled.
        QTRY_VERIFY(qAbs(object(w, QStringLiteral("Ad"))->geometry.x() - 30) <= 1.0 / pxPerMm + 0.5);
        QCOMPARE(object(w, QStringLiteral("Ad"))->geometry.y(), 0.0);
        // Resize "Puan" (100,0 30x6) from its lower right corner by +10 x +4 mm.
        w.select({QStringLiteral("Puan")});
        // The press is 0.3 mm inside the lower right corner of Puan, which spans 100..130 by 0..6.
        const QPointF corner = band.topLeft() + QPointF(129.7, 5.7);
        QTest::mousePress(w.view()->viewport(), Qt::LeftButton, {}, viewPos(w, corner));
        QTest::mouseMove(w.view()->viewport(), viewPos(w, corner + QPointF(5, 2)));
        QTest::mouseMove(w.view()->viewport(), viewPos(w, corner + QPointF(10, 4)));
        QTest::mouseRelease(w.view()->viewport(), Qt::LeftButton, {}, viewPos(w, corner + QPointF(10, 4)));
        // Dragging 10 by 4 mm should give 40 x 10 within a millimetre, with the top-left corner
        // unchanged.
        QTRY_VERIFY(qAbs(object(w, QStringLiteral("Puan"))->geometry.width() - 40) <= 1.0);
        QVERIFY(qAbs(object(w, QStringLiteral("Puan"))->geometry.height() - 10) <= 1.0);
        QCOMPARE(object(w, QStringLiteral("Puan"))->geometry.topLeft(), QPointF(100, 0));
        // Both were one undo step each.
        w.document()->undoStack()->undo();
        QCOMPARE(object(w, QStringLiteral("Puan"))->geometry, QRectF(100, 0, 30, 6));
        w.document()->undoStack()->undo();
        QCOMPARE(object(w, QStringLiteral("Ad"))->geometry, QRectF(20, 0, 80, 6));
    }

    void bandHeightDraggedAtItsLowerEdge()
    {
        Report r = classListReport();
        ui::DesignerWindow w(r);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRectF band = w.scene()->bandRect(QStringLiteral("Summary1"));
        // The press is 0.3 mm above the band's lower edge, where dragging changes the band height.
        const QPointF edge(band.left() + 170, band.bottom() - 0.3); // just inside the band
        QTest::mousePress(w.view()->viewport(), Qt::LeftButton, {}, viewPos(w, edge));
        QTest::mouseMove(w.view()->viewport(), viewPos(w, edge + QPointF(0, 2)));
        QTest::mouseMove(w.view()->viewport(), viewPos(w, edge + QPointF(0, 4)));
        QTest::mouseRelease(w.view()->viewport(), Qt::LeftButton, {}, viewPos(w, edge + QPointF(0, 4)));
        // The 8 mm band dragged down 4 mm should become 12 within 0.6 mm; the undo below restores
        // exactly 8.
        QTRY_VERIFY(qAbs(w.document()->report().findBand(QStringLiteral("Summary1"))->height - 12) <= 0.6);
        w.document()->undoStack()->undo();
        QCOMPARE(w.document()->report().findBand(QStringLiteral("Summary1"))->height, 8.0);
    }

    void keysNudgeAndDelete()
    {
        Report r = classListReport();
        ui::DesignerWindow w(r);
        w.select({QStringLiteral("No")});
        // Each arrow key nudges the selection by 0.5 mm: No starts at (0, 0) and ends at (0.5,
        // 0.5).
        QTest::keyClick(&w, Qt::Key_Right);
        QTest::keyClick(&w, Qt::Key_Down);
        QCOMPARE(object(w, QStringLiteral("No"))->geometry.topLeft(), QPointF(0.5, 0.5));
        // Delete removes the selection as an undoable step, so the undo below brings No back.
        QTest::keyClick(&w, Qt::Key_Delete);
        QVERIFY(!object(w, QStringLiteral("No")));
        w.document()->undoStack()->undo();
        QVERIFY(object(w, QStringLiteral("No")));
    }

    void propertyEditorEditsThroughUndo()
    {
        Report r = classListReport();
        ui::DesignerWindow w(r);
        w.select({QStringLiteral("Puan")});
        ui::PropertyEditor* p = w.propertyEditor();
        QCOMPARE(p->formatBox()->currentText(), QStringLiteral("%2.2f"));
        // Changing the combo text applies the pattern at once as an undo step.
        p->formatBox()->setCurrentText(QStringLiteral("%2.0f"));
        QCOMPARE(object(w, QStringLiteral("Puan"))->format.pattern, QStringLiteral("%2.0f"));
        p->frameBox(0)->setChecked(true);
        QVERIFY(object(w, QStringLiteral("Puan"))->frame.left);
        p->boldBox()->setChecked(true);
        QVERIFY(object(w, QStringLiteral("Puan"))->font.bold);
        // Text typed in the editor reaches the object only when applyText is called.
        p->textEdit()->setPlainText(QStringLiteral("[Sorgu.Puan * 2]"));
        p->applyText();
        QCOMPARE(object(w, QStringLiteral("Puan"))->text, QStringLiteral("[Sorgu.Puan * 2]"));
        p->bindingEdit()->setText(QStringLiteral("Sorgu.Puan"));
        // editingFinished is emitted by hand, because the test does not move focus away from the
        // field.
        emit p->bindingEdit()->editingFinished();
        QCOMPARE(object(w, QStringLiteral("Puan"))->dataField, QStringLiteral("Sorgu.Puan"));
        QUndoStack* stack = w.document()->undoStack();
        // Five commands: format, frame, bold, text and binding.
        QCOMPARE(stack->count(), 5);
        while (stack->canUndo())
            stack->undo();
        // Undoing all five must give a report equal to a fresh fixture, so each command restores
        // exactly what it changed.
        QVERIFY(w.document()->report() == classListReport());
    }

    void bandsAddedEditedRemoved()
    {
        Report r = classListReport();
        ui::DesignerWindow w(r);
        w.select({QStringLiteral("MasterData1")});
        // With MasterData1 selected, the new group header is added as a second group of that band,
        // with a footer, and is named GroupHeader2.
        const QString group = w.addBand(BandKind::GroupHeader);
        QCOMPARE(group, QStringLiteral("GroupHeader2"));
        const Band* master = w.document()->report().findBand(QStringLiteral("MasterData1"));
        QCOMPARE(int(master->groups.size()), 2);
        QVERIFY(master->groups[1].hasFooter);
        QCOMPARE(w.scene()->selectedBand(), group);
        w.propertyEditor()->conditionEdit()->setText(QStringLiteral("Sorgu.OgrNo"));
        emit w.propertyEditor()->conditionEdit()->editingFinished();
        QCOMPARE(w.document()->report().findBand(group)->condition, QStringLiteral("Sorgu.OgrNo"));
        // The newly added group band is still selected, so it is the one removed.
        w.removeSelectedBand();
        QCOMPARE(int(w.document()->report().findBand(QStringLiteral("MasterData1"))->groups.size()), 1);
        w.document()->undoStack()->undo();
        QCOMPARE(int(w.document()->report().findBand(QStringLiteral("MasterData1"))->groups.size()), 2);
        // A second page header is refused with a message and an empty name.
        QVERIFY(w.addBand(BandKind::PageHeader).isEmpty()); // only one of a kind
        QCOMPARE(platform::MessageBox::lastText(), QStringLiteral("Bu türden bir bant zaten var."));
        QCOMPARE(w.addBand(BandKind::ColumnHeader), QStringLiteral("ColumnHeader1"));
    }

    void okKeepsAndCancelRestores()
    {
        Report r = classListReport();
        // A copy taken before any window opens, for comparison after the Cancel case.
        const Report original = r;
        {
            ui::DesignerWindow w(r);
            w.addObject(ObjectKind::Shape);
            // reject throws away the added shape, leaving r equal to the copy.
            w.reject();
        }
        QVERIFY(r == original);
        {
            ui::DesignerWindow w(r);
            w.addObject(ObjectKind::Chart);
            // accept writes the design back into r, and a new chart comes with one series.
            w.accept();
        }
        QVERIFY(r.findObject(QStringLiteral("Chart1")));
        QCOMPARE(r.findObject(QStringLiteral("Chart1"))->series.size(), 1);
    }

    void fitsTheScreen()
    {
        Report r = classListReport();
        ui::DesignerWindow w(r);
        const QSize avail = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY(w.width() <= avail.width());
        // 24 pixels are kept for the title bar, which the window's own height does not include.
        QVERIFY(w.height() + 24 <= avail.height()); // room for the title bar
    }

    void saveKeepsTheDesignAndClosingAsks()
    {
        Report r = classListReport();
        QList<Report> stored;
        ui::DesignerServices services;
        // The save callback records each design it receives, so the slot can check what was handed
        // over.
        services.save = [&](const Report& design) { stored.append(design); };
        {
            ui::DesignerWindow w(r, nullptr, services);
            QVERIFY(!w.isModified());
            w.addObject(ObjectKind::Shape);
            QVERIFY(w.isModified());
            // save passes the design to the callback, writes it into r too and clears the modified
            // flag.
            QVERIFY(w.save());
            QCOMPARE(stored.size(), 1);
            QVERIFY(stored[0].findObject(QStringLiteral("Shape1")));
            QVERIFY(r.findObject(QStringLiteral("Shape1"))); // the report it was opened on, too
            QVERIFY(!w.isModified());
            // A later change, then the close box: "Cancel" goes back, "No" throws the change away.
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.addObject(ObjectKind::Line);
            platform::MessageBox::clearShown();
            // With Cancel as the answer, close is refused and the window stays visible.
            platform::MessageBox::setNextAnswer(platform::MessageBox::Answer::Cancel);
            w.close();
            QVERIFY(w.isVisible());
            QCOMPARE(platform::MessageBox::lastText(),
                     QStringLiteral("Tasarımda yapılan değişiklikler kaydedilsin mi?"));
            // No closes without saving and ends the dialog as Rejected, so Line1 never reaches r
            // while the saved Shape1 stays.
            platform::MessageBox::setNextAnswer(platform::MessageBox::Answer::No);
            w.close();
            QVERIFY(!w.isVisible());
            QCOMPARE(w.result(), int(QDialog::Rejected));
        }
        QVERIFY(r.findObject(QStringLiteral("Shape1")));
        QVERIFY(!r.findObject(QStringLiteral("Line1")));
        {
            ui::DesignerWindow w(r);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.addObject(ObjectKind::Memo);
            // Yes ends the dialog as Accepted, so the memo added in this window reaches r.
            platform::MessageBox::setNextAnswer(platform::MessageBox::Answer::Yes);
            w.close();
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QVERIFY(r.findObject(QStringLiteral("Memo1")));
        // A save that fails keeps the window's changes as not kept.
        ui::DesignerServices failing;
        // The callback throws; save must catch it, show its text, return false and leave the
        // window modified.
        failing.save = [](const Report&) { throw core::Error(QStringLiteral("Kayıt yazılamadı.")); };
        ui::DesignerWindow w(r, nullptr, failing);
        w.addObject(ObjectKind::Shape);
        QVERIFY(!w.save());
        QVERIFY(w.isModified());
        QCOMPARE(platform::MessageBox::lastText(), QStringLiteral("Kayıt yazılamadı."));
    }

    void pageSetupFieldsClipboardOrderAndAlign()
    {
        Report r = classListReport();
        const ui::DesignerServices services = classListFields();
        ui::DesignerWindow w(r, nullptr, services);
        // A reference into the live document, so later reads see every edit and undo.
        const auto& doc = w.document()->report();
        // Names in list order, which is also the printing order used by the z-order checks below.
        auto dataObjects = [&] {
            QStringList names;
            for (const ReportObject& o : doc.findBand(QStringLiteral("MasterData1"))->objects)
                names << o.name;
            return names;
        };

        // Page setup is an undo step.
        Page setup = doc.pages[0];
        setup.landscape = true;
        setup.margins = QMarginsF(15, 12, 15, 12);
        w.setPageSetup(setup);
        QVERIFY(doc.pages[0].landscape);
        QCOMPARE(doc.pages[0].margins.left(), 15.0);
        w.document()->undoStack()->undo();
        QVERIFY(!doc.pages[0].landscape);

        // The field list holds the dataset's fields; a field goes into the selected memo, or
        // into a new memo when none is selected.
        const QList<QTreeWidgetItem*> found =
            w.fieldList()->findItems(QStringLiteral("OgrNo"), Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0]->parent()->text(0), QStringLiteral("Sorgu"));
        w.select({QStringLiteral("GF")});
        QCOMPARE(w.scene()->selectedObjects(), QStringList{QStringLiteral("GF")});
        // With a memo selected, the field is appended to that memo's text.
        w.insertField(QStringLiteral("Sorgu"), QStringLiteral("OgrNo"));
        QVERIFY(object(w, QStringLiteral("GF"))->text.endsWith(QStringLiteral("[Sorgu.OgrNo]")));
        w.select({});
        // With nothing selected, a new memo Memo1 is created holding just the field.
        w.insertField(QStringLiteral("Sorgu"), QStringLiteral("Puan"));
        QCOMPARE(object(w, QStringLiteral("Memo1"))->text, QStringLiteral("[Sorgu.Puan]"));

        // Copy and paste: new names, a little lower and to the right, on the same band.
        w.select({QStringLiteral("No"), QStringLiteral("Puan")});
        w.copySelected();
        w.paste();
        QCOMPARE(dataObjects().size(), 7);
        QStringList pasted = dataObjects().mid(5);
        // The copies are appended as the last two objects and named after Memo1, which insertField
        // created.
        QCOMPARE(pasted, QStringList({QStringLiteral("Memo2"), QStringLiteral("Memo3")}));
        QCOMPARE(object(w, pasted[0])->text, QStringLiteral("[Sorgu.OgrNo]"));
        // No is at (0, 0, 20, 6), so its copy moved 2 mm right and 2 mm down.
        QCOMPARE(object(w, pasted[0])->geometry, QRectF(2, 2, 20, 6));

        // Z-order: printing follows the list, the last is on top.
        w.select({QStringLiteral("No")});
        // bringToFront moves No to the end of the list and sendToBack to its start.
        w.bringToFront();
        QCOMPARE(dataObjects().last(), QStringLiteral("No"));
        w.sendToBack();
        QCOMPARE(dataObjects().first(), QStringLiteral("No"));

        // Align on the outermost edge: No (0..20) and Puan (100..130).
        w.select({QStringLiteral("No"), QStringLiteral("Puan")});
        // Right alignment uses the outermost right edge, 130: No, spanning 0..20, moves to
        // 110..130 and Puan stays.
        w.alignSelected(ui::DesignerWindow::Edge::Right);
        QCOMPARE(object(w, QStringLiteral("No"))->geometry, QRectF(110, 0, 20, 6));
        QCOMPARE(object(w, QStringLiteral("Puan"))->geometry.right(), 130.0);
        // After that, the outermost left edge is Puan's 100, so both start at 100.
        w.alignSelected(ui::DesignerWindow::Edge::Left);
        QCOMPARE(object(w, QStringLiteral("No"))->geometry.left(), 100.0);
        QCOMPARE(object(w, QStringLiteral("Puan"))->geometry.left(), 100.0);
    }

    void okListsWhatDoesNotResolve()
    {
        Report r = classListReport();
        const ui::DesignerServices services = classListFields();
        ui::DesignerWindow w(r, nullptr, services);
        // With the class list's fields known, the fixture has nothing unresolved.
        QCOMPARE(w.problems(), QStringList());
        for (const auto& [dataset, field] : {std::pair{QStringLiteral("Sorgu"), QStringLiteral("OgrNoo")},
                                             std::pair{QStringLiteral("Ogrenci"), QStringLiteral("Ad")},
                                             std::pair{QString(), QStringLiteral("Bilinmez")}}) {
            w.select({}); // each into a memo of its own
            w.insertField(dataset, field);
        }
        const QStringList problems = w.problems();
        // Each unresolved case gets its own wording: an unknown field of a known dataset, an
        // unknown dataset, and a bare name with no dataset.
        QCOMPARE(problems, QStringList({QStringLiteral("Memo1: bilinmeyen alan [Sorgu.OgrNoo]"),
                                        QStringLiteral("Memo2: bilinmeyen veri kümesi [Ogrenci.Ad]"),
                                        QStringLiteral("Memo3: bilinmeyen ad [Bilinmez]")}));
        // The copy keeps the name Memo1, so the single problem checkTemplate finds for the broken
        // expression is prefixed with it.
        ReportObject broken = *object(w, QStringLiteral("Memo1"));
        broken.text = QStringLiteral("[1 +]");
        Report withBroken = r;
        withBroken.findBand(QStringLiteral("MasterData1"))->objects.append(broken);
        QCOMPARE(checkTemplate(withBroken, services.fields).size(), 1);
        QVERIFY(checkTemplate(withBroken, services.fields).first().startsWith(QStringLiteral("Memo1: ")));
        // OK tells, but keeps the design.
        platform::MessageBox::clearShown();
        // OK shows the problem list but still accepts, so Memo3 reaches r.
        w.accept();
        QVERIFY(platform::MessageBox::lastText().contains(QStringLiteral("[Sorgu.OgrNoo]")));
        QVERIFY(r.findObject(QStringLiteral("Memo3")));
    }
};

// QTEST_MAIN provides the application object that the windows and screen queries above need.
QTEST_MAIN(TestDesigner)
#include "TestDesigner.moc"
