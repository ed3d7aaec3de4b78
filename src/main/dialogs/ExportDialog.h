#pragma once
// The export file-name dialog: the caller sets the folder to browse from and a proposed file
// name; "Export" (result 1) takes the file in ExportLocation, "Cancel" (result 2) writes nothing.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

class TExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit TExportDialog(QWidget* parent);

    QLineEdit* ExportLocation;   // read-only; filled by the caller or by browsing
    QToolButton* btnBrowse;      // "Save file as"
    QPushButton* btnExportGo;    // "Export": result 1
    QPushButton* btnExportCancel; // "Cancel": result 2

    void SetInitialFolder(const QString& folder) { initialFolder_ = folder; }
    QString InitialFolder() const { return initialFolder_; }

    // Shows the dialog for a proposed file and returns the chosen file, or an empty text
    // when it was cancelled. This is the program's export file chooser.
    QString ChooseFile(const QString& folder, const QString& proposedPath);

private:
    void browse();
    QString initialFolder_;
};
