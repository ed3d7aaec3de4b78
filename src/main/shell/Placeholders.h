#pragma once
// Stand-ins for screens and dialogs that are not available yet. A placeholder screen behaves
// as every child screen of the menu does: it takes location 29 as its caption, hides the main
// menu while it is open and shows it again when it closes.
#include <QDialog>
#include <QWidget>

class TMain;

class TPlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    TPlaceholderScreen(const QString& className, TMain& main);
    QString ClassName() const { return objectName(); }
    QString RunMode() const { return runMode_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter and Escape return to the menu, as the button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TMain& main_;
    QString runMode_;
    bool closed_ = false;
};

class TPlaceholderDialog : public QDialog {
    Q_OBJECT
public:
    TPlaceholderDialog(const QString& className, TMain& main);
};
