// The payment and deposit dialog: its lines, the list of second payment methods and the
// checks of Accept, driven as the main window drives it.
#include "db/Clock.h"
#include "db/Table.h"
#include "main/SharedState.h"
#include "main/backup/DailyBackup.h"
#include "main/dialogs/PayBoxDlg.h"
#include "main/dialogs/PaymentBox.h"
#include "main/shell/MainWindow.h"
#include "platform/Settings.h"
#include "schema/Schema.h"
#include "support/Amounts.h"
#include "support/QtPrinters.h"
#include "support/ScreenFit.h"
#include "support/ScriptedResponder.h"
#include "support/SiteCopy.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using platform::Answer;

namespace {

using testsupport::money;

// The usual deposit request of an agreement: a card first, a second method offered.
TPaymentRequest depositRequest()
{
    // No maximum, no second method code and no chosen method are set here, so the list offers the
    // full set of methods and no maximum test applies. A total of 50 just meets the minimum; tests
    // that enter less, such as 10 + 5, clear it first.
    TPaymentRequest r;
    r.depositCaption = "You have already taken a deposit of";
    r.recommendCaption = "We recommend you bank";
    r.method1Description = "Visa";
    r.bankedCaption = "Please enter actual amount banked";
    r.method1Code = "VISA";
    r.depositTaken = money(0);
    r.recommended = money(100);
    r.minimum = money(50);
    r.showMethod1 = true;
    r.showMethod2 = true;
    r.showBanked1 = true;
    r.showBanked2 = true;
    return r;
}

// The fixture gives a test its own data folder with a PAYTYPE table and a dialog on a plain owner
// window. root is declared first and so destroyed last, after paytype, whose file lies in that
// folder. boxes answers and records the message boxes, so no box waits for a user.
struct PayBox : ::testing::Test {
    QTemporaryDir root;
    QString dataFolder;
    testsupport::ResponderScope boxes;
    db::Table paytype;
    std::unique_ptr<QWidget> owner;
    // Owned by owner as its Qt parent and deleted with it, so the pointer must not be used after
    // owner.reset().
    TPayBoxDlg* dialog = nullptr;

    void SetUp() override
    {
        dataFolder = root.path();
        // MainState is shared by the whole test program, so it is reset here and again in
        // TearDown; otherwise a name or folder would carry over from one test to the next.
        MainState() = TMainState();
        MainState().SetAppName("Quintarell");
        MainState().SetLocation(TMainState::LocDataFolder, dataFolder);
        // The table must exist before it is opened below. The tests add no rows themselves: the
        // methods they expect, Cash to Visa, are those present once the table has been created.
        schema::createTables(dataFolder, schema::FolderKind::Data, {"PAYTYPE"});
        paytype.setFolder(dataFolder);
        paytype.setTableName("PAYTYPE");
        paytype.open();
        paytype.setIndexName("PAYMETH");
        owner = std::make_unique<QWidget>();
        // A known position away from the screen corner, because the dialog places itself relative
        // to its owner's frame.
        owner->setGeometry(40, 30, 800, 600);
        dialog = new TPayBoxDlg(owner.get());
    }
    void TearDown() override
    {
        // Deletes the dialog too, while the shared state it was opened with is still in place; the
        // state is reset only afterwards.
        owner.reset();
        MainState() = TMainState();
    }

    // Runs the dialog with the request; `act` works on the open dialog (and must close it).
    bool run(TPaymentRequest& r, const std::function<void()>& act)
    {
        // Run blocks until the dialog closes, so the work is queued before the call and starts
        // once the dialog's event loop runs. With dialog as context object the call is dropped if
        // the dialog is deleted first.
        QTimer::singleShot(0, dialog, [this, act] {
            EXPECT_TRUE(dialog->isVisible());
            act();
            // Without this an act that forgets to close the dialog would leave Run waiting
            // forever. The test is marked as failed and the dialog declined, so the remaining
            // tests still run.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                dialog->btnDeclineClick();
            }
        });
        return dialog->Run(r, paytype);
    }
    void choose(const QString& description)
    {
        // findText gives -1 for a description not in the list. The ASSERT then leaves only this
        // helper, not the calling test, which goes on with the old selection.
        const int i = dialog->BankedMethod2->findText(description);
        ASSERT_GE(i, 0) << description.toStdString();
        dialog->BankedMethod2->setCurrentIndex(i);
    }
    QStringList listed() const
    {
        QStringList l;
        // Joins the visible description and the code kept as item data, as in "Visa=VISA", so one
        // comparison covers texts, codes and order.
        for (int i = 0; i < dialog->BankedMethod2->count(); ++i)
            l << dialog->BankedMethod2->itemText(i) + "=" + dialog->BankedMethod2->itemData(i).toString();
        return l;
    }
    static void key(QWidget* w, int k)
    {
        // sendEvent delivers the key straight to the widget and returns after it is handled, so
        // the effect can be checked on the next line and the widget needs no focus.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
};

} // namespace

