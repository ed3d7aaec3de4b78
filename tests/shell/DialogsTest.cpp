// The message boxes, the question box, the VAT calculator, the pocket calculator and the
// export dialog.
#include "ShellFixture.h"

#include "main/dialogs/AskBoxDlg.h"
#include "main/dialogs/ExportDialog.h"
#include "main/dialogs/PocketCalculator.h"
#include "main/dialogs/VatCalcDialog.h"
#include "main/dialogs/VatCalculation.h"
#include "main/shell/AskBoxes.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <tuple>

using namespace shelltest;
using platform::Answer;
using platform::BoxKind;

namespace {
// Exercises the shell's question boxes and dialogs in two ways. Calls such as AskBox go to a
// scripted responder, which answers from the script and records each request in boxes().seen;
// dialog objects are run for real, with a queued timer doing the user's part, or have their
// handlers called directly. AskBoxDialog() gives one dialog that is reused, so after a call it
// still holds the set-up of the last question, and several tests read it there. The application
// name set before each test is the title expected on the boxes.
struct Boxes : ShellFixture {
    void SetUp() override
    {
        ShellFixture::SetUp();
        MainState().SetAppName("Ferrowick Quintarell");
    }
};
} // namespace

TEST_F(Boxes, MessageBoxesTitledWithTheApplicationName)
{
    AskOk("This account is not on file");
    // The four answers are used up in order by the calls below. AskOk runs before the script is
    // set, so it cannot take one of them.
    boxes().script = {Answer::No, Answer::Yes, Answer::Cancel, Answer::No};
    EXPECT_FALSE(AskYesNo("Do you want to continue", true));
    EXPECT_TRUE(AskYesNo("Do you really want to exit", false));
    EXPECT_EQ(AskYesNoCancel("Confirm record changes"), Answer::Cancel);
    EXPECT_EQ(AskYesNoCancel("Confirm record changes"), Answer::No);

    ASSERT_EQ(boxes().seen.size(), 5);
    for (const auto& b : boxes().seen)
        EXPECT_EQ(b.title, "Ferrowick Quintarell");
    EXPECT_EQ(boxes().seen[0].kind, BoxKind::Ok);
    EXPECT_EQ(boxes().seen[0].text, "This account is not on file");
    EXPECT_EQ(boxes().seen[1].kind, BoxKind::YesNo);
    // The second argument of AskYesNo says whether Yes is the default: true gave defaultNo false,
    // and false in the next box gave defaultNo true.
    EXPECT_FALSE(boxes().seen[1].defaultNo);
    EXPECT_TRUE(boxes().seen[2].defaultNo);
    EXPECT_EQ(boxes().seen[3].kind, BoxKind::YesNoCancel);
    // Without a position argument neither flag is set, which leaves Yes as the default button.
    EXPECT_FALSE(boxes().seen[3].defaultNo);
    EXPECT_FALSE(boxes().seen[3].defaultCancel);
}

// Positions 0, 1 and 2 stand for Yes, No and Cancel. The flags are checked in the recorded
// requests first, then their effect on a real message box.
TEST_F(Boxes, AskYesNoCancelHonoursEachDefaultButton)
{
    boxes().script = {Answer::Yes, Answer::Yes, Answer::Yes};
    for (int position : {0, 1, 2})
        AskYesNoCancel("Confirm record changes", position);
    ASSERT_EQ(boxes().seen.size(), 3);
    EXPECT_FALSE(boxes().seen[0].defaultNo);
    EXPECT_FALSE(boxes().seen[0].defaultCancel);
    EXPECT_TRUE(boxes().seen[1].defaultNo);
    EXPECT_FALSE(boxes().seen[1].defaultCancel);
    EXPECT_FALSE(boxes().seen[2].defaultNo);
    EXPECT_TRUE(boxes().seen[2].defaultCancel);

    // The real box: Enter at once presses the default button.
    for (const auto& [defaultNo, defaultCancel, expected] :
         {std::tuple{false, false, Answer::Yes}, std::tuple{true, false, Answer::No},
          std::tuple{false, true, Answer::Cancel}}) {
        platform::BoxRequest r;
        r.kind = BoxKind::YesNoCancel;
        r.text = "Confirm record changes";
        r.defaultNo = defaultNo;
        r.defaultCancel = defaultCancel;
        // Serves only the failure message, to tell which button was the default.
        QString pressed;
        // Must be queued before showMessageBox, which blocks until the box closes; the timer then
        // fires inside the box's own event loop.
        QTimer::singleShot(0, [&pressed] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            pressed = box->defaultButton() ? box->defaultButton()->text() : QString();
            // Clicking the default button stands in for Enter. With no default the box is
            // rejected, so the test does not wait for a user.
            if (box->defaultButton())
                box->defaultButton()->click();
            else
                box->reject();
        });
        EXPECT_EQ(platform::showMessageBox(r, nullptr), expected) << pressed.toStdString();
    }
}

