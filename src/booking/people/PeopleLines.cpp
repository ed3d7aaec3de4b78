// The accident and conviction lists of a driver: the entry panels that add, edit and delete
// their "mm/yyyy ..." lines.
#include "booking/people/People.h"

#include "booking/BookMaint.h"
#include "booking/BookingPages.h"
#include "booking/people/PeoplePages.h"
#include "main/genfunc/DateFunctions.h"
#include "main/genfunc/DriverQualifications.h"
#include "main/genfunc/MoneyFunctions.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

using namespace booking;
using namespace people;

namespace {

// The name given here is both how the other methods find the panel and how BuildEntryPanels tells
// that a page already has one, so it must be the same everywhere.
QString PanelName(int d, bool accident)
{
    return DriverPrefix(d) + (accident ? QStringLiteral("AccidentPanel") : QStringLiteral("ConvictionPanel"));
}

QPlainTextEdit* ListOf(TBookMaint& screen, int d, bool accident)
{
    return screen.Find<QPlainTextEdit>(DriverPrefix(d) + (accident ? QStringLiteral("Accidents") : QStringLiteral("Convictions")));
}

// The line of the list at its cursor; -1 when the cursor is on no line.
int SelectedLine(QPlainTextEdit* list)
{
    // An empty document still has one block, number 0, so without this test an empty list would
    // seem to have its first line selected.
    if (!list || list->toPlainText().trimmed().isEmpty())
        return -1;
    const int block = list->textCursor().blockNumber();
    // The block number serves as an index into ListLines, which leaves blank lines out, so the two
    // agree only while no blank line stands above the cursor. With three lines and the cursor on
    // an empty fourth block, 3 < 3 fails and the result is -1.
    return block < ListLines(list).size() ? block : -1;
}

void SelectLine(QPlainTextEdit* list, int line)
{
    QTextCursor c(list->document()->findBlockByNumber(line));
    list->setTextCursor(c);
}

} // namespace