TEST(PaymentRules, SecondMethodsNeverOffered)
{
    struct Case {
        const char* method;
        bool excluded;
    };
    // Trailing blanks do not matter, as "A/C " is excluded like "A/C". The whole code has to
    // match, not its start: "A/CX" stays allowed.
    const Case cases[] = {{"A/C", true},  {"A/C ", true}, {"C/N ", true}, {"CON", true},  {"POR ", true},
                          {"XXX", true},  {"ZZZZ", true}, {"CASH", false}, {"VISA", false}, {"A/CX", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsExcludedSecondMethod(c.method), c.excluded) << c.method;
}

TEST(PaymentRules, AcceptChecksInTheirOrder)
{
    struct Case {
        const char* what;
        double banked1, banked2;
        bool listVisible, chosen;
        const char* method;
        double minimum; // 0: no minimum shown
        double maximum;
        bool recommendation;
        TPaymentVerdict verdict;
        QString message;
    };
    const QString min50 = "The mimimum amount you must bank is      50.00";
    // Rows that break two rules, or almost break one, fix the order and the limits. 10 + 10
    // without a method is also below 50, yet the message asks for the method. 0 + 50 reaches the
    // minimum but is refused for the empty primary amount. 45 + 10 in cash is refused only when a
    // minimum is shown. 150 + 50 equals the maximum of 200 and passes, while 200 + 50 does not. A
    // maximum of 0 means none.
    const Case cases[] = {
        {"minimum reached exactly by two methods", 30, 20, true, true, "Mastercard", 50, 0, false,
         TPaymentVerdict::Accept, ""},
        {"below the minimum", 30, 10, true, true, "Mastercard", 50, 0, false, TPaymentVerdict::Refuse, min50},
        {"nothing by the primary method", 0, 50, true, true, "Mastercard", 50, 0, false, TPaymentVerdict::Refuse,
         "You must bank some of the deposit by the primary payment method"},
        {"cash as second method with a minimum", 45, 10, true, true, "Cash", 50, 0, false, TPaymentVerdict::Refuse,
         "Cash is not a valid payment method for this transaction"},
        {"cash as second method without a minimum", 45, 10, true, true, "Cash", 0, 0, false, TPaymentVerdict::Accept,
         ""},
        {"second amount without a method", 45, 10, true, false, "", 0, 0, false, TPaymentVerdict::Refuse,
         "Please select the second payment method"},
        {"no second amount and no method", 60, 0, true, false, "", 50, 0, false, TPaymentVerdict::Accept, ""},
        {"the method is asked before the minimum", 10, 10, true, false, "", 50, 0, false, TPaymentVerdict::Refuse,
         "Please select the second payment method"},
        {"no method list, no method needed", 45, 10, false, false, "", 0, 0, false, TPaymentVerdict::Accept, ""},
        {"above a recommended maximum", 200, 50, true, true, "Mastercard", 0, 200, true,
         TPaymentVerdict::AskAboveRecommended,
         "This is more than the recommended amount of   200.00\nAre you sure you want to accept this"},
        {"above a fixed maximum", 200, 50, true, true, "Mastercard", 0, 200, false, TPaymentVerdict::Refuse,
         "The maximum total value is   200.00"},
        {"at the maximum", 150, 50, true, true, "Mastercard", 0, 200, false, TPaymentVerdict::Accept, ""},
    };
    for (const Case& c : cases) {
        TPaymentEntry e;
        e.banked1 = money(c.banked1);
        e.banked2 = money(c.banked2);
        e.methodListVisible = c.listVisible;
        e.methodChosen = c.chosen;
        e.methodDescription = c.method;
        e.minimumShown = c.minimum > 0;
        e.minimum = money(c.minimum);
        // The message quotes this ready-made text instead of formatting the minimum: ten
        // characters wide, it gives the run of blanks in min50. One fixed text serves because the
        // rows with a minimum all use 50; a row with another minimum would need its own.
        e.minimumText = "     50.00";
        e.maximum = money(c.maximum);
        e.maximumIsRecommendation = c.recommendation;
        const TPaymentCheck check = CheckPaymentEntry(e);
        EXPECT_EQ(check.verdict, c.verdict) << c.what;
        EXPECT_EQ(check.message, c.message) << c.what;
    }
}

TEST_F(PayBox, MethodListFromThePaymentMethods)
{
    // Every method in code order except the account.
    QList<TPayMethod> all = PaymentMethodList(paytype, "VISA", "");
    QStringList names;
    for (const TPayMethod& m : all)
        names << m.description + "=" + m.code;
    EXPECT_EQ(names, (QStringList{"Cash=CASH", "Cheque=CHQ", "Debit card=DEBT", "Mastercard=MC", "Visa=VISA"}));
    // With a second method given: exactly the first and the second.
    names.clear();
    // The order is first method, then second, not code order, which would put CASH before VISA.
    for (const TPayMethod& m : PaymentMethodList(paytype, "VISA", "CASH"))
        names << m.description + "=" + m.code;
    EXPECT_EQ(names, (QStringList{"Visa=VISA", "Cash=CASH"}));
}

TEST_F(PayBox, LinesShowWhatTheCallerAsksFor)
{
    TPaymentRequest r = depositRequest();
    r.damageCaption = "The damage excess has been increased from";
    r.oldDamage = "250.00";
    r.damageTo = "to";
    r.newDamage = "500.00";
    r.showWarning = true;
    r.banked1 = money(60);
    r.banked2 = money(15.5);
    run(r, [&] {
        EXPECT_EQ(dialog->windowTitle(), "Quintarell");
        EXPECT_TRUE(dialog->DamageCaption->isVisible());
        EXPECT_EQ(dialog->DamageNew->text(), "500.00");
        EXPECT_FALSE(dialog->TheftCaption->isVisible());
        // Amounts in the lines are padded to ten characters when the dialog opens, while the edits
        // hold the bare number, such as "60.00".
        EXPECT_EQ(dialog->DepositTaken->text(), "      0.00");
        EXPECT_EQ(dialog->Recommended->text(), "    100.00");
        EXPECT_TRUE(dialog->MinimumCaption->isVisible());
        EXPECT_EQ(dialog->MinimumCaption->text(), "You must bank at least");
        EXPECT_EQ(dialog->Minimum->text(), "     50.00");
        EXPECT_FALSE(dialog->BankWarning->isVisible());
        EXPECT_EQ(dialog->Banked1->text(), "60.00");
        EXPECT_EQ(dialog->Banked2->text(), "15.50");
        EXPECT_EQ(dialog->Method1->text(), "Visa");
        EXPECT_EQ(dialog->Method1Caption->text(), "by payment method");
        EXPECT_EQ(dialog->TotalCaption->text(), "Total amount banked");
        // 60.00 + 15.50 is already summed on opening, before any field has been edited.
        EXPECT_EQ(dialog->Total->text(), "     75.50");
        EXPECT_TRUE(dialog->InsuranceWarning->isVisible());
        EXPECT_EQ(dialog->InsuranceWarning->text(),
                  "If the amount banked is less than the recommended amount and a renter fault claim arises you "
                  "accept your Insurance Company may not pay out in full");
        // The visible lines stack from 4 pixels in steps of 30, the edits 4 pixels higher.
        EXPECT_EQ(dialog->DamageCaption->y(), 4);
        EXPECT_EQ(dialog->DepositCaption->y(), 34);
        EXPECT_EQ(dialog->RecommendCaption->y(), 64);
        EXPECT_EQ(dialog->Banked1Caption->y(), 94);
        EXPECT_EQ(dialog->Banked1->y(), 90);
        EXPECT_EQ(dialog->Banked2Caption->y(), 124);
        EXPECT_EQ(dialog->TotalCaption->y(), 154);
        EXPECT_EQ(dialog->InsuranceWarning->y(), 184);
        EXPECT_EQ(listed(), (QStringList{"Cash=CASH", "Cheque=CHQ", "Debit card=DEBT", "Mastercard=MC", "Visa=VISA"}));
        // The request names no chosen second method, so nothing is preselected and the user has to
        // pick one.
        EXPECT_EQ(dialog->BankedMethod2->currentIndex(), -1);
        EXPECT_TRUE(dialog->btnAccept->isVisible());
        EXPECT_EQ(dialog->btnAccept->text(), "Accept");
        EXPECT_EQ(dialog->btnDecline->text(), "Decline");
        EXPECT_FALSE(dialog->btnOK->isVisible());
        EXPECT_EQ(dialog->focusWidget(), dialog->Banked1);
        EXPECT_EQ(dialog->pos(), QPoint(owner->frameGeometry().left(), owner->frameGeometry().top() + 100));
        dialog->btnDeclineClick();
    });
    EXPECT_FALSE(r.accepted);
    // Declined: the amounts handed in stay as they were.
    EXPECT_EQ(r.banked1, money(60));
}

TEST_F(PayBox, EveryCaptionShowsWholeAndTheBoxFitsA1024x768Screen)
{
    owner->setGeometry(0, 0, 1024, 768);
    struct Case {
        const char* what;
        std::function<void(TPaymentRequest&)> set;
    };
    // The cases start from the usual deposit request and change it: a refund with just an OK
    // button, a debt with a long warning, and a deposit with both excess lines and wide amounts,
    // which stacks the most lines.
    const Case cases[] = {
        {"refund", [](TPaymentRequest& r) {
             r.depositCaption = "REFUND - You must now refund the renter";
             r.bankWarning = "This must be refunded when this agreement is invoiced";
             r.showBanked1 = r.showBanked2 = r.showMethod1 = r.showMethod2 = false;
             r.okOnly = true;
         }},
        {"debt", [](TPaymentRequest& r) {
             r.depositCaption = "DEBT - The renter still owes you";
             r.bankWarning = "If this is not taken at the time of invoice then this amount will be posted to the "
                             "Aged Debt list";
             r.bankedCaption = "How much are you taking now";
         }},
        {"deposit", [](TPaymentRequest& r) {
             r.damageCaption = "The damage excess has been increased from";
             r.oldDamage = "1,250.00";
             r.damageTo = "to";
             r.newDamage = "12,500.00";
             r.theftCaption = "The theft excess has been increased from";
             r.oldTheft = "1,500.00";
             r.theftTo = "to";
             r.newTheft = "15,000.00";
             r.depositCaption = "You have already taken a deposit of";
             r.bankedCaption = "Please enter the amount you are banking now";
             r.method1Description = "Visa / Mastercard credit card";
             r.showWarning = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPaymentRequest r = depositRequest();
        c.set(r);
        QStringList cut;
        QSize size;
        run(r, [&] {
            // Lets pending layout and resize events finish, so that the sizes measured below are
            // the final ones.
            QApplication::processEvents();
            cut = testsupport::cutTexts(dialog);
            // A wrapping label can fit in width and still lose its last lines. It is reported when
            // the height its text needs at the current width exceeds the height it has.
            for (QLabel* l : dialog->findChildren<QLabel*>())
                if (l->isVisible() && l->wordWrap() && l->heightForWidth(l->width()) > l->height())
                    cut << l->objectName() + " wraps below its place";
            // Each button below the lines.
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->isVisible() && b->geometry().bottom() > dialog->height())
                    cut << b->objectName() + " below the box";
            size = dialog->frameGeometry().size();
            // Called directly rather than clicked, because the refund case is OK only and hides
            // the Decline button.
            dialog->btnDeclineClick();
        });
        EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
        EXPECT_LE(size.width(), 1024);
        EXPECT_LE(size.height(), 768 - 100); // shown 100 below the main window's top
    }
}

TEST_F(PayBox, AcceptHandsTheAmountsAndTheSecondMethodBack)
{
    TPaymentRequest r = depositRequest();
    const bool accepted = run(r, [&] {
        dialog->Banked1->setText("30");
        // setText does not leave the field as a user would, so the exit check is called by hand.
        // It returns true for a good number, rewrites "30" as "30.00" and refreshes the total,
        // which is now padded to eight characters instead of ten.
        EXPECT_TRUE(dialog->Banked1Exit());
        EXPECT_EQ(dialog->Banked1->text(), "30.00");
        EXPECT_EQ(dialog->Total->text(), "   30.00");
        dialog->Banked2->setText("20");
        EXPECT_TRUE(dialog->Banked2Exit());
        EXPECT_EQ(dialog->Total->text(), "   50.00");
        choose("Mastercard");
        dialog->btnAccept->click();
    });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.banked1, money(30));
    EXPECT_EQ(r.banked2, money(20));
    // The list shows "Mastercard", but the caller gets the code stored with that item.
    EXPECT_EQ(r.chosenMethod2, "MC");
    EXPECT_TRUE(boxes->seen.isEmpty()) << boxes->texts().join("|").toStdString();
}

TEST_F(PayBox, RefusedAcceptsKeepTheDialogOpen)
{
    TPaymentRequest r = depositRequest();
    run(r, [&] {
        dialog->Banked1->setText("0");
        dialog->Banked2->setText("50");
        choose("Mastercard");
        dialog->btnAccept->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->Banked1->setText("45");
        dialog->Banked2->setText("10");
        choose("Cash");
        dialog->btnAccept->click();
        EXPECT_TRUE(dialog->isVisible());
        // Cash and the minimum are still set, so the payment rules would complain about cash
        // again. The message about the number comes instead: the fields are checked before the
        // rules.
        dialog->Banked1->setText("abc");
        dialog->btnAccept->click();
        EXPECT_TRUE(dialog->isVisible());
        // The entries stay as they were.
        EXPECT_EQ(dialog->Banked2->text(), "10.00");
        EXPECT_EQ(dialog->BankedMethod2->currentText(), "Cash");
        dialog->Banked1->setText("100000");
        dialog->btnAccept->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->btnDeclineClick();
    });
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(boxes->texts(), (QStringList{"You must bank some of the deposit by the primary payment method",
                                           "Cash is not a valid payment method for this transaction",
                                           "This is an invalid number", "The maximum value is 99999.99"}));
}

TEST_F(PayBox, EscapeClearsTheSecondPayment)
{
    TPaymentRequest r = depositRequest();
    run(r, [&] {
        dialog->Banked1->setText("60.00");
        dialog->Banked2->setText("25.00");
        choose("Cheque");
        // A plain QDialog closes on Escape. Here the key is used up by the second payment: its
        // amount goes to zero, the method is deselected and the total falls from 85.00 to 60.00.
        key(dialog->Banked2, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->Banked2->text(), "0.00");
        EXPECT_EQ(dialog->BankedMethod2->currentIndex(), -1);
        EXPECT_EQ(dialog->Total->text(), "   60.00");
        choose("Cheque");
        key(dialog->BankedMethod2, Qt::Key_Escape);
        EXPECT_EQ(dialog->BankedMethod2->currentIndex(), -1);
        // Passes because a second amount of zero needs no method, and 60 alone covers the minimum
        // of 50.
        dialog->btnAccept->click();
    });
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.banked2, money(0));
    EXPECT_EQ(r.chosenMethod2, "");
}

