// Every maintenance window of the menu, on a 1024x768 screen, keeps its edit boxes where they
// are while its user adds a record: browsing, after Insert, after typing the new code the
// window asks for, and back to browsing after Reject. A box that shows only while adding
// never lies over a box that stays, so a click aimed at a box lands in that box. The windows
// are those of the menu's own list of commands whose window is built on the maintenance frame.
#include "MenuWindowsFixture.h"

#include "master/frame/MaintFrame.h"
#include "master/renters/RenterMaint.h"
#include "support/UserInput.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

using namespace menuwindowstest;

namespace {

using MenuWindows = MenuWindowsFixture;

bool isEditBox(const QWidget* w)
{
    if (!qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QAbstractSpinBox*>(w)
        && !qobject_cast<const QComboBox*>(w) && !qobject_cast<const QPlainTextEdit*>(w)
        && !qobject_cast<const QTextEdit*>(w))
        return false;
    // The line edit inside a drop-down or a spin box is that box.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return false;
    return true;
}

// The shown edit boxes of the window, each with its place in the window.
QHash<QWidget*, QRect> editBoxPlaces(QWidget* screen)
{
    QHash<QWidget*, QRect> places;
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (isEditBox(w) && w->isVisible())
            places.insert(w, QRect(w->mapTo(screen, QPoint(0, 0)), w->size()));
    return places;
}

// A box as its user knows it: by its caption where it has one.
std::string boxName(QWidget* screen, QWidget* box)
{
    QString name = box->metaObject()->className();
    if (!box->objectName().isEmpty())
        name += " " + box->objectName();
    for (QLabel* label : screen->findChildren<QLabel*>())
        if (label->buddy() == box)
            name += " \"" + label->text() + "\"";
    return name.toStdString();
}

std::string rectText(const QRect& r)
{
    return QString("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Compares the boxes now shown with those of the browsing window; the number of boxes that
// stayed shown.
int expectBoxesInPlace(QWidget* screen, const QHash<QWidget*, QRect>& browsing, const std::string& what)
{
    const QHash<QWidget*, QRect> now = editBoxPlaces(screen);
    int stayed = 0;
    for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
        if (!browsing.contains(it.key()))
            continue;
        ++stayed;
        EXPECT_EQ(rectText(it.value()), rectText(browsing.value(it.key())))
            << what << ": " << boxName(screen, it.key()) << " moved";
    }
    for (auto added = now.constBegin(); added != now.constEnd(); ++added) {
        if (browsing.contains(added.key()))
            continue;
        for (auto kept = now.constBegin(); kept != now.constEnd(); ++kept)
            if (browsing.contains(kept.key()))
                EXPECT_FALSE(added.value().intersects(kept.value()))
                    << what << ": " << boxName(screen, added.key()) << " " << rectText(added.value()) << " lies over "
                    << boxName(screen, kept.key()) << " " << rectText(kept.value());
    }
    return stayed;
}

// The shown button of the window captioned "Reject" that its user can click: the tool bar's,
// or that of the panel the window shows while adding.
QAbstractButton* shownReject(QWidget* screen)
{
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && QString(b->text()).remove('&') == "Reject")
            return b;
    return nullptr;
}

// Adds a record as its user does, checking the boxes at each step against the browsing
// window; the number of boxes compared.
int addAndReject(MenuWindowsFixture& f, master::TMaintFrame* frame, const std::string& what)
{
    EXPECT_EQ(frame->Mode(), master::MaintMode::Read) << what;
    EXPECT_TRUE(frame->btnInsert->isEnabled()) << what;
    const QHash<QWidget*, QRect> browsing = editBoxPlaces(frame);
    int stayed = 0;

    // Insert, every question answered Yes and a code asked for in a box answered "ZZ".
    f.responder->fallback = platform::Answer::Yes;
    f.responder->typed = QStringList{"ZZ"};
    testsupport::click(frame->btnInsert);
    testsupport::settle();
    stayed += expectBoxesInPlace(frame, browsing, what + " after Insert");

    // A new code typed into the box the window put the focus on, and Enter.
    auto* codeBox = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (frame->Mode() == master::MaintMode::Edit && !frame->btnAccept->isEnabled() && codeBox
        && frame->isAncestorOf(codeBox)) {
        testsupport::type(codeBox, "ZZ");
        testsupport::enter(codeBox);
        testsupport::settle();
        stayed += expectBoxesInPlace(frame, browsing, what + " after the new code");
    }

    // Reject, and the window browses again.
    for (int i = 0; i < 3 && frame->Mode() != master::MaintMode::Read; ++i) {
        QAbstractButton* reject = shownReject(frame);
        if (!reject)
            break;
        testsupport::click(reject);
        testsupport::settle();
    }
    EXPECT_EQ(frame->Mode(), master::MaintMode::Read) << what << " " << f.texts().join("|").toStdString();
    if (frame->Mode() == master::MaintMode::Read)
        stayed += expectBoxesInPlace(frame, browsing, what + " back to browsing");
    f.responder->typed.clear();
    return stayed;
}

} // namespace

TEST_F(MenuWindows, EveryMaintenanceWindowKeepsItsEditBoxesInPlaceWhileAddingAt1024x768)
{
    ASSERT_NO_FATAL_FAILURE(makeSiteForEveryWindow());
    logOnAt1024x768();
    ASSERT_NE(main, nullptr);
    QStringList checked; // the windows whose boxes stayed shown while adding, and were compared
    int frames = 0;
    for (const TMenuEntry* command : windowCommands()) {
        const QList<QMdiSubWindow*> children = open(*command);
        if (children.size() != 1) {
            for (QMdiSubWindow* w : children)
                closeWithoutKeeping(w);
            continue;
        }
        auto* frame = qobject_cast<master::TMaintFrame*>(children[0]->widget());
        if (!frame) {
            closeWithoutKeeping(children[0]);
            continue;
        }
        ++frames;
        const std::string what = (command->name + " " + frame->objectName()).toStdString();
        if (addAndReject(*this, frame, what) > 0)
            checked << frame->objectName();
        // The renter window's companies, in the same window.
        if (auto* renters = qobject_cast<TRenterMaint*>(frame)) {
            testsupport::click(renters->cbSwitch);
            settle();
            ASSERT_FALSE(renters->cbSwitch->isChecked());
            if (addAndReject(*this, frame, what + " companies") > 0)
                checked << frame->objectName() + " companies";
        }
        closeWithoutKeeping(children[0]);
    }
    EXPECT_GE(frames, 7);
    // Those of the breakdown cover, the makes and models and the companies were compared.
    for (const char* window : {"TBreakMaint", "TVTMaint", "TRenterMaint companies"})
        EXPECT_TRUE(checked.contains(window)) << window << ": " << checked.join("|").toStdString();
}
