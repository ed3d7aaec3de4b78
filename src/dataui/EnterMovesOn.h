#pragma once
// Makes Enter in the edit fields of a form move on: the key is swallowed and the focus goes
// to the next control in tab order that is visible, enabled and can take the focus at all
// (controls that are left out of tabbing included). Edit fields are one-line edits, drop-down
// lists, spin and date boxes and check boxes; multi-line edits, grids and buttons keep their
// own Enter. A control can be left out by setting its property "enterMovesOn" to false.
#include <QObject>
#include <QPointer>

class QWidget;

namespace dataui {

class EnterMovesOn : public QObject {
    Q_OBJECT
public:
    // Works for the form's controls for as long as the form lives.
    explicit EnterMovesOn(QWidget* form);

    // The control after `from` in the form's tab order that Enter moves to; nullptr when none.
    static QWidget* nextControl(QWidget* from, QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> form_;
};

} // namespace dataui
