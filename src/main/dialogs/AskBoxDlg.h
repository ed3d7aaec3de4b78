#pragma once
// The question box: a bold, word-wrapped message, an optional one-line entry and the accept
// and reject buttons. One instance lives for the run; AskBox (main/shell/AskBoxes.h) fills
// and shows it.
#include <QColor>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TAskBoxDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAskBoxDlg(QWidget* mainWindow);

    QLabel* AskCaption;
    QLineEdit* AskText;
    QPushButton* btnAccept; // result 1
    QPushButton* btnReject; // result 2, empties the entry
    QPushButton* Hidden;    // never shown: the glyph and colour the reject button can borrow

    // Fills the box for one question (the caption, message, entry and buttons).
    void Prepare(const QString& caption, const QString& message, const QString& defaultText, int editLength,
                 int fontSize, const QColor& fontColour, bool showReject, bool rejectLooksLikeAccept,
                 const QString& acceptCaption, const QString& rejectCaption);
    // Whether the reject button takes the focus when there is no entry.
    bool FocusReject() const { return focusReject_; }
    // Set while AskBox waits for an answer: the program's responder then shows this box.
    bool IsPending() const { return pending_; }
    void SetPending(bool on) { pending_ = on; }

    void reject() override; // Escape: empties the entry, result 2

protected:
    void showEvent(QShowEvent* event) override;

private:
    void acceptClicked();
    QString rejectStyle_;
    bool focusReject_ = false;
    bool pending_ = false;
};