TEST_F(Boxes, AskBoxWithoutEntryIsALargeMessage)
{
    // Entry length 0 means no entry field, and the text passed in comes back unchanged.
    const QString text = AskBox("Your Green Card/European Travel Document has been ordered", "kept", 0, 14,
                                QColor(Qt::green), false, false, "OK", QString());
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(AskBoxResult(), 1);
    ASSERT_EQ(boxes().seen.size(), 1);
    const auto& b = boxes().seen[0];
    EXPECT_EQ(b.kind, BoxKind::Question);
    EXPECT_EQ(b.title, "Ferrowick Quintarell");
    EXPECT_EQ(b.text, "Your Green Card/European Travel Document has been ordered");
    EXPECT_EQ(b.buttons, QStringList{"OK"});
    EXPECT_FALSE(b.warning);
    TAskBoxDlg* dlg = AskBoxDialog();
    // isVisibleTo asks whether the field would show if the dialog did; plain isVisible is false
    // for every child of a hidden dialog.
    EXPECT_FALSE(dlg->AskText->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->btnReject->isVisibleTo(dlg));
    EXPECT_EQ(dlg->windowTitle(), "Ferrowick Quintarell");
}

TEST_F(Boxes, AskBoxButtonsAndEntry)
{
    // Empty captions ask for the standard ones: the accept button reads "OK" without an entry
    // field and "Accept" with one, while given captions are used as they are.
    struct Case {
        int editLength;
        bool showReject;
        const char* accept;
        const char* reject;
        QStringList buttons;
    };
    const Case cases[] = {
        {0, true, "", "", {"OK", "Reject"}},
        {3, true, "", "", {"Accept", "Reject"}},
        {0, true, "Accident", "Theft", {"Accident", "Theft"}},
        {10, false, "", "", {"Accept"}},
    };
    for (const Case& c : cases) {
        // Keeps index 0 the box of this round.
        boxes().seen.clear();
        AskBox("What sort of insurance claim do you want to enter", "", c.editLength, 12, QColor(Qt::darkGreen),
               c.showReject, false, c.accept, c.reject);
        ASSERT_EQ(boxes().seen.size(), 1);
        EXPECT_EQ(boxes().seen[0].buttons, c.buttons) << c.editLength;
    }
    TAskBoxDlg* dlg = AskBoxDialog();
    // The shared dialog still has the set-up of the last case, with entry length 10.
    EXPECT_EQ(dlg->AskText->maxLength(), 10);
    EXPECT_EQ(dlg->AskText->width(), 96);
    EXPECT_TRUE(dlg->AskText->isVisibleTo(dlg));
}

TEST_F(Boxes, AskBoxAnswers)
{
    // Reject empties the entry; accept returns it (the default or what was typed).
    boxes().script = {Answer::Button2};
    // The default "A1" must not come back after a reject, or the caller would take it for an
    // entry.
    EXPECT_EQ(AskBox("Please enter the new label format code", "A1", 3, 10, QColor(Qt::black), true, false), "");
    EXPECT_EQ(AskBoxResult(), 2);

    // Plays a user who types: it fills the shared dialog's entry while the question is being
    // asked, then answers with the accept button. It records the request as well, since it
    // replaces the base class's ask().
    struct Typist : testsupport::ScriptedResponder {
        Answer ask(const platform::BoxRequest& r) override
        {
            seen << r;
            AskBoxDialog()->AskText->setText("L42");
            return Answer::Button1;
        }
    };
    auto typist = std::make_shared<Typist>();
    auto old = platform::setResponder(typist);
    EXPECT_EQ(AskBox("Please enter the new label format code", "", 3, 10, QColor(Qt::black), true, false), "L42");
    EXPECT_EQ(AskBoxResult(), 1);
    // Puts back the responder that setResponder returned, so the Typist does not answer later
    // questions.
    platform::setResponder(old);
}

