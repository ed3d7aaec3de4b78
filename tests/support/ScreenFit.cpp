#include "support/ScreenFit.h"

#include "support/UserInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

// A caption as shown: without the accelerator marks.
QString shown(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QString nameOf(const QWidget* w, const QString& text)
{
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

} // namespace

// Every shown widget of `root` whose text does not fit its width.
QStringList cutTexts(QWidget* root)
{
    QStringList cut;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        // A box or caption drawn lower than one line of its text (a squeezed form).
        if ((qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
             || qobject_cast<QAbstractButton*>(w))
            && w->height() < w->fontMetrics().height())
            cut << nameOf(w, QString()) + QStringLiteral(" height %1 < %2").arg(w->height()).arg(w->fontMetrics().height());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
                continue;
            const QString text = l->buddy() ? shown(l->text()) : l->text();
            int widest = 0;
            for (const QString& line : text.split(QLatin1Char('\n')))
                widest = std::max(widest, l->fontMetrics().horizontalAdvance(line));
            if (widest > l->contentsRect().width() - 2 * l->margin())
                cut << nameOf(l, l->text()) + QStringLiteral(" %1 > %2").arg(widest).arg(l->contentsRect().width());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            if (b->width() < b->sizeHint().width())
                cut << nameOf(b, b->text()) + QStringLiteral(" %1 < %2").arg(b->width()).arg(b->sizeHint().width());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty() || qobject_cast<QTabBar*>(b->parentWidget()))
                continue;
            auto* tool = qobject_cast<QToolButton*>(b);
            if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !b->icon().isNull())
                continue; // the text is only its name
            const int need = b->fontMetrics().horizontalAdvance(shown(b->text()))
                             + (b->icon().isNull() || tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly
                                    ? 0
                                    : b->iconSize().width() + 4);
            if (need > b->contentsRect().width() - 4)
                cut << nameOf(b, b->text()) + QStringLiteral(" %1 > %2").arg(need).arg(b->contentsRect().width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            const int need = g->fontMetrics().horizontalAdvance(shown(g->title())) + 16;
            if (!g->title().isEmpty() && need > g->width())
                cut << nameOf(g, g->title()) + QStringLiteral(" %1 > %2").arg(need).arg(g->width());
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            if (h->orientation() != Qt::Horizontal || !h->model())
                continue;
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i))
                    continue;
                const QString title = h->model()->headerData(i, Qt::Horizontal).toString();
                const int need = h->sectionSizeHint(i);
                if (need > h->sectionSize(i))
                    cut << nameOf(h, title) + QStringLiteral(" %1 > %2").arg(need).arg(h->sectionSize(i));
            }
        } else if (auto* table = qobject_cast<QTableView*>(w)) {
            // The values of the rows in view.
            const QAbstractItemView* v = table;
            if (!v->model())
                continue;
            for (int c = 0; c < v->model()->columnCount(); ++c)
                if (!table->isColumnHidden(c) && v->sizeHintForColumn(c) > table->columnWidth(c))
                    cut << nameOf(v, v->model()->headerData(c, Qt::Horizontal).toString())
                               + QStringLiteral(" cells %1 > %2").arg(v->sizeHintForColumn(c)).arg(table->columnWidth(c));
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                const int need = t->fontMetrics().horizontalAdvance(shown(t->tabText(i)));
                if (t->isTabVisible(i) && need > t->tabRect(i).width())
                    cut << nameOf(t, t->tabText(i)) + QStringLiteral(" %1 > %2").arg(need).arg(t->tabRect(i).width());
            }
        }
    }
    return cut;
}

// Every shown line edit or list of `root` whose value does not fit its width.
QStringList cutValues(QWidget* root)
{
    QStringList cut;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // The value typed or shown, without the blanks of an input mask.
            const QString text = e->displayText().trimmed();
            const int need = e->fontMetrics().horizontalAdvance(text);
            const QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, nullptr, e);
            if (!text.isEmpty() && need > e->contentsRect().width() - 4 && need > room.width() - 4)
                cut << nameOf(e, text) + QStringLiteral(" %1 > %2").arg(need).arg(e->contentsRect().width());
        }
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            // The entry chosen, beside the drop-down arrow.
            const int need = c->fontMetrics().horizontalAdvance(c->currentText()) + 26;
            if (!c->currentText().isEmpty() && need > c->width())
                cut << nameOf(c, c->currentText()) + QStringLiteral(" %1 > %2").arg(need).arg(c->width());
        }
    }
    return cut;
}

