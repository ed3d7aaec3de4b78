/*
 * Shows one question with an optional entry line and reports the answer as result 1 for accept or
 * 2 for reject. The same box serves one question after another: Prepare sets the texts, entry and
 * buttons before each showing, and showEvent then picks the focus and position to suit what
 * Prepare made visible. The entry keeps its text on accept and is emptied on reject, whether by
 * button or Escape.
 */
#include "main/dialogs/AskBoxDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const char* const kAcceptStyle = "QPushButton { color: green; font-weight: bold; }";
const char* const kRejectStyle = "QPushButton { color: red; font-weight: bold; }";
} // namespace

TAskBoxDlg::TAskBoxDlg(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("TAskBoxDlg");
    setModal(true);
    AskCaption = new QLabel(this);
    AskCaption->setObjectName("AskCaption");
    AskCaption->setWordWrap(true);
    AskText = new QLineEdit(this);
    AskText->setObjectName("AskText");
    btnAccept = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), "Accept", this);
    btnAccept->setObjectName("btnAccept");
    btnAccept->setStyleSheet(kAcceptStyle);
    // Enter in the entry arrives through returnPressed; with auto-default on, the dialog could
    // also take the key as a click on a button.
    btnAccept->setAutoDefault(false);
    btnReject = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Reject", this);
    btnReject->setObjectName("btnReject");
    btnReject->setStyleSheet(kRejectStyle);
    btnReject->setAutoDefault(false);
    Hidden = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    Hidden->setObjectName("Hidden");
    Hidden->setStyleSheet(kRejectStyle);
    Hidden->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAccept);
    buttons->addWidget(btnReject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AskCaption);
    layout->addWidget(AskText, 0, Qt::AlignLeft);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(btnAccept, &QPushButton::clicked, this, &TAskBoxDlg::acceptClicked);
    connect(AskText, &QLineEdit::returnPressed, this, &TAskBoxDlg::acceptClicked);
    connect(btnReject, &QPushButton::clicked, this, &TAskBoxDlg::reject);
}

void TAskBoxDlg::Prepare(const QString& caption, const QString& message, const QString& defaultText, int editLength,
                         int fontSize, const QColor& fontColour, bool showReject, bool rejectLooksLikeAccept,
                         const QString& acceptCaption, const QString& rejectCaption)
{
    setWindowTitle(caption);
    AskCaption->setText(message);
    QFont f = AskCaption->font();
    f.setBold(true);
    if (fontSize > 0)
        f.setPointSize(fontSize);
    AskCaption->setFont(f);
    QPalette p = AskCaption->palette();
    p.setColor(QPalette::WindowText, fontColour.isValid() ? fontColour : QColor(Qt::black));
    AskCaption->setPalette(p);

    AskText->setMaxLength(editLength > 0 ? editLength : 32767);
    AskText->setText(defaultText);
    // An entry of 20 characters is 9 * 20 + 6 = 186 pixels wide; with a length of 0 the entry is
    // hidden further down.
    AskText->setFixedWidth(9 * editLength + 6);

    btnReject->setVisible(showReject);
    btnReject->setText("Reject");
    // The reject button may still wear the look borrowed for the previous question, so its red
    // look is taken from Hidden, which Prepare leaves unchanged.
    const QPushButton* look = rejectLooksLikeAccept ? btnAccept : Hidden;
    btnReject->setIcon(look->icon());
    btnReject->setStyleSheet(look->styleSheet());

    btnAccept->setText(editLength == 0 ? "OK" : "Accept");
    AskText->setVisible(editLength > 0);

    // Comes after the default captions, so an empty argument keeps the default and any other text
    // replaces it.
    if (!acceptCaption.isEmpty())
        btnAccept->setText(acceptCaption);
    if (!rejectCaption.isEmpty())
        btnReject->setText(rejectCaption);
    focusReject_ = showReject;
    adjustSize();
}

void TAskBoxDlg::acceptClicked() { done(1); }

void TAskBoxDlg::reject()
{
    // QDialog's own reject would give 0; here Escape and the button both give 2.
    AskText->clear();
    done(2);
}

void TAskBoxDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    AskText->selectAll();
    // Children count as visible once the box is being shown, so the focus is chosen here rather
    // than in Prepare.
    if (AskText->isVisible())
        AskText->setFocus();
    else if (focusReject_ && btnReject->isVisible())
        btnReject->setFocus();
    else
        btnAccept->setFocus();
    if (QWidget* main = parentWidget()) {
        const QRect frame = main->frameGeometry();
        // With the main window's frame at 200, 50 the box opens at 200, 150.
        move(frame.left(), frame.top() + 100);
    }
}