// No argument asks for a warning as such: the red colour alone sets the flag, where the green
// message box above leaves it off.
TEST_F(Boxes, RedWarningBox)
{
    AskBox("The MID report has not been submitted", "", 0, 12, QColor(Qt::red), false, false);
    ASSERT_EQ(boxes().seen.size(), 1);
    EXPECT_TRUE(boxes().seen[0].warning);
    TAskBoxDlg* dlg = AskBoxDialog();
    EXPECT_EQ(dlg->AskCaption->font().pointSize(), 12);
    EXPECT_TRUE(dlg->AskCaption->font().bold());
    EXPECT_EQ(dlg->AskCaption->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// The one shared dialog cannot hold a second question. The call returns the text now in its entry,
// "current", rather than the default passed in, and a message box reports the clash.
TEST_F(Boxes, AskBoxAlreadyShowing)
{
    TAskBoxDlg* dlg = AskBoxDialog();
    dlg->AskText->setText("current");
    dlg->show();
    EXPECT_EQ(AskBox("Another question", "", 5, 10, QColor(Qt::black), true, false), "current");
    // Left visible, the dialog would make later AskBox calls end in the same message.
    dlg->hide();
    EXPECT_EQ(boxes().texts(),
              QStringList{"The ASK dialog box is already showing. Please exit Quintarell and try again"});
}

TEST_F(Boxes, AskBoxDialogKeys)
{
    TAskBoxDlg dlg(nullptr);
    // The second flag gives the reject button the accept button's style; with false, in the next
    // Prepare, it takes the style of the Hidden widget.
    dlg.Prepare("Quintarell", "Question", "abc", 5, 10, QColor(Qt::black), true, true, "", "");
    EXPECT_EQ(dlg.btnReject->styleSheet(), dlg.btnAccept->styleSheet()); // reject looks like accept
    // Queued before exec(), which blocks. Return in the entry field counts as accept, with result
    // 1.
    QTimer::singleShot(0, &dlg, [&] { dlg.AskText->setText("xyz"); emit dlg.AskText->returnPressed(); });
    EXPECT_EQ(dlg.exec(), 1);
    EXPECT_EQ(dlg.AskText->text(), "xyz");
    dlg.Prepare("Quintarell", "Question", "abc", 5, 10, QColor(Qt::black), true, false, "", "");
    EXPECT_EQ(dlg.btnReject->styleSheet(), dlg.Hidden->styleSheet());
    // The result is 2, the same as for the reject button, and not the 0 of QDialog::Rejected; the
    // entry is emptied too.
    QTimer::singleShot(0, &dlg, [&] { dlg.reject(); }); // Escape
    EXPECT_EQ(dlg.exec(), 2);
    EXPECT_EQ(dlg.AskText->text(), "");
}

// In every case net and VAT add up exactly to the gross. From 100.00 gross at 17.50 per cent the
// net is 100 / 1.175 = 85.106, rounded to 85.11, which leaves 14.89 VAT. From 0.01 net at 20 per
// cent the VAT is a fifth of a penny and becomes 0.
TEST(VatCalculation, FromNetAndFromGross)
{
    struct Case {
        bool fromGross;
        qint64 amount; // pence
        qint64 rate;   // hundredths of a per cent
        qint64 net, vat, gross;
    };
    const Case cases[] = {
        {true, 10000, 1750, 8511, 1489, 10000},
        {false, 10000, 1750, 10000, 1750, 11750},
        {false, 1, 2000, 1, 0, 1},
        {true, 12000, 2000, 10000, 2000, 12000},
        {true, 5000, 0, 5000, 0, 5000},
        {false, 99999900, 2000, 99999900, 19999980, 119999880},
    };
    for (const Case& c : cases) {
        // Raw currency counts ten-thousandths, so pence are multiplied by 100: 10000 pence become
        // 1000000 raw, or 100.00. Rates scale likewise, 1750 to 175000.
        const Currency amount = Currency::fromRaw(c.amount * 100);
        const Currency rate = Currency::fromRaw(c.rate * 100);
        const VatFigures f = c.fromGross ? VatFromGross(amount, rate) : VatFromNet(amount, rate);
        EXPECT_EQ(f.net, Currency::fromRaw(c.net * 100)) << c.amount;
        EXPECT_EQ(f.vat, Currency::fromRaw(c.vat * 100)) << c.amount;
        EXPECT_EQ(f.gross, Currency::fromRaw(c.gross * 100)) << c.amount;
    }
}

TEST_F(Boxes, VatCalculatorDialog)
{
    MainState().SetVATRates(0, Currency::fromRaw(175000));
    MainState().SetVATRates(1, Currency::fromRaw(50000));
    TVatCalcDialog dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), "VAT Calculator");
    // Puts 0.00 in the amounts and lists the rates, so the rates have to be set before this call.
    dlg.Activate();
    EXPECT_EQ(dlg.Net->text(), "0.00");
    EXPECT_EQ(dlg.Gross->text(), "0.00");
    EXPECT_EQ(dlg.VAT->text(), "0.00");
    ASSERT_EQ(dlg.VATRate->count(), 5);
    EXPECT_EQ(dlg.VATRate->itemText(0), "17.50");
    EXPECT_EQ(dlg.VATRate->itemText(1), "5.00");
    EXPECT_EQ(dlg.VATRate->currentIndex(), 0);

    dlg.Gross->setText("100");
    // Setting the text works nothing out; the exit handler does, as when the user leaves the
    // field.
    dlg.GrossExit();
    EXPECT_EQ(dlg.Net->text().trimmed(), "85.11");
    EXPECT_EQ(dlg.VAT->text().trimmed(), "14.89");
    EXPECT_EQ(dlg.Gross->text().trimmed(), "100.00");

    dlg.Net->setText("100");
    dlg.NetExit();
    EXPECT_EQ(dlg.VAT->text().trimmed(), "17.50");
    EXPECT_EQ(dlg.Gross->text().trimmed(), "117.50");

    dlg.VATRate->setCurrentIndex(1);
    // The net of 100 is kept and the rest follows from it: 5 per cent gives 5.00 and 105.00.
    // Holding the earlier gross of 117.50 would give other figures.
    dlg.VATRateChange();
    EXPECT_EQ(dlg.VAT->text().trimmed(), "5.00");
    EXPECT_EQ(dlg.Gross->text().trimmed(), "105.00");
    EXPECT_TRUE(boxes().seen.isEmpty());

    // An invalid amount: the message, and nothing is worked out.
    dlg.Net->setText("12x");
    dlg.NetExit();
    EXPECT_EQ(boxes().texts(), QStringList{"This is an invalid number"});
    EXPECT_EQ(dlg.Gross->text().trimmed(), "105.00");
    // One above the limit. The VAT must stay at 5.00, the figure from the last valid entry.
    dlg.Gross->setText("1000000");
    dlg.GrossExit();
    EXPECT_EQ(boxes().lastText(), "The maximum value is 999999");
    EXPECT_EQ(dlg.VAT->text().trimmed(), "5.00");
}

