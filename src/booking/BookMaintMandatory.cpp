// The mandatory marks of the agreement screen: a box must be filled when its caption label
// is red. The rules are in the box table (BookingPages.h); here they are put on the labels,
// with the entitlement boxes and licence-type text that follow a driver's licence type.
#include "booking/BookMaint.h"

#include "booking/BookingRules.h"
#include "main/genfunc/ControlFunctions.h"
#include "main/genfunc/LicenceFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace booking;

// Gathers what the mark rules look at: the booking state first, then the positions of the lists on
// the screen, then the card flags kept in cardRequired_. ListIndex gives -1 for a list with
// nothing chosen, so the rules receive -1 as well as real positions.
MarkInput TBookMaint::CurrentMarkInput() const
{
    MarkInput in = MarkInputOf(state_);
    in.employmentIndex = ListIndex("cbEmploymentType");
    for (int d = 1; d <= 3; ++d)
        in.licenceTypes[d - 1] = ListIndex(LicenceListName(d));
    for (int n = 1; n <= 3; ++n)
        in.proofsOfId[n - 1] = ListIndex(QStringLiteral("cbID%1").arg(n));
    // Same order as SetTab91 stores them: number, expiry, name, from, issue, validation. Change
    // both together, or a mark lands on the wrong card box.
    in.cardNumber = cardRequired_[0];
    in.cardExpiry = cardRequired_[1];
    in.cardName = cardRequired_[2];
    in.cardFrom = cardRequired_[3];
    in.cardIssue = cardRequired_[4];
    in.cardValidation = cardRequired_[5];
    return in;
}

bool TBookMaint::IsRedCaption(const QString& label) const
{
    // Reads the colour the caption has now and works out no rule, so MarkPage must have run since
    // the last change. A label that is not found counts as not red.
    const QLabel* l = Find<QLabel>(label);
    return l && l->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

void TBookMaint::MarkPage(BookPage page)
{
    const MarkInput in = CurrentMarkInput();
    for (const BoxDef* def : BoxesOf(page)) {
        const QString caption = CaptionLabelOf(*def);
        // A box without a caption, or whose label is not found, is passed over.
        if (caption.isEmpty())
            continue;
        if (QLabel* label = Find<QLabel>(caption))
            ::HighlightLabel(label, IsRed(def->rule, in, def->driver));
    }
}

void TBookMaint::SetMandatory()
{
    for (BookPage p : {BookPage::BookDet, BookPage::RenterLicenceAddress, BookPage::CompanyTab,
                       BookPage::RenterWorkAddress, BookPage::RenterContactAddress, BookPage::RenterDetails,
                       BookPage::COIPanel, BookPage::GDSTab, BookPage::Driver1LicenceAddress,
                       BookPage::Driver1ContactDetails, BookPage::Driver2LicenceAddress,
                       BookPage::Driver3LicenceAddress, BookPage::CashPanel})
        MarkPage(p);
    for (int d = 1; d <= 3; ++d)
        SetDriverLicenceMarks(d);
    // Starts with no card box required. CardTypeClick sets the real flags once a card type is
    // chosen.
    SetTab91(false, false, false, false, false, false);
}

void TBookMaint::SetTab23() { MarkPage(BookPage::RenterWorkAddress); }

void TBookMaint::SetDriverLicenceMarks(int driver)
{
    MarkPage(driver == 1 ? BookPage::Driver1LicenceDetails
                         : driver == 2 ? BookPage::Driver2LicenceDetails : BookPage::Driver3LicenceDetails);
    SetLicenceGroupBoxes(driver);
    ShowLicenceTypeText(driver);
}

void TBookMaint::SetTab91(bool cardNumber, bool cardExpiry, bool cardName, bool cardFrom, bool cardIssue,
                          bool cardValidation)
{
    // Stored before MarkPage, which reads the flags back through CurrentMarkInput.
    cardRequired_ = {cardNumber, cardExpiry, cardName, cardFrom, cardIssue, cardValidation};
    MarkPage(BookPage::PaymentDetails);
}

void TBookMaint::cbReturnChange()
{
    // "Damage in" must be described unless the vehicle came back undamaged (position 3).
    const int condition = ListIndex("cbReturn");
    ::HighlightLabel(Find<QLabel>("DamageInCaption"), condition >= 0 && condition != 3);
}

void TBookMaint::SetLicenceGroupBoxes(int driver)
{
    // Type numbers start at 1 and list positions at 0. With nothing chosen, -1 becomes 0, which is
    // outside 1 to 3, so all three texts are emptied and the third box is hidden.
    const int typeNumber = ListIndex(LicenceListName(driver)) + 1;
    for (int n = 1; n <= 3; ++n) {
        QCheckBox* box = Find<QCheckBox>(GroupBoxName(driver, n));
        const QString text = typeNumber >= 1 && typeNumber <= 3 ? LicenceGroupText(typeNumber, n) : QString();
        box->setText(text);
        // Only the third box is ever hidden; type 2 (list position 1) hides it even if it has a
        // text.
        if (n == 3)
            box->setVisible(typeNumber != 2 && !text.isEmpty());
    }
}

void TBookMaint::ShowLicenceTypeText(int driver)
{
    Find<QLabel>(LicenceTypeLabelName(driver))->setText(LicenceTypeDescription(ListIndex(LicenceListName(driver))));
}
