/*
 * Implements change tracking and listener bookkeeping for the data objects. Setters count changes
 * inside nested update brackets, and closing the outermost bracket sends one notification through
 * CallListeners to the registered handlers. The handlers sit in an array sorted by listener
 * address, which FindIndex searches by bisection for adding, finding and removing. Free tells the
 * listeners before it clears the values and releases the parts, and each handler told of a
 * destruction deletes itself, which takes it out of the array.
 */
#include "quote/CustomData.h"

#include <QtGlobal>
#include <cxxabi.h>
#include <cstdlib>
#include <functional>
#include <typeinfo>

namespace quote {

namespace {

// The class name of an object, without its namespace ("TPostalAddress").
QString classNameOf(const TCustomData* data)
{
    if (!data)
        return QStringLiteral("nil");
    const char* mangled = typeid(*data).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free below, which accepts null
    // when demangling fails. "quote::TPostalAddress" has its last "::" at 5, so the text from
    // position 7 on is returned.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    return colon < 0 ? name : name.mid(colon + 2);
}

} // namespace

void TCustomDataDeleter::operator()(TCustomData* data) const noexcept
{
    if (data)
        data->Free();
}

TCustomData::TCustomData(TCustomData* owner) : owner_(owner) {}

TCustomData::~TCustomData()
{
    // Destroyed without Free (on the stack, say): listeners are still told, so no handler
    // is left pointing at this object.
    if (!freeing_) {
        // Raises the level directly because BeginUpdate is virtual, and overrides in descendants
        // are out of reach once their destructors have run.
        ++updateLevel_;
        TellDestroy(this);
    }
}

void TCustomData::Initialise()
{
    // These virtual calls cannot be made from the base constructor, where a descendant's overrides
    // are not yet in effect. The parts come first so that Clear can reset them too.
    CreateParts();
    Clear();
}

void TCustomData::Free() noexcept
{
    freeing_ = true;
    try {
        BeginUpdate(); // no change notification can follow
        // Listeners go before Clear. The raised level silences this object only: parts relay
        // straight into NotifyChange, and by then the handlers that would hear them are gone.
        NotifyDestroy(this);
        Clear();
        FreeParts();
    } catch (const std::exception& e) {
        qWarning("Error while freeing a quotation data object: %s", e.what());
    } catch (...) {
        qWarning("Error while freeing a quotation data object");
    }
    // Handlers that registered during the sequence are told as well.
    TellDestroy(this);
    delete this;
}

void TCustomData::Assign(const TCustomData* source)
{
    // The source gets to decide through its AssignTo, whose base version raises the error.
    // Descendants handle their own class in an override and come here for the rest, null included.
    if (source)
        source->AssignTo(this);
    else
        throw EConvertError(QStringLiteral("Cannot assign a nil to a %1").arg(classNameOf(this)));
}

void TCustomData::AssignTo(TCustomData* dest) const
{
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                            .arg(classNameOf(this), classNameOf(dest)));
}

void TCustomData::CreateParts() {}

void TCustomData::FreeParts() {}

void TCustomData::WriteXML(XmlElement*) {}

void TCustomData::NotifyChange(TCustomData* sender)
{
    CallListeners([sender](TCustomDataEventHandler* h) { h->DoChange(sender); });
}

void TCustomData::NotifyDestroy(TCustomData* sender)
{
    TellDestroy(sender);
}

void TCustomData::TellDestroy(TCustomData* sender)
{
    CallListeners([sender](TCustomDataEventHandler* h) { h->DoDestroy(sender); });
}

void TCustomData::Notify(int code)
{
    CallListeners([code](TCustomDataEventHandler* h) { h->DoNotify(code); });
}

void TCustomData::Changed()
{
    ++changeCount_;
}

void TCustomData::MinorChanged()
{
    ++minorChangeCount_;
}

void TCustomData::BeginUpdate()
{
    ++updateLevel_;
}

void TCustomData::EndUpdate()
{
    if (updateLevel_ <= 0)
        return; // an EndUpdate without its BeginUpdate closes nothing
    // With two nested brackets and one Changed inside, the inner close takes the level from 2 to 1
    // silently; the outer one finds before == 1 and notifies once.
    const int before = updateLevel_--;
    if (before == 1 && (changeCount_ > 0 || minorChangeCount_ > 0)) {
        minorChangesOnly_ = changeCount_ == 0 && minorChangeCount_ > 0;
        // Reset before notifying, so a handler that opens and closes a bracket on this object does
        // not announce the same changes again.
        changeCount_ = 0;
        minorChangeCount_ = 0;
        NotifyChange(this);
    }
}

