/*
 * Shows a prepared report one page at a time in a modal window and sends it on to a printer or a
 * file. The dialog owns the report, while the page view only points at it and holds the current
 * page and zoom, which the dialog reads back instead of keeping copies. Every change of page or
 * zoom goes to the view first and then through updateState(), so labels and buttons follow what
 * the view accepted. The proposed save folder is shared by all previews in the program.
 */
#include "report/PreviewDialog.h"

#include "report/PdfExport.h"
#include "report/ReportPrinter.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {
constexpr double MinZoom = 0.25;
constexpr double MaxZoom = 4.0;
constexpr double ZoomStep = 1.25;
} // namespace

// ---- PageView ----

PageView::PageView(const PreparedReport* report, QWidget* parent)
    : QWidget(parent), report_(report)
{
    // Qt does not clear the background first, so paintEvent() has to fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The index is not checked here: showPage() clamps it before calling. On an empty report page 0 is
// harmless, because sizing and painting test for that first.
void PageView::setPage(int index)
{
    page_ = index;
    resize(sizeHint());
    // Pages of equal size leave the resize without effect, so the repaint must be requested
    // explicitly.
    update();
}

void PageView::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, MinZoom, MaxZoom);
    resize(sizeHint());
    update();
}

// At 96 dpi and zoom 1.0 this gives about 3.78 pixels, so a page 210 mm wide takes 793.7 pixels,
// which sizeHint() rounds up to 794.
double PageView::pixelsPerMm() const { return logicalDpiX() / 25.4 * zoom_; }

QSize PageView::sizeHint() const
{
    if (report_->isEmpty())
        return QSize(200, 200);
    const QSizeF mm = report_->pages[page_].size;
    return QSize(qCeil(mm.width() * pixelsPerMm()), qCeil(mm.height() * pixelsPerMm()));
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (report_->isEmpty())
        return;
    report_->paintPage(p, page_, pixelsPerMm());
}

// ---- PreviewDialog ----

PreviewDialog::PreviewDialog(PreparedReport report, QWidget* parent, ReportPrinter* printer)
    : QDialog(parent), report_(std::move(report)), printer_(printer)
{
    setWindowTitle(report_.title.isEmpty() ? tr("Preview") : report_.title);
    setModal(true);

    auto* bar = new QToolBar(this);
    first_ = bar->addAction(tr("First"), this, [this] { showPage(0); });
    previous_ = bar->addAction(tr("Previous"), this, [this] { showPage(currentPage() - 1); });
    next_ = bar->addAction(tr("Next"), this, [this] { showPage(currentPage() + 1); });
    last_ = bar->addAction(tr("Last"), this, [this] { showPage(pageCount() - 1); });
    first_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    // As shortcuts, these keys turn the page instead of scrolling within it.
    previous_->setShortcut(QKeySequence(Qt::Key_PageUp));
    next_->setShortcut(QKeySequence(Qt::Key_PageDown));
    last_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    pageLabel_ = new QLabel(bar);
    bar->addWidget(pageLabel_);
    bar->addSeparator();
    zoomOut_ = bar->addAction(tr("Zoom out"), this, [this] { setZoom(zoom() / ZoomStep); });
    zoomIn_ = bar->addAction(tr("Zoom in"), this, [this] { setZoom(zoom() * ZoomStep); });
    zoomOut_->setShortcut(QKeySequence::ZoomOut);
    zoomIn_->setShortcut(QKeySequence::ZoomIn);
    bar->addAction(tr("100%"), this, [this] { setZoom(1.0); });
    bar->addAction(tr("Page width"), this, [this] { fitWidth(); });
    zoomLabel_ = new QLabel(bar);
    bar->addWidget(zoomLabel_);
    bar->addSeparator();
    bar->addAction(tr("Print"), this, [this] { printReport(); });
    bar->addAction(tr("Save"), this, [this] { saveReport(); });
    bar->addAction(tr("Close"), this, &QDialog::accept);

    // The view keeps a pointer to the member, not to the constructor's argument, which has been
    // moved from. The scroll area takes ownership of the view below.
    view_ = new PageView(&report_);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll_);
    // As large as a page reads well, but never more than the screen holds (a 1024 x 768
    // screen keeps room for the window's frame and the task bar).
    QSize size(1000, 700);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(24, 68));
    resize(size);
    view_->setPage(0);
    updateState();
}

// Defined here because the header only declares ReportPrinter, and destroying the unique_ptr needs
// the full type.
PreviewDialog::~PreviewDialog() = default;

int PreviewDialog::currentPage() const { return view_->page(); }

void PreviewDialog::showPage(int index)
{
    if (report_.isEmpty())
        return;
    // Previous on the first page asks for -1 and stays at 0. The empty case has to return earlier,
    // since clamp needs an upper bound not below the lower one.
    view_->setPage(std::clamp(index, 0, pageCount() - 1));
    scroll_->verticalScrollBar()->setValue(0);
    updateState();
}

