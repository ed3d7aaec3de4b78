// The master-data screens and the shared dialogs as a user meets them on a 1024x768 screen:
// no caption, heading, box title or button text is cut, the screen fits the main window
// (scrolling where it must) and every button can be reached.
#include "MasterFixture.h"

#include "main/dialogs/AskBoxDlg.h"
#include "main/dialogs/ExportDialog.h"
#include "main/dialogs/PayBoxDlg.h"
#include "main/dialogs/PocketCalculator.h"
#include "main/dialogs/VatCalcDialog.h"
#include "main/shell/MainWindow.h"
#include "master/MasterScreens.h"
#include "master/fleet/FleetMaint.h"
#include "master/frame/MaintFrame.h"
#include "platform/MessageResponder.h"
#include "schema/Schema.h"
#include "support/LoggedOnMain.h"
#include "support/ScreenFit.h"
#include "support/SiteCopy.h"
#include "platform/PageControl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace mastertest;
using testsupport::checkEveryPage;
using testsupport::cutTexts;

namespace {

// Holds the main window for the test that needs one; the dialog and box tests leave main null and
// show their windows on their own. The tests share one pattern: show a window, settle it so that
// its layout is done, then collect the texts that are cut. Modal boxes are measured from a timer
// while they are open, because the call that shows them does not return until they close.
struct ScreenFit : MasterFixture {
    std::unique_ptr<TMain> main;

    void TearDown() override
    {
        // Closed before the base fixture goes, since the window works on that fixture's folder. It
        // is also reached with main still null, in the tests that start no main window.
        testsupport::closeQuietly(main);
        settle();
        MasterFixture::TearDown();
    }
};

} // namespace

// Opens the screens one after another in the same main window and checks each as it opens. Where a
// new record can be started, the screen is checked a second time in edit mode, as other panels
// show then.
TEST_F(ScreenFit, EveryMasterScreenFitsA1024x768MainWindow)
{
    RegisterMasterScreens();
    testsupport::makeSite(folder);
    // A record with values wider than the grid's default columns.
    add("BREAK", {{"BREAK", "NATIONWIDE"},
                  {"DESC", "Nationwide Motoring Assistance and Recovery"},
                  {"EMERGENCY", "0800 123 456 789 0000"}});
    main = testsupport::startLoggedOn(folder, QDir(dir.path()).filePath("Program"), "ANN", [] { settle(); });
    ASSERT_NE(main, nullptr);
    responder->seen.clear();
    // A maximized window would not keep the size given to it, so it is put back to normal before
    // the resize.
    main->showNormal();
    main->resize(1024, 768);
    settle();
    const QString commands[] = {"GenMaint9Click", "GenMaint10Click", "GenMaint1Click", "GenMaint2Click",
                                "GenMaint4Click", "GenMaint8Click",  "GenMaint3Click", "GenMaint11Click"};
    for (const QString& command : commands) {
        main->RunMenuCommand(command);
        settle();
        const QList<QMdiSubWindow*> children = main->MdiArea()->subWindowList();
        ASSERT_EQ(children.size(), 1) << command.toStdString();
        QWidget* screen = children[0]->widget();
        const std::string what = (command + " " + screen->objectName()).toStdString();
        QWidget* view = main->MdiArea()->viewport();
        // The room a screen really has: the viewport of the MDI area, less than 1024x768 by the
        // main window's own bars. It is given in global coordinates, so widgets at different
        // depths can be measured against it.
        const QRect area(view->mapToGlobal(QPoint(0, 0)), view->size());
        EXPECT_LE(children[0]->width(), view->width()) << what;
        EXPECT_LE(children[0]->height(), view->height()) << what;
        checkEveryPage(screen, area, what);
        EXPECT_TRUE(texts().isEmpty()) << what << texts().join("|").toStdString();
        // A new record, as the user starts one: the panels of the edit mode.
        if (auto* frame = qobject_cast<master::TMaintFrame*>(screen); frame && frame->btnInsert->isEnabled()) {
            // The answers are set before the click, because Insert asks its questions while the
            // click is still running.
            responder->fallback = platform::Answer::Yes;
            responder->typed = QStringList{"ZZ"};
            frame->btnInsert->click();
            settle();
            // The fleet screen needs one step more: until a registration is entered its detail
            // panel is not up, and the second check would miss those fields.
            if (auto* fleet = qobject_cast<TFleetMaint*>(screen)) {
                // The vehicle's fields follow its registration.
                fleet->IRegNo->setText("AB12CDE");
                testsupport::enter(fleet->IRegNo);
                settle();
                EXPECT_TRUE(fleet->IDialog->isVisible()) << texts().join("|").toStdString();
            }
            checkEveryPage(screen, area, what + " inserting");
            // Leaving drops the new record.
            responder->fallback = platform::Answer::No;
            // Text left here could be taken by a box of the next screen.
            responder->typed.clear();
        }
        // The next round again expects exactly one child, so the screen has to be gone by then.
        testsupport::closeWindow(children[0]);
        responder->seen.clear();
    }
}

