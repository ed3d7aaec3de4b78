#pragma once
// The modal preview of a prepared report: paging, zoom, printing and saving (PDF by default,
// or the saved-report format that the preview can open again).
#include "report/PreparedReport.h"

#include <QDialog>

class QAction;
class QLabel;
class QScrollArea;

namespace report {

class ReportPrinter;

// Paints one page of a prepared report at a zoom factor (1.0 = actual size on screen).
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(const PreparedReport* report, QWidget* parent = nullptr);
    void setPage(int index);
    int page() const { return page_; }
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    // Screen pixels to the millimetre at the current zoom.
    double pixelsPerMm() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const PreparedReport* report_;
    int page_ = 0;
    double zoom_ = 1.0;
};

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `printer`, when given, is the printer shared with other reports; otherwise the dialog
    // keeps its own.
    explicit PreviewDialog(PreparedReport report, QWidget* parent = nullptr, ReportPrinter* printer = nullptr);
    ~PreviewDialog() override;

    int pageCount() const { return report_.pageCount(); }
    int currentPage() const; // 0-based
    void showPage(int index);
    double zoom() const;
    void setZoom(double zoom);
    // Zoom so that the page's width fills the view.
    void fitWidth();
    QString pageCaption() const;
    PageView* pageView() const { return view_; }

    QAction* firstAction() const { return first_; }
    QAction* previousAction() const { return previous_; }
    QAction* nextAction() const { return next_; }
    QAction* lastAction() const { return last_; }
    QAction* zoomInAction() const { return zoomIn_; }
    QAction* zoomOutAction() const { return zoomOut_; }

    // Saves to `path`: a saved-report file when it ends in ".qrp", otherwise a PDF.
    bool saveTo(const QString& path, QString* error = nullptr) const;

    // The folder "Save" proposes (the program sets its export folder; the home folder until
    // then) and the file it proposes there: the report's title without the characters a file
    // name cannot hold, as a PDF.
    static void setSaveFolder(const QString& folder);
    static QString saveFolder();
    QString proposedSavePath() const;

private:
    void printReport();
    void saveReport();
    void updateState();

    PreparedReport report_;
    ReportPrinter* printer_;
    std::unique_ptr<ReportPrinter> ownPrinter_;
    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QAction *first_ = nullptr, *previous_ = nullptr, *next_ = nullptr, *last_ = nullptr;
    QAction *zoomIn_ = nullptr, *zoomOut_ = nullptr;
};

// Shows the preview modally; returns when it is closed.
void previewReport(const PreparedReport& report, QWidget* parent = nullptr, ReportPrinter* printer = nullptr);

} // namespace report