TEST_F(PayBox, RecommendedMaximumAsksFixedMaximumRefuses)
{
    TPaymentRequest r = depositRequest();
    r.minimum = Currency();
    r.maximum = money(200);
    r.maximumIsRecommendation = true;
    // The answers are used in order, one for each question: No for the first Accept, Yes for the
    // second.
    boxes->script = {Answer::No, Answer::Yes};
    run(r, [&] {
        dialog->Banked1->setText("250");
        dialog->btnAccept->click(); // No: stays
        EXPECT_TRUE(dialog->isVisible());
        dialog->btnAccept->click(); // Yes: accepted
    });
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.banked1, money(250));
    // ASSERT rather than EXPECT, since the lines below index into the list.
    ASSERT_EQ(boxes->seen.size(), 2);
    EXPECT_EQ(boxes->seen[0].text, "This is more than the recommended amount of   200.00\nAre you sure you want to accept this");
    EXPECT_TRUE(boxes->seen[0].defaultNo);

    boxes->seen.clear();
    // The same request is used again, so banked1, which still holds 250 from the first run, is
    // cleared. accepted is left at true on purpose of the check below: the declined run has to set
    // it back to false.
    r.maximumIsRecommendation = false;
    r.banked1 = Currency();
    run(r, [&] {
        dialog->Banked1->setText("250");
        dialog->btnAccept->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->btnDeclineClick();
    });
    EXPECT_FALSE(r.accepted);
    EXPECT_EQ(boxes->texts(), QStringList{"The maximum total value is   200.00"});
}

