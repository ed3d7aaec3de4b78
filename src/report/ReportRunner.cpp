#include "report/ReportRunner.h"

#include "db/Clock.h"
#include "report/RecordSource.h"
#include "report/Report.h"
#include "report/TextFit.h"
#include "report/WorkTurns.h"

namespace report {

namespace {
constexpr double Epsilon = 1e-6;
}

ReportRunner::ReportRunner(Report& report)
    : r_(report)
{
}

PreparedReport ReportRunner::run()
{
    ++r_.passCount_;
    r_.pageNumber_ = 0;
    ctx_.printedAt = db::now();
    if (r_.beforePrint_)
        r_.beforePrint_();
    ctx_.title = r_.title_;
    ctx_.font = r_.font_;
    out_.title = r_.title_;
    source_ = r_.source_;

    // Group levels in use this pass (the before-print event may have switched some off).
    for (Band* g : r_.groups_)
        if (g->isEnabled() || (g->footer() && g->footer()->isEnabled()))
            groups_.push_back(g);

    bool has = nextRecord(true);
    if (!has && !r_.printIfEmpty_) {
        if (r_.afterPrint_)
            r_.afterPrint_();
        return std::move(out_);
    }
    startPage();
    if (has) {
        QVariantList keys = groupKeys();
        for (Band* g : groups_)
            printChain(g, source_, Place::Body, true);
        for (;;) {
            workTurn();
            printDetail();
            const QVariant mark = source_ ? source_->bookmark() : QVariant();
            has = nextRecord(false);
            QVariantList newKeys;
            int changed = -1;
            if (has) {
                newKeys = groupKeys();
                for (int i = 0; i < int(groups_.size()); ++i)
                    if (newKeys[i] != keys[i]) {
                        changed = i;
                        break;
                    }
            } else {
                changed = 0;
            }
            if (changed >= 0 && !groups_.empty()) {
                // Footers see the last record of their group (when one of them reads it).
                bool reads = false;
                for (int i = changed; i < int(groups_.size()); ++i)
                    if (const Band* f = groups_[i]->footer())
                        for (const Band* b = f; b; b = b->child())
                            reads = reads || b->readsRecord();
                const bool back = reads && source_ && mark.isValid();
                QVariant newMark;
                if (back) {
                    newMark = source_->bookmark();
                    source_->gotoBookmark(mark);
                }
                for (int i = int(groups_.size()) - 1; i >= changed; --i)
                    printChain(groups_[i]->footer(), source_, Place::Body, true);
                if (back && has)
                    source_->gotoBookmark(newMark);
            }
            if (!has)
                break;
            if (changed >= 0)
                for (int i = changed; i < int(groups_.size()); ++i)
                    printChain(groups_[i], source_, Place::Body, true);
            keys = newKeys;
        }
    }
    printChain(r_.band(BandKind::Summary), source_, Place::Body, true);
    finishPage();
    if (r_.afterPrint_)
        r_.afterPrint_();
    return std::move(out_);
}

bool ReportRunner::nextRecord(bool first)
{
    if (source_) {
        if (first)
            source_->first();
        else
            source_->next();
        return !source_->eof();
    }
    if (r_.needData_)
        return r_.needData_();
    return false;
}

QVariantList ReportRunner::groupKeys() const
{
    QVariantList keys;
    for (Band* g : groups_) {
        if (g->key()) {
            keys << g->key()();
            continue;
        }
        QVariantList parts;
        if (source_)
            for (const QString& f : g->expression().split('+', Qt::SkipEmptyParts))
                parts << source_->value(f.trimmed());
        keys << QVariant(parts);
    }
    return keys;
}

void ReportRunner::printDetail()
{
    printChain(r_.band(BandKind::Detail), source_, Place::Body, true);
    for (Band* sd : r_.subDetails_) {
        RecordSource* s = sd->source();
        bool any = false;
        for (const Band* b = sd; b; b = b->child())
            any = any || b->isEnabled();
        if (!any || !s)
            continue;
        s->scopeToMaster(source_);
        s->first();
        if (s->eof()) {
            if (sd->printIfEmpty())
                printChain(sd, s, Place::Body, true);
            continue;
        }
        for (; !s->eof(); s->next()) {
            workTurn();
            printChain(sd, s, Place::Body, true);
        }
    }
}

void ReportRunner::printChain(Band* band, const RecordSource* source, Place place, bool exported)
{
    // A disabled band is passed over; the bands chained after it still take their turn.
    for (Band* b = band; b; b = b->child())
        if (b->isEnabled())
            printOne(b, source, place, exported);
}

void ReportRunner::printOne(Band* band, const RecordSource* source, Place place, bool exported)
{
    bool print = true;
    ctx_.source = source;
    if (band->beforePrint())
        band->beforePrint()(print);
    if (print) {
        ctx_.source = source;
        // A band whose memo alone makes it taller than a page goes on over the pages after it:
        // its height is then never worked out whole (its list may run over many pages).
        if (place == Place::Body && tallerThanPage(band) && printAcrossPages(band, source, exported)) {
            if (band->afterPrint())
                band->afterPrint()(print);
            return;
        }
        double h = bandHeight(band);
        if (place == Place::Body && y_ + h > bodyBottom_ + Epsilon && h > bodyBottom_ - pageBodyTop_ + Epsilon
            && printAcrossPages(band, source, exported)) {
            if (band->afterPrint())
                band->afterPrint()(print);
            return;
        }
        if (place == Place::Body && pageHasBody_
            && (band->forceNewPage() || y_ + h > bodyBottom_ + Epsilon)) {
            finishPage();
            startPage();
            ctx_.source = source;
        }
        emitBand(band, y_, h, exported ? nextLine_++ : -1);
        y_ += h;
        if (place == Place::Body)
            pageHasBody_ = true;
    }
    if (band->afterPrint())
        band->afterPrint()(print);
}

Memo* ReportRunner::pageMemo(Band* band)
{
    Memo* memo = nullptr;
    for (const auto& e : band->elements()) {
        auto* m = dynamic_cast<Memo*>(e.get());
        if (!m || !m->isVisible() || !m->stretches())
            continue;
        if (memo)
            return nullptr; // lists side by side print as one band
        memo = m;
    }
    return memo && memo->lines().size() >= 2 ? memo : nullptr;
}

bool ReportRunner::tallerThanPage(Band* band)
{
    // The first lines of the memo, as many as a page could hold at the most (a line is at
    // least 2 mm tall): when they are taller than a page, so is the band with all of them.
    Memo* memo = pageMemo(band);
    const double page = bodyBottom_ - pageBodyTop_;
    const qsizetype most = qsizetype(std::max(page, 0.0) / 2.0) + 2;
    if (!memo || memo->lines().size() <= most)
        return false;
    const QStringList all = memo->lines();
    memo->setLines(all.first(most));
    const double h = bandHeight(band);
    memo->setLines(all);
    return h > page + Epsilon;
}

bool ReportRunner::printAcrossPages(Band* band, const RecordSource* source, bool exported)
{
    Memo* memo = pageMemo(band);
    if (!memo)
        return false;
    const QStringList all = memo->lines();
    auto heightWith = [&](qsizetype from, qsizetype n) {
        memo->setLines(all.mid(from, n));
        return bandHeight(band);
    };
    std::vector<Element*> hidden;
    qsizetype from = 0;
    qsizetype lastFit = 0; // the lines the page before took: the next full page takes as many
    while (from < all.size()) {
        workTurn();
        // The most lines that fit in the room left on the page (a line is at least 2 mm tall).
        const double room = bodyBottom_ - y_;
        const qsizetype most = std::min<qsizetype>(all.size() - from, qsizetype(std::max(room, 0.0) / 2.0) + 1);
        const auto fits = [&](qsizetype n) { return heightWith(from, n) <= room + Epsilon; };
        qsizetype n = -1;
        double h = 0;
        // As many lines as the page before, when they fit and one more does not (or none is
        // left): the pages of a long list are laid out once or twice each, not tried line
        // count by line count.
        if (lastFit > 0 && lastFit <= most) {
            h = heightWith(from, lastFit);
            if (h <= room + Epsilon && (lastFit == most || !fits(lastFit + 1)))
                n = lastFit;
        }
        if (n < 0) {
            qsizetype lo = 0, hi = most;
            while (lo < hi) {
                const qsizetype mid = (lo + hi + 1) / 2;
                if (fits(mid))
                    lo = mid;
                else
                    hi = mid - 1;
            }
            n = lo;
            if (n == 0 && pageHasBody_) {
                finishPage();
                startPage();
                ctx_.source = source;
                continue;
            }
            n = std::max<qsizetype>(n, 1); // a line taller than a whole page prints as it is
            h = heightWith(from, n);
        } else {
            memo->setLines(all.mid(from, n));
        }
        lastFit = n;
        ctx_.source = source;
        emitBand(band, y_, h, exported ? nextLine_++ : -1);
        y_ += h;
        pageHasBody_ = true;
        from += n;
        if (hidden.empty())
            for (const auto& e : band->elements())
                if (e.get() != memo && e->isVisible()) {
                    e->setVisible(false);
                    hidden.push_back(e.get());
                }
        if (from < all.size()) {
            finishPage();
            startPage();
            ctx_.source = source;
        }
    }
    memo->setLines(all);
    for (Element* e : hidden)
        e->setVisible(true);
    return true;
}

double ReportRunner::bandHeight(Band* band)
{
    double h = band->height();
    for (const auto& e : band->elements())
        if (e->isVisible())
            h = std::max(h, e->neededBottom(ctx_));
    return h;
}

void ReportRunner::emitBand(Band* band, double y, double height, int line)
{
    ctx_.out = &out_.pages.last().items;
    ctx_.pageNumber = r_.pageNumber_;
    ctx_.line = line;
    const QPointF origin(r_.margins_.left(), y);
    const QRectF area(origin, QSizeF(r_.bodyWidth(), height));
    if (band->color().isValid()) {
        PageItem it;
        it.kind = PageItem::Box;
        it.rect = area;
        it.fill = band->color();
        ctx_.out->push_back(std::move(it));
    }
    const std::size_t first = ctx_.out->size();
    for (const auto& e : band->elements())
        if (e->isVisible())
            e->render(ctx_, origin, height);
    // No text is printed cut: too wide a text is shrunk, given room beside it, or marked.
    fitBandTexts(*ctx_.out, first, area.left(), area.right());
    if (band->frame()) {
        PageItem it;
        it.kind = PageItem::Box;
        it.rect = area;
        it.sides = band->frame();
        it.penWidth = band->frameWidth();
        ctx_.out->push_back(std::move(it));
    }
}

double ReportRunner::chainHeight(const Band* band) const
{
    double h = 0;
    for (const Band* b = band; b; b = b->child())
        if (b->isEnabled())
            h += b->height();
    return h;
}

void ReportRunner::startPage()
{
    const QSizeF size = r_.pageSizeMm();
    PreparedPage page;
    page.size = size;
    // A page holds about as many items as the one before it.
    if (!out_.pages.isEmpty())
        page.items.reserve(out_.pages.last().items.size());
    out_.pages.append(std::move(page));
    ++r_.pageNumber_;
    y_ = r_.margins_.top();
    pageHasBody_ = false;
    bodyBottom_ = size.height() - r_.margins_.bottom() - chainHeight(r_.band(BandKind::PageFooter));
    const bool first = r_.pageNumber_ == 1;
    printChain(r_.band(BandKind::PageHeader), source_, Place::Fixed, first);
    if (first)
        printChain(r_.band(BandKind::Title), source_, Place::Fixed, true);
    printChain(r_.band(BandKind::ColumnHeader), source_, Place::Fixed, first);
    pageBodyTop_ = y_;
}

void ReportRunner::finishPage()
{
    y_ = bodyBottom_;
    printChain(r_.band(BandKind::PageFooter), source_, Place::Fixed, false);
}

} // namespace report