double PreviewDialog::zoom() const { return view_->zoom(); }

// The view limits the factor: zooming in from 3.2 gives 4.0, and one more step asks for 5.0 but
// stays at 4.0.
void PreviewDialog::setZoom(double zoom)
{
    view_->setZoom(zoom);
    updateState();
}

void PreviewDialog::fitWidth()
{
    if (report_.isEmpty())
        return;
    // Measured at zoom 1.0 whatever the current zoom, so the quotient below is the new zoom
    // itself, not a correction to the old one. For 793.7 pixels and a viewport of 998, it is 994 /
    // 793.7, about 1.25.
    const double pageWidthPx = report_.pages[currentPage()].size.width() * view_->logicalDpiX() / 25.4;
    const int available = scroll_->viewport()->width() - 4;
    if (pageWidthPx > 0 && available > 0)
        setZoom(available / pageWidthPx);
}

QString PreviewDialog::pageCaption() const
{
    return tr("Page %1 of %2").arg(report_.isEmpty() ? 0 : currentPage() + 1).arg(pageCount());
}

void PreviewDialog::updateState()
{
    pageLabel_->setText(pageCaption());
    zoomLabel_->setText(QStringLiteral("%1%").arg(qRound(zoom() * 100)));
    const int p = currentPage();
    first_->setEnabled(p > 0);
    previous_->setEnabled(p > 0);
    next_->setEnabled(p + 1 < pageCount());
    last_->setEnabled(p + 1 < pageCount());
    // Exact comparison works because clamping returns the limit itself once it is reached.
    zoomIn_->setEnabled(zoom() < MaxZoom);
    zoomOut_->setEnabled(zoom() > MinZoom);
}

bool PreviewDialog::saveTo(const QString& path, QString* error) const
{
    if (path.endsWith(QStringLiteral(".qrp"), Qt::CaseInsensitive))
        return report_.save(path, error);
    return exportPdf(report_, path, error);
}

void PreviewDialog::printReport()
{
    // A printer created here is kept for the dialog's lifetime, so a second print starts from the
    // choices made for the first. One passed in stays the caller's and must outlive the dialog.
    if (!printer_) {
        ownPrinter_ = std::make_unique<ReportPrinter>();
        printer_ = ownPrinter_.get();
    }
    if (!printer_->setup(this, pageCount()))
        return;
    QString error;
    if (!printer_->print(report_, &error))
        QMessageBox::warning(this, windowTitle(), error);
}

namespace {
QString& saveFolderSetting()
{
    // Built on first use and shared through the returned reference, by which setSaveFolder()
    // changes it. While it is empty, saveFolder() falls back to the home folder.
    static QString folder;
    return folder;
}
} // namespace

void PreviewDialog::setSaveFolder(const QString& folder) { saveFolderSetting() = folder; }

QString PreviewDialog::saveFolder()
{
    return saveFolderSetting().isEmpty() ? QDir::homePath() : saveFolderSetting();
}

QString PreviewDialog::proposedSavePath() const
{
    QString name;
    // Control characters go as well. Spaces are collapsed only afterwards, to close the gaps left
    // behind: "Sales / North" becomes "Sales North".
    for (QChar c : report_.title)
        if (!QStringLiteral("/\\:*?\"<>|").contains(c) && c.unicode() >= 32)
            name += c;
    name = name.simplified();
    if (name.isEmpty())
        name = QStringLiteral("Report");
    return QDir(saveFolder()).filePath(name + QStringLiteral(".pdf"));
}

void PreviewDialog::saveReport()
{
    const QString pdf = tr("PDF files (*.pdf)");
    const QString qrp = tr("Saved reports (*.qrp)");
    // Goes in as the preselected filter and comes back as the one the user picked.
    QString chosen = pdf;
    QDir().mkpath(saveFolder());
    QString path =
        QFileDialog::getSaveFileName(this, tr("Save the report"), proposedSavePath(), pdf + ";;" + qrp, &chosen);
    if (path.isEmpty())
        return;
    // saveTo() picks the format from the ending alone, so the chosen filter is turned into one:
    // "sales" with the second filter becomes "sales.qrp".
    const QString ext = chosen == qrp ? QStringLiteral(".qrp") : QStringLiteral(".pdf");
    if (!path.endsWith(ext, Qt::CaseInsensitive))
        path += ext;
    QString error;
    if (!saveTo(path, &error))
        QMessageBox::warning(this, windowTitle(), error);
    else
        QMessageBox::information(this, windowTitle(),
                                 tr("The report has been saved as %1").arg(QDir::toNativeSeparators(path)));
}

void previewReport(const PreparedReport& report, QWidget* parent, ReportPrinter* printer)
{
    // The dialog takes its report by value, so it works on a copy.
    PreviewDialog dialog(report, parent, printer);
    dialog.exec();
}

} // namespace report
