#include "CounterScreen.h"
#include "platform/PageControl.h"

#include "schema/Schema.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

namespace booklifetest {

const QStringList kCarriedOver = {
    // The empty booking between operations is an agreement or a reservation as the number
    // box's mode is, which the operations leave as the clerk chose it: an agreement is booked
    // out today, now, by the user, and its damage out may be entered; a reservation neither.
    // (After "&New" every one of them is as on a fresh screen.)
    "Charges/BookedOutOn", "Charges/BookedOutAt", "Charges/BookedOutBy", "BookDet/DamageOut1", "BookDet/DamageOut2",
    // Their captions are shown for an agreement only, by the same mode.
    "Charges/BookedOutOnCaption", "Charges/BookedOutAtCaption", "Charges/BookedOutByCaption",
};

namespace {

// The nearest page (or inner page) holding a widget.
QWidget* pageOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (p->property("bookPage").isValid())
            return p;
    return nullptr;
}

// Whether a widget is a part of another box (a list's edit, a memo's lines).
bool partOfABox(QWidget* w, QWidget* page)
{
    for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || (qobject_cast<QAbstractScrollArea*>(p) && !qobject_cast<QScrollArea*>(p)))
            return true;
    return false;
}

} // namespace

// Every box, label, list and tick box of every page (its text, tick, whether usable and shown
// on its page), the header and the command bar.
Snapshot snapshot(TBookMaint* s)
{
    Snapshot shot;
    auto* tabs = s->findChild<platform::PageControl*>("MaintTab");
    for (int m = 0; m < tabs->count(); ++m) {
        QWidget* main = tabs->widget(m);
        const QString pageName = booking::MainPageName(static_cast<booking::MainPage>(m));
        for (QWidget* w : main->findChildren<QWidget*>()) {
            const QString name = w->objectName();
            if (name.isEmpty() || name.startsWith("qt_") || partOfABox(w, main))
                continue;
            QString value;
            if (auto* e = qobject_cast<QLineEdit*>(w))
                value = "edit " + e->text() + (e->isReadOnly() ? " read-only" : "");
            else if (auto* l = qobject_cast<QLabel*>(w))
                value = "label " + l->text();
            else if (auto* c = qobject_cast<QComboBox*>(w))
                value = QString("list %1 %2").arg(c->currentIndex()).arg(c->currentText());
            else if (auto* k = qobject_cast<QCheckBox*>(w))
                value = QString("tick %1 %2").arg(k->text()).arg(k->isChecked());
            else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
                value = "memo " + t->toPlainText();
            else
                continue;
            QWidget* page = pageOf(w);
            value += QString(" enabled=%1 shown=%2").arg(w->isEnabledTo(page)).arg(w->isVisibleTo(page));
            // Today and its weekday stand as such: the clock moves on between the operations.
            value.replace(FormatDateDMY(db::today()), "<today>");
            if (name == "FromDay" || name == "ToDay")
                value.replace(ShortDayName(db::today()), "<weekday>");
            shot.insert(pageName + "/" + name, value);
        }
    }
    for (const char* area : {"ButtonPanel", "MainPanel"})
        for (QWidget* w : s->findChild<QWidget*>(area)->findChildren<QWidget*>()) {
            QString value;
            if (auto* b = qobject_cast<QPushButton*>(w))
                value = "button " + b->text();
            else if (auto* l = qobject_cast<QLabel*>(w))
                value = "label " + l->text();
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                value = "edit " + e->text();
            else
                continue;
            value += QString(" enabled=%1 shown=%2").arg(w->isEnabled()).arg(!w->isHidden());
            shot.insert(QString(area) + "/" + w->objectName(), value);
        }
    shot.insert("pages shown", tabs->isHidden() ? "no" : "yes");
    // The grids' rows, where each scrolled page stands, the page and inner page shown and the
    // tabs' captions.
    for (auto* grid : tabs->findChildren<QTableView*>()) {
        QStringList rows;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                cells << grid->model()->index(r, c).data().toString();
            rows << cells.join(',');
        }
        shot.insert("grid " + grid->objectName(), QString("%1 rows: %2").arg(rows.size()).arg(rows.join(" | ")));
    }
    for (auto* area : tabs->findChildren<QScrollArea*>())
        shot.insert("scroll " + area->objectName(), QString("%1,%2")
                                                        .arg(area->verticalScrollBar()->value())
                                                        .arg(area->horizontalScrollBar()->value()));
    QList<platform::PageControl*> all = tabs->findChildren<platform::PageControl*>();
    all.prepend(tabs);
    for (platform::PageControl* t : all) {
        QStringList captions;
        for (int i = 0; i < t->count(); ++i)
            captions << t->tabText(i);
        shot.insert("tabs " + t->objectName(), QString("at %1 of %2").arg(t->currentIndex()).arg(captions.join('/')));
    }
    return shot;
}

// The boxes that differ, apart from those carried over by design.
QStringList differences(const Snapshot& fresh, const Snapshot& now, const QStringList& carriedOver)
{
    QStringList out;
    for (auto i = fresh.cbegin(); i != fresh.cend(); ++i)
        if (!carriedOver.contains(i.key()) && now.value(i.key(), "(gone)") != i.value())
            out << i.key() + ": " + i.value() + " -> " + now.value(i.key(), "(gone)");
    for (auto i = now.cbegin(); i != now.cend(); ++i)
        if (!fresh.contains(i.key()))
            out << i.key() + ": (new) " + i.value();
    return out;
}

Rows everyRowOf(const QString& dataFolder, const QString& accountsFolder)
{
    Rows rows;
    for (const schema::TableSchema& t : schema::allTables())
        for (schema::FolderKind kind : t.folders) {
            const bool data = kind == schema::FolderKind::Data;
            db::Table table;
            table.setFolder(data ? dataFolder : accountsFolder);
            table.setTableName(t.def.name);
            table.open();
            QStringList& list = rows[(data ? "data " : "accounts ") + t.def.name];
            for (table.first(); !table.eof(); table.next()) {
                QStringList values;
                for (int i = 0; i < table.fieldCount(); ++i)
                    values << table.field(i).asString();
                list << values.join('|');
            }
        }
    return rows;
}

QStringList rowsWritten(const Rows& before, const Rows& after)
{
    QStringList written;
    for (auto i = after.cbegin(); i != after.cend(); ++i) {
        const QStringList was = before.value(i.key());
        if (i.value() == was)
            continue;
        QStringList added, gone;
        for (const QString& r : i.value())
            if (!was.contains(r))
                added << r;
        for (const QString& r : was)
            if (!i.value().contains(r))
                gone << r;
        written << i.key() + " written: " + added.join(" / ") + "; gone: " + gone.join(" / ");
    }
    return written;
}

} // namespace booklifetest
