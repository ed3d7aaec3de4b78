/*
 * Holds one export path in a modal box and hands it back to the caller. ChooseFile seeds the
 * folder and the proposed path, then blocks in exec; browse may replace the path meanwhile, and
 * the two buttons end the loop with 1 or 2. The text of ExportLocation is the shared state:
 * browsing starts from it and the returned value is read from it.
 */
#include "main/dialogs/ExportDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TExportDialog::TExportDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("ExportDialog");
    setWindowTitle("Export data");
    setModal(true);
    ExportLocation = new QLineEdit(this);
    ExportLocation->setObjectName("ExportLocation");
    ExportLocation->setReadOnly(true);
    ExportLocation->setMinimumWidth(360);
    btnBrowse = new QToolButton(this);
    btnBrowse->setText("...");
    btnBrowse->setToolTip("Save file as");
    btnExportGo = new QPushButton("Export", this);
    btnExportGo->setObjectName("btnExportGo");
    btnExportCancel = new QPushButton("Cancel", this);
    btnExportCancel->setObjectName("btnExportCancel");

    auto* location = new QHBoxLayout;
    location->addWidget(ExportLocation, 1);
    location->addWidget(btnBrowse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExportGo);
    buttons->addWidget(btnExportCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(location);
    layout->addLayout(buttons);

    connect(btnBrowse, &QToolButton::clicked, this, &TExportDialog::browse);
    connect(btnExportGo, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnExportCancel, &QPushButton::clicked, this, [this] { done(2); });
}

void TExportDialog::browse()
{
    QFileDialog dialog(this, "Save file as");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // QFileDialog adds this suffix to a name typed without one, so "report" comes back as
    // "report.PDF".
    dialog.setDefaultSuffix("PDF");
    dialog.setNameFilter("Adobe Acrobat files (*.pdf *.PDF);;All files (*)");
    const QString current = ExportLocation->text();
    // A path already in the field wins over initialFolder_, so browsing again starts where the
    // last choice was made.
    dialog.setDirectory(current.isEmpty() ? initialFolder_ : QFileInfo(current).absolutePath());
    if (!current.isEmpty())
        dialog.selectFile(QFileInfo(current).fileName());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString chosen = dialog.selectedFiles().first();
        // The file must go into a folder that exists.
        if (QFileInfo(chosen).absoluteDir().exists())
            ExportLocation->setText(QDir::toNativeSeparators(chosen));
    }
}

QString TExportDialog::ChooseFile(const QString& folder, const QString& proposedPath)
{
    SetInitialFolder(folder);
    ExportLocation->setText(proposedPath);
    if (isVisible())
        return QString();
    // Escape or closing the window ends exec with 0, which like Cancel's 2 gives an empty string.
    return exec() == 1 ? ExportLocation->text() : QString();
}
