#pragma once
// The boxes of the agreement screen that show the booking's model (TBookingModel) and the
// working totals. One table says, for each box, which value it shows and how. The binding
// writes a value into its box when the value changes (Show), and takes what the clerk typed
// into the model when the box is left (Take). Text put into a bound box by the program
// (SetText) goes into the model too, so a box and its value never disagree. Whatever changes
// a box's text, its choice or its tick (the clerk typing, a value put back after a refusal)
// is taken into the model at once, so a computation reading the model reads what the box shows;
// labels worked out from values are shown again with it.
#include "booking/BookingModel.h"
#include "booking/Boxes.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <cstdint>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

class TBookMaint;
class QWidget;

class TBookingBinding : public QObject {
public:
    // How a value is written in its box.
    enum class Format {
        Amount,     // "%5.2f"
        Whole,      // a whole number as it is
        Days,       // "%3d"
        FreeMiles,  // "%4.0f"
        Pence,      // "%6.2f"
        ShortPence, // "%3.2f", as typed into a six-character box
        Total,      // two decimals
        Date,       // dd/mm/yyyy, empty for no date
        Time,       // hh.mm, empty for no time
        Miles,      // whole miles, 0 shown as "0"
        Text,       // text as it is
        Flag,       // a check box's tick
        ListIndex,  // a list's position
        ListText,   // a list's chosen text
        // The life cycle's lists and notes.
        ListCode,   // a list's place as stored: "001" the first, "" none
        ListData,   // a list's chosen code (its item's data, or its text where it has none)
        Memo,       // a memo's text
    };

    TBookingBinding(TBookMaint& screen, TBookingModel& model);

    // Whether a box shows a value of the model or a total.
    bool IsBound(const QString& box) const { return index_.contains(box); }
    // The clerk has left the box: the value it shows becomes the model's.
    void Take(const QString& box);
    // Text put into a bound box by the program: its value goes into the model, the text is
    // shown as given. False for a box that is not bound.
    bool SetText(const QString& box, const QString& text);
    // Whether a box holds no text at all (a box left empty, rather than holding text that is
    // no value).
    bool Blank(const QString& box);
    // Every bound box whose text does not show its value is written again.
    void Show();
    void Show(const QStringList& boxes);
    // The box names of the table, in its order.
    QStringList Boxes() const;
    // Boxes an area has added since: looked for again (a box not found is otherwise not
    // looked for again, the widget tree being large), and followed from now on.
    void Rescan();

    // The widget that shows a box, for what only the view does: moving the focus, the
    // message over what was typed, a grid's rows, a panel shown over the command bar. Figures
    // are read from and written to the model, states come from the state tables. A box the
    // screen lacks is reported (TBookMaint::MissingBox) and gives null, as does one of another
    // kind than asked for.
    QWidget* View(booking::Box box);
    template <class T> T* View(booking::Box box) { return qobject_cast<T*>(View(box)); }
    // The same for a box an area adds only when first used: null, without a report, until then.
    QWidget* ViewIfAny(booking::Box box);
    template <class T> T* ViewIfAny(booking::Box box) { return qobject_cast<T*>(ViewIfAny(box)); }

    // Pricing: a value just set by the program, written into its box in the box's format even
    // where the text the box holds already stands for it (an empty amount box is shown "0.00").
    void ShowAnew(booking::Box box);
    void ShowAnew(std::initializer_list<booking::Box> boxes);
    // The same, worded as the area words it (the quotation writes its excesses "%7.2f"); a
    // text that does not stand for the value is not written, the value is shown in the box's
    // format instead.
    void ShowAnew(booking::Box box, const QString& text);
    // A box whose value is not worked out yet shown empty (the days on rent at the start of a
    // credit note). Nothing is done where an empty box would not stand for the value it has.
    void ShowEmpty(booking::Box box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QString box;
        Format format;
        std::function<QString()> text;                // the value as its box shows it
        std::function<bool(const QString&)> shows;    // whether a box's text shows the value
        std::function<void(const QString&)> take;     // empty for a value worked out (a label)
    };
    std::vector<Entry>& Entries();
    // The entry of a box of the list (null for a box the table does not show).
    const Entry* EntryOf(booking::Box box) const;
    // A box written with the text given, whether or not it already stands for the value.
    void WriteAnew(const Entry& e, const QString& text);
    void Add(const QString& box, Format format, std::function<Currency()> get, std::function<void(Currency)> set = {});
    void AddDate(const QString& box, QDate& value);
    void AddTime(const QString& box, QTime& value);
    void AddWhole(const QString& box, Format format, std::int64_t& value);
    void AddText(const QString& box, Format format, QString& value);
    void AddLabel(const QString& box, std::function<QString()> text);
    // The save's gathering and the load: a tick, a list's position.
    void AddFlag(const QString& box, bool& value);
    void AddIndex(const QString& box, int& value);
    void AddInterimPanel();
    QWidget* Box(const Entry& e);
    void Follow(const Entry& e, QWidget* w);
    void Changed(const QString& box);
    void ShowEntry(const Entry& e);
    void ShowWorkedOut();
    Currency Total(int n) const;

    TBookMaint& screen_;
    TBookingModel& model_;
    std::vector<Entry> entries_;
    QHash<QString, int> index_;
    QHash<QString, QPointer<QWidget>> boxes_;
    QHash<int, QPointer<QWidget>> views_;
    QSet<QString> missing_;
    bool showing_ = false;
};