TEST(PocketCalculator, CurrencyMode)
{
    struct Case {
        QStringList keys;
        const char* display;
    };
    // The percent key turns 17.5 into that share of the first number, 17.50 of 100, and shows it;
    // only "=" then adds it to give 117.50. Division by zero shows "Error" until "C" brings back
    // 0.00.
    const Case cases[] = {
        {{"1", "2", ".", "5", "*", "2", "="}, "25.00"},
        {{"1", "0", "/", "3", "="}, "3.33"},
        {{"1", "0", "0", "+", "1", "7", ".", "5", "%"}, "17.50"},
        {{"1", "0", "0", "+", "1", "7", ".", "5", "%", "="}, "117.50"},
        {{"5", "/", "0", "="}, "Error"},
        {{"5", "/", "0", "=", "C"}, "0.00"},
        {{"1", ".", "2", "3", "4"}, "1.23"},
        {{"9", "-", "1", "2", "="}, "-3.00"},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so that no error or pending operation carries over.
        CalculatorEngine e;
        for (const QString& k : c.keys)
            e.press(k);
        EXPECT_EQ(e.display(), QString(c.display)) << c.keys.join("").toStdString();
    }
    TPocketCalculator calc(nullptr);
    EXPECT_EQ(calc.windowTitle(), "Marquenta calculator");
}

TEST_F(Boxes, ExportDialogResults)
{
    TExportDialog dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Export data");
    EXPECT_TRUE(dlg.ExportLocation->isReadOnly());
    EXPECT_EQ(dlg.btnExportGo->text(), "Export");
    EXPECT_EQ(dlg.btnExportCancel->text(), "Cancel");

    // Queued first because ChooseFile waits for a button. Export returns the proposed path
    // unchanged, with result 1.
    QTimer::singleShot(0, &dlg, [&] { dlg.btnExportGo->click(); });
    EXPECT_EQ(dlg.ChooseFile("/data/Export", "/data/Export/Fleet list.xls"), "/data/Export/Fleet list.xls");
    EXPECT_EQ(dlg.InitialFolder(), "/data/Export");
    EXPECT_EQ(dlg.result(), 1);

    QTimer::singleShot(0, &dlg, [&] { dlg.btnExportCancel->click(); });
    // An empty path tells the caller that nothing was chosen, although a file name had been
    // proposed.
    EXPECT_EQ(dlg.ChooseFile("/data/Export", "/data/Export/Fleet list.xls"), "");
    EXPECT_EQ(dlg.result(), 2);
}
