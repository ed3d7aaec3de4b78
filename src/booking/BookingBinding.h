#pragma once
// The boxes of the agreement screen that show the booking's model (TBookingModel) and the
// working totals. One table says, for each box, which value it shows and how. The binding
// writes a value into its box when the value changes (Show), and takes what the clerk typed
// into the model when the box is left (Take). Text put into a bound box by the program
// (SetText) goes into the model too, so a box and its value never disagree.
#include "booking/BookingModel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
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
        Total,      // two decimals
    };

    TBookingBinding(TBookMaint& screen, TBookingModel& model);

    // Whether a box shows a value of the model or a total.
    bool IsBound(const QString& box) const { return index_.contains(box); }
    // The clerk has left the box: the value it shows becomes the model's.
    void Take(const QString& box);
    // Text put into a bound box by the program: its value goes into the model, the text is
    // shown as given. False for a box that is not bound.
    bool SetText(const QString& box, const QString& text);
    // Every bound box whose text does not show its value is written again.
    void Show();
    void Show(const QStringList& boxes);
    // The box names of the table, in its order.
    QStringList Boxes() const;
    // Boxes an area has added since: looked for again (a box not found is otherwise not
    // looked for again, the widget tree being large).
    void Rescan() { missing_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QString box;
        Format format;
        std::function<Currency()> get;
        std::function<void(Currency)> set; // empty for a value worked out (a label)
    };
    void Add(const QString& box, Format format, std::function<Currency()> get, std::function<void(Currency)> set = {});
    QWidget* Box(const Entry& e);
    QString TextOf(const Entry& e);
    void ShowEntry(const Entry& e);
    Currency Total(int n) const;

    TBookMaint& screen_;
    TBookingModel& model_;
    std::vector<Entry> entries_;
    QHash<QString, int> index_;
    QHash<QString, QPointer<QWidget>> boxes_;
    QSet<QString> missing_;
    bool showing_ = false;
};