namespace {

QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// A part of a compound control (the edit of a spin box or list, the scroll bars and headers of
// a view, the scroll buttons of a page bar, a tool bar's overflow button): reached with it.
bool isPartOfAnother(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)
            || qobject_cast<const QTabBar*>(p))
            return true;
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p); area && !qobject_cast<const QScrollArea*>(p))
            return true;
    }
    return w->objectName().startsWith(QLatin1String("qt_"));
}

// Whether `w` is a control a user works with: a button, a box, a list or table.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// Scrolls the scroll area as far as its user could to bring `w` into view: not in a direction
// whose scroll bar is switched off.
void scrollTo(QScrollArea* s, QWidget* w)
{
    const int h = s->horizontalScrollBar()->value(), v = s->verticalScrollBar()->value();
    // The whole control (a box's own scrolling would show only its cursor).
    const QRect r(w->mapTo(s->widget(), QPoint(0, 0)), w->size());
    s->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
    if (s->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        s->horizontalScrollBar()->setValue(h);
    if (s->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        s->verticalScrollBar()->setValue(v);
}

// The part of `w` a user can see once every scroll area around it has scrolled to it: its
// rectangle cut by each widget it lies in (a scroll area's view port for a scroll area) and
// by `area`, in global coordinates.
QRect reachablePart(QWidget* w, QWidget* root, const QRect& area)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* s = qobject_cast<QScrollArea*>(p))
            scrollTo(s, w);
        if (p == root)
            break;
    }
    QRect r = globalRect(w);
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        r &= globalRect(p);
        if (p == root)
            break;
    }
    return r & area;
}

} // namespace

// Every shown button, box, list or table of `root` that cannot be brought into view inside `area`.
QStringList unreachableControls(QWidget* root, const QRect& area)
{
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || !isControl(w) || isPartOfAnother(w, root))
            continue;
        const QRect seen = reachablePart(w, root, area);
        // A list, a table or a box of several lines is worked with once a few lines of it are
        // in view; anything else must be whole.
        const bool large = qobject_cast<QAbstractScrollArea*>(w) != nullptr;
        const QSize need = large ? QSize(std::min(w->width(), 60), std::min(w->height(), 3 * w->fontMetrics().height()))
                                 : w->size();
        if (seen.width() < need.width() || seen.height() < need.height()) {
            const auto* b = qobject_cast<QAbstractButton*>(w);
            const QRect at = globalRect(w);
            out << nameOf(w, b ? b->text() : QString())
                       + QStringLiteral(" at %1,%2 %3x%4, seen %5x%6")
                             .arg(at.x())
                             .arg(at.y())
                             .arg(at.width())
                             .arg(at.height())
                             .arg(seen.width())
                             .arg(seen.height());
        }
    }
    return out;
}

// Brings `w` to the front of every page control it sits on (a hidden page stays hidden).
void reveal(QWidget* w)
{
    for (QWidget* c = w; c && c->parentWidget(); c = c->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(c->parentWidget()); stack && stack->indexOf(c) >= 0)
            stack->setCurrentWidget(c);
}

// Checks the screen as shown, then each page of each of its page controls.
void checkEveryPage(QWidget* screen, const QRect& area, const std::string& what, bool values)
{
    const auto check = [&](const QString& page) {
        settle();
        QStringList cut = cutTexts(screen);
        if (values)
            cut << cutValues(screen);
        EXPECT_TRUE(cut.isEmpty()) << what << " " << page.toStdString() << ": " << cut.join(" | ").toStdString();
        const QStringList away = unreachableControls(screen, area);
        EXPECT_TRUE(away.isEmpty()) << what << " " << page.toStdString() << ": " << away.join(" | ").toStdString();
    };
    check(QStringLiteral("(first shown)"));
    for (QTabWidget* tabs : screen->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            reveal(tabs->widget(i));
            check(tabs->tabText(i));
        }
    }
}

// Closes the window; when its screen is still there (the close refused), deletes it.
void closeWindow(QMdiSubWindow* window)
{
    QPointer<QWidget> alive = window->widget();
    window->close();
    settle();
    if (alive) {
        delete window;
        settle();
    }
}

} // namespace testsupport