TEST_F(PayBox, TwoMethodListPreselectsTheSecond)
{
    TPaymentRequest r = depositRequest();
    r.minimum = Currency();
    r.method2Code = "CHQ";
    r.chosenMethod2 = "CHQ";
    run(r, [&] {
        EXPECT_EQ(listed(), (QStringList{"Visa=VISA", "Cheque=CHQ"}));
        // The given code CHQ is looked up in the two-entry list, where the first method holds
        // index 0.
        EXPECT_EQ(dialog->BankedMethod2->currentIndex(), 1);
        dialog->Banked1->setText("10");
        dialog->Banked2->setText("5");
        dialog->btnAccept->click();
    });
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.chosenMethod2, "CHQ");
}

TEST_F(PayBox, OkOnlyAndNothingToEnter)
{
    TPaymentRequest r;
    r.bankWarning = "Bank the deposit now";
    r.okOnly = true;
    // Set beforehand so that the check after the run can see it being emptied.
    r.chosenMethod2 = "CASH";
    run(r, [&] {
        EXPECT_FALSE(dialog->btnAccept->isVisible());
        EXPECT_FALSE(dialog->btnDecline->isVisible());
        EXPECT_TRUE(dialog->btnOK->isVisible());
        EXPECT_EQ(dialog->btnOK->text(), "OK");
        EXPECT_EQ(dialog->focusWidget(), dialog->btnOK);
        EXPECT_EQ(dialog->BankWarning->y(), 4);
        EXPECT_FALSE(dialog->Banked1->isVisible());
        dialog->btnOK->click();
    });
    EXPECT_TRUE(r.accepted);
    // The second banked line is hidden: no method comes back.
    EXPECT_EQ(r.chosenMethod2, "");
}

