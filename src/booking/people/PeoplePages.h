#pragma once
// Small helpers over the people pages of the agreement screen: box names of a driver, the
// lines of a list box, the person number of a driver.
#include "booking/BookingState.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QWidget;
class TBookMaint;

namespace people {

// "Driver1" to "Driver3".
QString DriverPrefix(int driver);
// The description a driver's conviction line shows when its code is no longer in the list.
QString UnknownConvictionText();
// The caption of a driver's clearance code ("Tab43_10", "Tab52_10", "Tab62_10").
QString ClearanceCaptionName(int driver);
// The lines of a list box (blank lines left out) and setting them.
QStringList ListLines(const QPlainTextEdit* list);
void SetListLines(QPlainTextEdit* list, const QStringList& lines);
// The person number a driver goes by: the renter's for the main driver when the renter
// drives, else the driver's own.
int PersonOfDriver(const TBookingState& state, int driver);
// "Renter no." and the number in six characters, or "New renter".
QString RenterNumberText(int number, bool markedNew);
// The medical-condition boxes of a driver ("MedicalCheck1" ...), one per condition listed;
// empty before the people pages are wired.
QList<QCheckBox*> MedicalBoxes(const TBookMaint& screen, int driver);
// A label of the name beside a box of a page (in the column given of the box's row), made
// once: the one already made is returned.
QLabel* LabelBeside(TBookMaint& screen, QWidget* box, const QString& name, int column);

} // namespace people
