/*
 * Shows a centred notice in place of a screen or dialog, and keeps the main menu in step with it.
 * The screen's constructor takes its caption and run mode from the shared state and switches the
 * menu off. The button and the keys both go through CloseChildScreen, which leads to closeEvent,
 * where the menu is switched on again. The dialog leaves the menu alone and ends through reject.
 */
#include "main/shell/Placeholders.h"

#include "main/SharedState.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"

#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPlaceholderScreen::TPlaceholderScreen(const QString& className, TMain& main)
    : main_(main)
{
    setObjectName(className);
    // Screens opened without a program check (so location 29 still names the screen before)
    // and with a caption of their own.
    static const QHash<QString, QString> ownCaptions = {
        {QStringLiteral("TAvail"), QStringLiteral("Reservations calendar")}};
    // Location 29 is shared and the next granted access check overwrites it, so the caption is
    // taken once, here. For "TAvail" the table wins over whatever the location holds.
    const QString caption = ownCaptions.value(className, MainState().GetLocation(TMainState::LocScreenCaption));
    // Copied at opening, so RunMode() keeps its answer when the location changes later.
    runMode_ = MainState().GetLocation(TMainState::LocRunMode);
    setWindowTitle(caption);
    auto* text = new QLabel(caption + "\n\nThis screen is not available yet.", this);
    text->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton("Return to menu", this);
    connect(close, &QPushButton::clicked, this, [this] { CloseChildScreen(this); });
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignCenter);
    layout->addStretch();
    main_.SetMenuItems(false, caption);
}

void TPlaceholderScreen::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        CloseChildScreen(this);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TPlaceholderScreen::closeEvent(QCloseEvent* event)
{
    // A widget can receive more than one close event. The flag makes the menu and the logon mode
    // change on the first one only, so a late second event cannot disturb a screen opened since.
    if (!closed_) {
        closed_ = true;
        // The booking reports window switches the logon mode off when it closes.
        if (objectName() == QLatin1String("TMissBook"))
            MainState().SetFlags(TMainState::FlagLogonMode, false);
        main_.SetMenuItems(true, QString());
    }
    event->accept();
}

TPlaceholderDialog::TPlaceholderDialog(const QString& className, TMain& main)
    : QDialog(&main)
{
    setObjectName(className);
    setModal(true);
    setWindowTitle(MainState().GetAppName());
    auto* text = new QLabel("This dialog is not available yet.", this);
    auto* close = new QPushButton("Close", this);
    close->setDefault(true); // Enter closes, as Escape does
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignCenter);
}