TEST_F(PayBox, AlreadyShowing)
{
    TPaymentRequest r = depositRequest();
    run(r, [&] {
        // A second request keeps the nested call away from the one in use. The call returns false
        // after its message, and the outer dialog stays open until it is declined.
        TPaymentRequest again = depositRequest();
        EXPECT_FALSE(dialog->Run(again, paytype));
        dialog->btnDeclineClick();
    });
    EXPECT_EQ(boxes->texts(), QStringList{"The PAY dialog box is already showing. Please exit Quintarell and try again"});
}

TEST(PayBoxFromTheMainWindow, GetPaymentUsesTheRunDialog)
{
    QTemporaryDir root;
    const QString data = QDir(root.path()).filePath("TarqData");
    const QString program = QDir(root.path()).filePath("Program");
    QDir().mkpath(QDir(data).filePath("Backup"));
    platform::setSettingsFile(QDir(root.path()).filePath("Quintarell.ini"));
    MainState() = TMainState();
    testsupport::ResponderScope boxes;
    testsupport::makeSite(data);
    // open does not create folders, so Backup has to be made first. This leaves an empty archive
    // under today's name before the main window is activated; the temporary QFile closes it at the
    // end of the statement.
    QFile(QDir(data).filePath("Backup/" + DailyArchiveName(db::today()))).open(QIODevice::WriteOnly);
    {
        TMain main(data, program);
        main.CreateRunDialogs();
        main.show();
        main.FormActivate();
        auto* dialog = qobject_cast<TPayBoxDlg*>(main.RunDialog("TPayBoxDlg"));
        ASSERT_NE(dialog, nullptr);
        TPaymentRequest r = depositRequest();
        r.minimum = Currency();
        // Queued before GetPayment, which blocks until the dialog closes. The amount typed into
        // this dialog coming back in r shows that GetPayment uses the one registered as a run
        // dialog.
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->Banked1->setText("75");
            dialog->btnAccept->click();
        });
        EXPECT_TRUE(main.GetPayment(r));
        EXPECT_EQ(r.banked1, money(75));
        EXPECT_EQ(dialog->windowTitle(), "Ferrowick Quintarell");
        // Set while main still exists, so the flag is in force when the window is destroyed at the
        // end of this block; the shared state is reset only after that.
        MainState().SetFatalError(true);
    }
    MainState() = TMainState();
    platform::setSettingsFile(QString());
    // root is deleted when the test ends, and Windows cannot remove a folder that is the current
    // one of a process, so the current folder is moved elsewhere first.
    QDir::setCurrent(QDir::tempPath());
}
