#pragma once

#include "report/Model.h"
#include "report/PageModel.h"
#include "report/ReportPresenter.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QTreeWidget;

namespace report::ui {

class PageView;

/// The preview: pages one under the other, zoom, page navigation, find, outline, print,
/// page setup and the export menu.
class PreviewWindow final : public QDialog
{
    Q_OBJECT

public:
    /// Lays the report out again for a new page setup; empty disables "Sayfa Yapısı".
    using Reprepare = ReportPresenter::Reprepare;

    PreviewWindow(PreparedReport prepared, QWidget* parent = nullptr, Reprepare reprepare = {}, Page setup = {});

    const PreparedReport& prepared() const { return m_prepared; }
    int currentPage() const { return m_current; }
    void goToPage(int page);
    void setZoomPercent(int percent);
    void zoomToWidth();
    void zoomToPage();
    /// Finds the next text (case-insensitive) after the current hit; false when there is none.
    bool findNext(const QString& text, bool backwards = false);
    /// Export through the file dialog to the chosen format ("pdf", "png", "jpg", "tif", "xlsx",
    /// "csv", "html", "txt").
    void exportAs(const QString& format);
    void print();
    void pageSetup();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void refresh();
    void updatePageLabel();
    void scrolled();
    void refit();

    PreparedReport m_prepared;
    Reprepare m_reprepare;
    Page m_setup;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoom = nullptr;
    QLineEdit* m_find = nullptr;
    QTreeWidget* m_outline = nullptr;
    int m_current = 0;
    int m_findPage = -1;
    int m_findItem = -1;
    bool m_jumping = false;
    enum class Fit { None, Width, Page } m_fit = Fit::Width;
};

/// Shows the preview modally.
class PreviewPresenter final : public ReportPresenter
{
public:
    void present(const PreparedReport& prepared, QWidget* parent) override;
    void presentWithPageSetup(const PreparedReport& prepared, QWidget* parent, const Reprepare& reprepare,
                              const Page& setup) override;
};

} // namespace report::ui
