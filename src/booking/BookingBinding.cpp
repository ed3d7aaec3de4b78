#include "booking/BookingBinding.h"

#include "booking/BookMaint.h"
#include "booking/BookingState.h"
#include "main/genfunc/FormatFunctions.h"
#include "main/genfunc/MoneyFunctions.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

TBookingBinding::TBookingBinding(TBookMaint& screen, TBookingModel& model) : QObject(&screen), screen_(screen), model_(model)
{
    TBookingModel& m = model_;
    const auto whole = [](int& value) {
        return std::pair{std::function<Currency()>([&value] { return Currency::fromInt(value); }),
                         std::function<void(Currency)>([&value](Currency c) { value = int(c.wholeUnits()); })};
    };
    const auto money = [](Currency& value) {
        return std::pair{std::function<Currency()>([&value] { return value; }),
                         std::function<void(Currency)>([&value](Currency c) { value = c; })};
    };
    // Days.
    Add("DaysOnRent", Format::Days, [&m] { return Currency::fromInt(m.DaysOnRent); },
        [&m](Currency c) { m.SetDaysOnRent(int(c.wholeUnits()), int(c.wholeUnits())); });
    for (const auto& [box, value] : {std::pair{"DaysCharged", &m.DaysCharged}, std::pair{"InvDays", &m.InvoicedDays},
                                     std::pair{"DaysToInv", &m.DaysToInvoice}}) {
        const auto [get, set] = whole(*value);
        Add(box, Format::Whole, get, set);
    }
    // The hire: the goods typed, their VAT and totals worked out.
    for (const auto& [box, value] : {std::pair{"RDDailyRate", &m.DailyRate}, std::pair{"RDHireCharge", &m.HireCharge},
                                     std::pair{"CDWPerDay", &m.CDWPerDay}, std::pair{"DamageLiability", &m.Damage},
                                     std::pair{"TheftLiability", &m.Theft},
                                     std::pair{"OverHeightLiability", &m.Overheight}}) {
        const auto [get, set] = money(*value);
        Add(box, Format::Amount, get, set);
    }
    Add("RDDailyVat", Format::Amount, [&m] { return m.DailyVAT; });
    Add("RDDailyTotal", Format::Amount, [&m] { return m.DailyTotal(); });
    Add("RDHireVat", Format::Amount, [&m] { return m.HireVAT; });
    Add("RDHireTotal", Format::Amount, [&m] { return m.HireTotal(); });
    {
        const auto [get, set] = money(m.FreeMiles);
        Add("FreeMiles", Format::FreeMiles, get, set);
    }
    {
        const auto [get, set] = money(m.ExcessPence);
        Add("ExcessPence", Format::Pence, get, set);
    }
    // The working totals and the figures of the header and the extensions page made of them.
    for (int n = 1; n <= TotalField::Count; ++n)
        Add("Charge" + TotalField::Name(n), Format::Total, [this, n] { return Total(n); });
    Add("ExtHire", Format::Amount, [this] { return Total(TotalField::HireGoods); });
    Add("ExtVat", Format::Amount, [this] { return Total(TotalField::InvoiceVAT); });
    Add("TopInvoice", Format::Amount, [this] { return Total(TotalField::InvoiceTotal); });
    Add("TopOwing", Format::Amount, [this] { return Total(TotalField::FinalDue); });
    Add("AmountStillOwing", Format::Amount, [this] { return Total(TotalField::Owing); });
}

void TBookingBinding::Add(const QString& box, Format format, std::function<Currency()> get,
                          std::function<void(Currency)> set)
{
    index_.insert(box, int(entries_.size()));
    entries_.push_back({box, format, std::move(get), std::move(set)});
}

QStringList TBookingBinding::Boxes() const
{
    QStringList names;
    for (const Entry& e : entries_)
        names << e.box;
    return names;
}

QWidget* TBookingBinding::Box(const Entry& e)
{
    auto it = boxes_.constFind(e.box);
    if (it != boxes_.cend() && it.value())
        return it.value();
    // Some boxes are added by an area when it is first used (see Rescan).
    if (missing_.contains(e.box))
        return nullptr;
    QWidget* w = screen_.FindIfAny<QWidget>(e.box);
    if (w) {
        boxes_.insert(e.box, w);
        if (e.set && qobject_cast<QLineEdit*>(w))
            w->installEventFilter(this);
    } else {
        missing_.insert(e.box);
    }
    return w;
}

QString TBookingBinding::TextOf(const Entry& e)
{
    const Currency v = e.get();
    switch (e.format) {
    case Format::Amount:
        return FormatAmount5(v);
    case Format::Whole:
        return QString::number(v.wholeUnits());
    case Format::Days:
        return QString::asprintf("%3d", int(v.wholeUnits()));
    case Format::FreeMiles:
        return v.format(4, 0);
    case Format::Pence:
        return v.format(6, 2);
    case Format::Total:
        return v.toString(2);
    }
    return QString();
}

namespace {

QString boxText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return QString();
}

void setBoxText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
}

} // namespace

void TBookingBinding::ShowEntry(const Entry& e)
{
    QWidget* w = Box(e);
    if (!w)
        return;
    // A box already showing its value keeps the text it has (as typed, or as put there).
    if (SafeStrToCurr(boxText(w)) == e.get())
        return;
    showing_ = true;
    setBoxText(w, TextOf(e));
    showing_ = false;
}

void TBookingBinding::Show()
{
    for (const Entry& e : entries_)
        ShowEntry(e);
}

void TBookingBinding::Show(const QStringList& boxes)
{
    for (const QString& box : boxes)
        if (auto it = index_.constFind(box); it != index_.cend())
            ShowEntry(entries_[size_t(it.value())]);
}

void TBookingBinding::Take(const QString& box)
{
    auto it = index_.constFind(box);
    if (it == index_.cend())
        return;
    const Entry& e = entries_[size_t(it.value())];
    if (!e.set)
        return;
    if (QWidget* w = Box(e))
        e.set(SafeStrToCurr(boxText(w)));
}

bool TBookingBinding::SetText(const QString& box, const QString& text)
{
    auto it = index_.constFind(box);
    if (it == index_.cend())
        return false;
    const Entry& e = entries_[size_t(it.value())];
    if (QWidget* w = Box(e))
        setBoxText(w, text);
    if (e.set)
        e.set(SafeStrToCurr(text));
    return true;
}

Currency TBookingBinding::Total(int n) const
{
    db::Table& t = screen_.WorkingTables().TempFile();
    if (!t.isOpen())
        return Currency();
    return t.field(TotalField::Name(n)).asCurrency();
}

bool TBookingBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !showing_)
        if (auto* w = qobject_cast<QWidget*>(watched))
            Take(w->objectName());
    return QObject::eventFilter(watched, event);
}
