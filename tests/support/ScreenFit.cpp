#include "support/ScreenFit.h"

#include "support/UserInput.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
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

// Every shown button of `root` that lies outside `area` (in global coordinates) and is not
// inside a scroll area that can bring it into view.
QStringList unreachableButtons(QWidget* root, const QRect& area)
{
    QStringList out;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (!b->isVisible())
            continue;
        bool scrolled = false;
        for (QWidget* p = b->parentWidget(); p && p != root; p = p->parentWidget())
            if (qobject_cast<QScrollArea*>(p))
                scrolled = true;
        if (scrolled)
            continue;
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!area.contains(r))
            out << nameOf(b, b->text());
    }
    // A scroll area itself must be in view.
    for (QScrollArea* s : root->findChildren<QScrollArea*>()) {
        if (!s->isVisible())
            continue;
        const QRect r(s->mapToGlobal(QPoint(0, 0)), s->size());
        if (!area.contains(r))
            out << nameOf(s, QString());
    }
    return out;
}

// Brings `w` to the front of every page control it sits on.
void reveal(QWidget* w)
{
    for (QWidget* c = w; c && c->parentWidget(); c = c->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(c->parentWidget()))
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
        const QStringList away = unreachableButtons(screen, area);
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

} // namespace testsupport
