#pragma once
// The accounts-link lines of an invoice, interim invoice or credit note for a site without the
// integrated sales ledger: one comma-separated line per VAT-analysed part (hire, excess
// mileage, each extra of the invoice), written to the day's accounts-link file; and the GDS
// order that records a booking taken through a global distribution system.
#include "db/Currency.h"
#include "db/Table.h"

#include <QDate>
#include <QString>
#include <QStringList>

// One document's header as the screen shows it.
struct TSageDocument {
    int kind = 1;          // 1 invoice ("SI"), otherwise credit note ("SC")
    QString account;       // the renter's account; empty: the site's sundry account (location 13)
    QDate acceptDate;      // the day the booking was accepted (or the invoice's date)
    QString agreementNo;   // the agreement number text
    int interim = 0;       // the interim invoice's number; 0 for the final invoice or credit note
    QString registration;  // the vehicle's registration
    QString renterName;    // the renter's name as in the header
};

// The account the lines carry: the document's, or the sundry account when it is empty.
QString SageAccount(const TSageDocument& doc);
// The reference: the agreement number, "/" and the interim number when there is one, without
// blanks.
QString SageReference(const TSageDocument& doc);
// The details field: reference, registration and the renter's name in letters, digits and
// blanks, cut or padded to 30 characters.
QString SageDetails(const TSageDocument& doc);

// One line of ten fields; empty when |net| + |VAT| is 0.001 or less. A field holding a comma,
// a double quote or a line break is written in double quotes with its quotes doubled, so that
// the line keeps its ten fields.
QString SageCSVLine(const TSageDocument& doc, int vatCode, Currency vatAmount, Currency net,
                    const QString& nominalCode);

// The lines of one document: hire at the rental VAT code and income code, excess mileage at
// the excess codes, then each extra of the booking charged on this invoice (EXTRA scoped on
// the booking; INTERIM equal to the document's interim number) at its definition's VAT and
// nominal codes, and the collision damage waiver charged on it at the "CDW" definition's codes
// (as the nominal and VAT postings carry it), and last the insurance levy the invoice charges
// on its extras and waiver, at the levy's nominal code with no VAT (tax code "T0"), so that the
// lines add up to what the customer is invoiced. An extra without a definition is refused
// (std::runtime_error naming it).
QStringList SageLines(const TSageDocument& doc, Currency hireGoods, Currency hireVAT, Currency mileageGoods,
                      Currency mileageVAT, db::Table& extras, db::Table& extDefs, Currency cdwGoods = Currency(),
                      Currency cdwVAT = Currency(), Currency levy = Currency(), const QString& levyNominal = QString());
// Writes the lines to the open accounts-link file (WriteCSVLine).
void AddSage(const TSageDocument& doc, Currency hireGoods, Currency hireVAT, Currency mileageGoods,
             Currency mileageVAT, db::Table& extras, db::Table& extDefs, Currency cdwGoods = Currency(),
             Currency cdwVAT = Currency());

// A GDS order.
struct TGDSOrder {
    QString source;      // CODE of the chosen GDS source
    QString renterName;
    QString email;
    QDate required;      // the rental start date
    Currency value;      // the hire charge goods
    QString iata;
    QString gdsResNo;
    QString vehicleType; // the text of the charged group
    QString user;        // who took the booking; empty: the logged-on user
    QDate entered;       // the day the booking was taken; invalid: today
};
// Draws the next number of counter 14 of the accounts folder's counters, inserts the order
// (account "Z998", entered today by the order's user) and returns its number as six characters,
// right-aligned.
QString AddGDSOrder(db::Table& gdsSeqNo, db::Table& gdsOrder, const TGDSOrder& order);

// The notes with a further line: a line break first when they are not empty.
QString AppendNoteLine(const QString& notes, const QString& line);
// The booking-note lines of a GDS order: "GDS reservation number " with the GDS reservation
// number and "IATA number " with the agent's number, on two lines.
QString GDSNoteLines(const TGDSOrder& order);
// The line naming the order: "Our GDS reference number " and the number in six characters.
QString GDSReferenceLine(qint64 orderNumber);