// Adds the button row and the hidden entry panel to the accident and conviction page of each
// driver, then wires them. Entries have no save button: the focus handler connected at the end
// stores them. The lambdas capture this, so the TPeople object must live as long as the screen's
// connections.
void TPeople::BuildEntryPanels(TBookMaint& screen)
{
    for (int d = 1; d <= 3; ++d)
        for (const bool accident : {true, false}) {
            const QString D = DriverPrefix(d);
            const BookPage pageId = accident ? (d == 1 ? BookPage::Driver1Accident : d == 2 ? BookPage::Driver2Accident
                                                                                          : BookPage::Driver3Accident)
                                             : (d == 1 ? BookPage::Driver1Convict : d == 2 ? BookPage::Driver2Convict
                                                                                         : BookPage::Driver3Convict);
            QWidget* page = screen.PageWidget(pageId);
            auto* grid = qobject_cast<QGridLayout*>(page->layout());
            // An existing panel marks the page as built; skipping it avoids a second set of
            // widgets under the same object names.
            if (!grid || screen.FindIfAny<QWidget>(PanelName(d, accident)))
                continue;
            const QString kind = accident ? QStringLiteral("Accident") : QStringLiteral("Conviction");
            auto* buttons = new QFrame(page);
            buttons->setObjectName(D + kind + "ButtonPanel");
            auto* bl = new QHBoxLayout(buttons);
            for (const char* b : {"Add", "Edit", "Delete"}) {
                auto* button = new QPushButton(QString::fromLatin1(b), buttons);
                button->setObjectName(D + kind + b);
                bl->addWidget(button);
            }
            auto* panel = new QFrame(page);
            panel->setObjectName(PanelName(d, accident));
            panel->setFrameShape(QFrame::Box);
            auto* pl = new QHBoxLayout(panel);
            pl->addWidget(new QLabel(QStringLiteral("Month/Year"), panel));
            auto* month = new QLineEdit(panel);
            // Accident boxes carry the "Acc" prefix because both panels of a driver are looked up
            // by name on the same screen. StartLineEdit and LinePanelExit build the same names.
            month->setObjectName(D + (accident ? "AccMonth" : "Month"));
            month->setMaxLength(2);
            auto* year = new QLineEdit(panel);
            year->setObjectName(D + (accident ? "AccYear" : "Year"));
            year->setMaxLength(4);
            pl->addWidget(month);
            pl->addWidget(year);
            if (accident) {
                auto* details = new QLineEdit(panel);
                details->setObjectName(D + "AccDetails");
                details->setMaxLength(AccidentDetailsWidth);
                pl->addWidget(details);
            }
            auto* reject = new QPushButton(QStringLiteral("Reject"), panel);
            reject->setObjectName(D + (accident ? "RejectAcc" : "RejectConv"));
            pl->addWidget(reject);
            panel->hide();
            // The row count is read once, before either widget is added, so the buttons land below
            // the existing content and the panel directly under them.
            const int row = grid->rowCount();
            grid->addWidget(buttons, row, 0, 1, 2);
            grid->addWidget(panel, row + 1, 0, 1, 2);
            QObject::connect(screen.Find<QPushButton>(D + kind + "Add"), &QPushButton::clicked, &screen,
                             [this, &screen, d, accident] { StartLineEdit(screen, d, accident, 1); });
            QObject::connect(screen.Find<QPushButton>(D + kind + "Edit"), &QPushButton::clicked, &screen,
                             [this, &screen, d, accident] { StartLineEdit(screen, d, accident, 2); });
            QObject::connect(screen.Find<QPushButton>(D + kind + "Delete"), &QPushButton::clicked, &screen,
                             [this, &screen, d, accident] { DeleteLine(screen, d, accident); });
            QObject::connect(reject, &QPushButton::clicked, &screen,
                             [this, &screen, d, accident] { RejectLine(screen, d, accident); });
        }
    // Leaving an entry panel stores its line.
    QObject::connect(qApp, &QApplication::focusChanged, &screen, [this, &screen](QWidget* old, QWidget* now) {
        // Focus is null on one side when the application loses or regains it, and may go to a
        // window outside the screen. Neither counts as leaving the panel, so a half-typed entry
        // stays open.
        if (!old || !now || !screen.isAncestorOf(now))
            return;
        for (int d = 1; d <= 3; ++d)
            for (const bool accident : {true, false}) {
                QWidget* panel = screen.Find<QWidget>(PanelName(d, accident));
                // Moving between boxes of the same panel, or onto its Reject button, does not
                // count as an exit.
                if (panel && panel->isAncestorOf(old) && !panel->isAncestorOf(now))
                    LinePanelExit(screen, d, accident);
            }
    });
}

// Opens the entry panel, with mode 1 to add a line and 2 to edit the one at the list's cursor.
// Editing with no line selected returns before the panel is touched; adding leaves the line empty,
// which clears the boxes.
void TPeople::StartLineEdit(TBookMaint& screen, int d, bool accident, int mode)
{
    const QString D = DriverPrefix(d);
    QPlainTextEdit* list = ListOf(screen, d, accident);
    QWidget* panel = screen.Find<QWidget>(PanelName(d, accident));
    auto* month = screen.Find<QLineEdit>(D + (accident ? "AccMonth" : "Month"));
    auto* year = screen.Find<QLineEdit>(D + (accident ? "AccYear" : "Year"));
    auto* details = screen.Find<QLineEdit>(D + "AccDetails");
    auto* choice = screen.Find<QComboBox>(QStringLiteral("cbConvict%1").arg(d));
    QString line;
    if (mode == 2) {
        const int selected = SelectedLine(list);
        if (selected < 0)
            return;
        line = ListLines(list).at(selected);
    }
    // Lines have fixed columns: "07/2019 Hit a kerb" gives month "07" from 0, year "2019" from 3
    // and details "Hit a kerb" from 8.
    month->setText(line.left(2));
    year->setText(line.mid(3, 4));
    if (accident) {
        details->setText(line.mid(8));
    } else if (choice) {
        // The first entry whose four leading characters match the line's code is chosen, ignoring
        // case. Without a match, or when adding, -1 leaves nothing chosen.
        int position = -1;
        const QString code = line.mid(8, 4);
        for (int i = 0; mode == 2 && i < choice->count(); ++i)
            if (choice->itemText(i).left(4).compare(code, Qt::CaseInsensitive) == 0) {
                position = i;
                break;
            }
        choice->setCurrentIndex(position);
    }
    // The Tag carries the mode to LinePanelExit; 0 means no entry is in progress.
    panel->setProperty("Tag", mode);
    panel->show();
    panel->raise();
    // Focus has to start inside the panel, since storing is triggered by focus leaving it.
    month->setFocus();
}