// The four dialogs are shown one at a time without running them modally, so they can be measured
// straight from the loop.
TEST_F(ScreenFit, TheSharedDialogsShowTheirTextsWhole)
{
    MainState().SetAppName("Quintarell");
    QWidget owner;
    owner.resize(1024, 768);
    owner.show();

    // The dialogs are children of owner, which deletes them when it goes out of scope; that is why
    // none is deleted here.
    auto* ask = new TAskBoxDlg(&owner);
    ask->Prepare("Quintarell", "Please enter the registration number of the vehicle to be disposed of", "AB12CDE", 10,
                 10, Qt::black, true, false, "OK", "Cancel");
    auto* exportBox = new TExportDialog(&owner);
    auto* calculator = new TPocketCalculator(&owner);
    auto* vat = new TVatCalcDialog(&owner);
    for (QDialog* d : std::initializer_list<QDialog*>{ask, exportBox, calculator, vat}) {
        d->show();
        // Sizes and text widths are final only after the layout has run, so the events are worked
        // off before measuring.
        settle();
        const std::string what = d->metaObject()->className();
        const QStringList cut = cutTexts(d);
        EXPECT_TRUE(cut.isEmpty()) << what << ": " << cut.join(" | ").toStdString();
        EXPECT_LE(d->width(), 1024) << what;
        EXPECT_LE(d->height(), 768) << what;
        d->hide();
    }
}

// Fills a request with long captions and switches its optional lines on together, the fullest
// state in which the texts compete for room.
TEST_F(ScreenFit, ThePaymentBoxShowsItsLongestCaptionsWhole)
{
    makeTables({"PAYTYPE"});
    db::Table paytype;
    open(paytype, "PAYTYPE");
    TPayBoxDlg box(nullptr);
    TPaymentRequest r;
    r.damageCaption = "The damage excess has been increased from";
    r.oldDamage = "250.00";
    r.damageTo = "to";
    r.newDamage = "1,250.00";
    r.theftCaption = "The theft excess has been increased from";
    r.oldTheft = "500.00";
    r.theftTo = "to";
    r.newTheft = "1,500.00";
    r.depositCaption = "You have already taken a deposit of";
    r.depositTaken = Currency::fromDouble(10);
    r.recommendCaption = "We recommend you bank";
    r.recommended = Currency::fromDouble(250);
    r.minimum = Currency::fromDouble(100);
    r.bankWarning = "Bank the deposit now";
    r.bankedCaption = "Please enter actual amount banked";
    r.showBanked1 = true;
    r.showBanked2 = true;
    r.showMethod1 = true;
    r.showMethod2 = true;
    r.method1Description = "Visa / Mastercard credit card";
    r.showWarning = true;
    QStringList cut;
    // Run blocks until the box closes, so the measuring is queued beforehand and happens inside
    // its event loop. The reject ends Run; without it the test would hang. The result is kept in
    // cut and checked after Run has returned.
    QTimer::singleShot(0, &box, [&] {
        settle();
        cut = cutTexts(&box);
        box.reject();
    });
    box.Run(r, paytype);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
}

// The ampersand in a Qt caption marks the accelerator key, so the captions are compared with it
// included. Both kinds of box must carry Yes and No.
TEST_F(ScreenFit, QuestionBoxesCarryTheirAccelerators)
{
    for (const platform::BoxKind kind : {platform::BoxKind::YesNo, platform::BoxKind::YesNoCancel}) {
        QStringList captions;
        // Queued before the box is shown, and run by the box's own event loop. The captions are
        // copied out because the box can no longer be asked once showMessageBox has returned.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons())
                captions << b->text();
            box->reject();
        });
        platform::BoxRequest r;
        r.kind = kind;
        r.text = "Save the changes?";
        platform::showMessageBox(r, nullptr);
        EXPECT_TRUE(captions.contains("&Yes")) << captions.join("|").toStdString();
        EXPECT_TRUE(captions.contains("&No")) << captions.join("|").toStdString();
    }
}