TCustomDataEventHandler* TCustomData::RelayPart(TCustomData* part)
{
    // This object is the listener key, so a second relay on the same part raises the duplicate
    // error. The part's list keeps the handler; the caller must not hold it beyond the part's
    // life.
    auto* handler = new TCustomDataEventHandler(part, this);
    handler->OnChange = [this](TCustomDataEventHandler*, TCustomData* sender) {
        NotifyChange(sender);
    };
    handler->OnNotify = [this](TCustomDataEventHandler*, int code) { Notify(code); };
    return handler;
}

void TCustomData::CallListeners(const std::function<void(TCustomDataEventHandler*)>& call)
{
    int i = 0;
    while (i < listenerCount_) {
        TCustomDataEventHandler* handler = listeners_[static_cast<size_t>(i)];
        call(handler);
        // When A of A, B, C deletes itself, B slides into slot 0 and the index stays there. A
        // destruction therefore empties the list from the front.
        if (i < listenerCount_ && listeners_[static_cast<size_t>(i)] == handler)
            ++i;
    }
}

int TCustomData::FindIndex(const void* listener, bool& found) const
{
    // std::less gives a total order even for pointers to unrelated objects, which the built-in <
    // does not promise.
    const std::less<const void*> less;
    int lo = 0;
    int hi = listenerCount_ - 1;
    found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const void* key = listeners_[static_cast<size_t>(mid)]->Listener();
        if (less(key, listener)) {
            lo = mid + 1;
        } else if (less(listener, key)) {
            hi = mid - 1;
        } else {
            found = true;
            return mid;
        }
    }
    // Not found: lo is where the key belongs. For keys 10, 20, 30 and a search for 25, lo ends at
    // 2, and AddListener inserts there.
    return lo;
}

void TCustomData::Grow()
{
    // From empty, the capacity runs 4, 8, 12, 28, 44, 60, 76, 95.
    const int capacity = ListenerCapacity();
    int delta = 4;
    if (capacity > 64)
        delta = capacity / 4;
    else if (capacity > 8)
        delta = 16;
    listeners_.resize(static_cast<size_t>(capacity + delta), nullptr);
}

void TCustomData::AddListener(TCustomDataEventHandler* handler)
{
    bool found = false;
    const int at = FindIndex(handler->Listener(), found);
    if (found)
        throw EVemkoException(QStringLiteral("Duplicate items not allowed"));
    if (listenerCount_ == ListenerCapacity())
        Grow();
    for (int i = listenerCount_; i > at; --i)
        listeners_[static_cast<size_t>(i)] = listeners_[static_cast<size_t>(i - 1)];
    listeners_[static_cast<size_t>(at)] = handler;
    ++listenerCount_;
}

TCustomDataEventHandler* TCustomData::ListenerAt(int index) const
{
    if (index < 0 || index >= listenerCount_)
        throw EVemkoException(QStringLiteral("Index out of bounds"));
    return listeners_[static_cast<size_t>(index)];
}

TCustomDataEventHandler* TCustomData::FindListener(const void* listener) const
{
    bool found = false;
    const int at = FindIndex(listener, found);
    return found ? listeners_[static_cast<size_t>(at)] : nullptr;
}

TCustomDataEventHandler* TCustomData::RemoveListenerAt(int index)
{
    TCustomDataEventHandler* handler = ListenerAt(index);
    for (int i = index; i < listenerCount_ - 1; ++i)
        listeners_[static_cast<size_t>(i)] = listeners_[static_cast<size_t>(i + 1)];
    --listenerCount_;
    listeners_[static_cast<size_t>(listenerCount_)] = nullptr;
    return handler;
}

TCustomDataEventHandler* TCustomData::RemoveListener(const void* listener)
{
    bool found = false;
    const int at = FindIndex(listener, found);
    return found ? RemoveListenerAt(at) : nullptr;
}

TCustomDataEventHandler::TCustomDataEventHandler(TCustomData* source, const void* listener)
    : source_(source), listener_(listener)
{
    if (source_)
        source_->AddListener(this);
}

TCustomDataEventHandler::~TCustomDataEventHandler()
{
    // The comparison with this matters when the handler was already taken out and another one
    // registered for the same listener: that one must stay.
    if (source_ && source_->FindListener(listener_) == this)
        source_->RemoveListener(listener_);
}

void TCustomDataEventHandler::DoChange(TCustomData* sender)
{
    // A copy: the event may free this handler while it runs.
    const ChangeEvent event = OnChange;
    if (event)
        event(this, sender);
}

void TCustomDataEventHandler::DoDestroy(TCustomData* sender)
{
    const ChangeEvent event = OnDestroy;
    if (event)
        event(this, sender);
    delete this;
}

void TCustomDataEventHandler::DoNotify(int code)
{
    const NotifyEvent event = OnNotify;
    if (event)
        event(this, code);
}

} // namespace quote