// Stores, drops or holds back the entry. False means the month or year was refused: the panel
// stays open with its mode kept, so the next exit tries again.
bool TPeople::LinePanelExit(TBookMaint& screen, int d, bool accident)
{
    if (screen.State().Rejecting)
        return true;
    const QString D = DriverPrefix(d);
    QWidget* panel = screen.Find<QWidget>(PanelName(d, accident));
    const int mode = panel->property("Tag").toInt();
    auto* month = screen.Find<QLineEdit>(D + (accident ? "AccMonth" : "Month"));
    auto* year = screen.Find<QLineEdit>(D + (accident ? "AccYear" : "Year"));
    auto* choice = screen.Find<QComboBox>(QStringLiteral("cbConvict%1").arg(d));
    // An added line with a blank year is dropped without a message, even if a month was typed. An
    // edit goes on to validation, but a conviction with no choice closes the panel and leaves the
    // list as it was.
    const bool wanted = (mode == 1 && !year->text().trimmed().isEmpty()) || mode == 2;
    const bool chosen = accident || (choice && choice->currentIndex() >= 0);
    if (!wanted || !chosen) {
        panel->setProperty("Tag", 0);
        panel->hide();
        return true;
    }
    // The year and month as whole numbers in range (accidents check the year first).
    auto yearOk = [&] {
        // The upper limit is passed before the lower one.
        return ValidateCurrencyEdit(year, QStringLiteral("%4.0f"), Currency::fromInt(2100), Currency::fromInt(1900));
    };
    auto monthOk = [&] {
        return ValidateCurrencyEdit(month, QStringLiteral("%2.0f"), Currency::fromInt(12), Currency::fromInt(1));
    };
    // The second check runs only if the first passes, so with both boxes wrong only one is dealt
    // with at a time.
    const bool valid = accident ? yearOk() && monthOk() : monthOk() && yearOk();
    if (!valid)
        return false;
    const int m = month->text().trimmed().toInt();
    const int y = year->text().trimmed().toInt();
    const QString line = accident ? AccidentEntryLine(m, y, screen.Text(D + "AccDetails").trimmed())
                                  : ConvictionEntryLine(m, y, choice->currentText());
    QPlainTextEdit* list = ListOf(screen, d, accident);
    QStringList lines = ListLines(list);
    // The edited line is not remembered from StartLineEdit but read again from the list's cursor,
    // so nothing may move that cursor while the panel is open.
    const int selected = SelectedLine(list);
    // An edit that finds no line at the cursor is appended like a new one.
    if (mode == 2 && selected >= 0)
        lines[selected] = line;
    else
        lines << line;
    // Accidents keep the order in which they were entered.
    if (!accident)
        SortByMonthYear(lines);
    SetListLines(list, lines);
    // Sorting may have moved the line, so it is looked up by its text; among identical lines the
    // first is selected.
    SelectLine(list, int(lines.indexOf(line)));
    panel->setProperty("Tag", 0);
    panel->hide();
    return true;
}

void TPeople::DeleteLine(TBookMaint& screen, int d, bool accident)
{
    QPlainTextEdit* list = ListOf(screen, d, accident);
    const int selected = SelectedLine(list);
    if (selected < 0)
        return;
    QStringList lines = ListLines(list);
    lines.removeAt(selected);
    SetListLines(list, lines);
}

// Only clears the mode and moves the focus to the list. That move takes focus out of the panel,
// and LinePanelExit, finding mode 0, hides it without storing anything.
void TPeople::RejectLine(TBookMaint& screen, int d, bool accident)
{
    screen.Find<QWidget>(PanelName(d, accident))->setProperty("Tag", 0);
    screen.Focus(ListOf(screen, d, accident));
}
