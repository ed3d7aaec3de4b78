#pragma once
// The commands of the agreement screen as tables of box states (booking::TBoxStates), worked
// out without a widget: those an operation opens and closes as it starts and ends, and the
// command bar of the booking on screen.
#include "booking/BoxStates.h"
#include "booking/documents/DocumentRules.h"

namespace booking {

// While an operation is entered: the browse, new, edit and close commands and the number box
// are closed, reject and back open; the accept commands as the pages allow; the booking's own
// commands closed until the operation ends; the people's remove commands as asked; with the
// pages, the page control shown while editing and the renter search put away.
TBoxStates EditStatesFor(bool editing, bool setPages, bool showRemove, bool acceptOn);

// The command bar of the booking on screen. Claims are entered where the site records them;
// travel documents are asked for before the hire ends (the status as stored).
TBoxStates CommandBarStatesFor(const documents::TCommandBar& bar, bool siteRecordsClaims, int storedStatus);

} // namespace booking
