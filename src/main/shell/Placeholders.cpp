#include "main/shell/Placeholders.h"

#include "main/SharedState.h"
#include "main/shell/MainWindow.h"
#include "main/shell/ScreenRegistry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPlaceholderScreen::TPlaceholderScreen(const QString& className, TMain& main)
    : main_(main)
{
    setObjectName(className);
    const QString caption = MainState().GetLocation(TMainState::LocScreenCaption);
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

void TPlaceholderScreen::closeEvent(QCloseEvent* event)
{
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
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignCenter);
}
