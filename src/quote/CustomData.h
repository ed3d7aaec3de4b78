#pragma once
// Base of every data object of a quotation (rental, contacts, addresses, drivers, licences,
// charges, quote, vehicle).
//
// An object has an owner (the object that created it as its part), update brackets
// (BeginUpdate / EndUpdate) and change counting with a distinction between changes and
// minor changes. Listeners register a TCustomDataEventHandler on it and are told when the
// outermost bracket closes with something counted, when the object is destroyed, and of
// numbered notifications. An owner relays its parts' notifications to its own listeners
// (RelayPart), so a listener on the root object hears every change below it.
//
// Objects are made with TCustomData::Create<T>(owner, ...) and held in a DataPtr<T>, which
// runs the destruction sequence (no change notification, listeners told, Clear, FreeParts):
//
//   class TPostalAddress : public TCustomData {
//   public:
//       using TCustomData::TCustomData;
//       void SetTown(const QString& v) { SetField(town_, v); }
//       void Clear() override { UpdateBracket b(*this); SetTown({}); }
//   private:
//       QString town_;
//   };
//   auto address = TCustomData::Create<TPostalAddress>(nullptr);
#include "quote/VemkoException.h"

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quote {

class TCustomData;
class TCustomDataEventHandler;
class XmlElement;

// Runs an object's destruction sequence; the deleter of DataPtr.
struct TCustomDataDeleter {
    void operator()(TCustomData* data) const noexcept;
};

template <class T>
using DataPtr = std::unique_ptr<T, TCustomDataDeleter>;

class TCustomData {
public:
    // Stores the owner (none for a root object); the object gets its parts and values from
    // Initialise, which Create calls.
    explicit TCustomData(TCustomData* owner = nullptr);
    virtual ~TCustomData();
    TCustomData(const TCustomData&) = delete;
    TCustomData& operator=(const TCustomData&) = delete;

    // Constructs a T (its constructor taking the owner first) and runs CreateParts and Clear.
    template <class T, class... Args>
    static DataPtr<T> Create(Args&&... args)
    {
        DataPtr<T> data(new T(std::forward<Args>(args)...));
        data->Initialise();
        return data;
    }

    // CreateParts, then Clear. Create calls it once; call it yourself only for an object
    // constructed without Create.
    void Initialise();
    // The destruction sequence, then delete. DataPtr calls it.
    void Free() noexcept;

    TCustomData* Owner() const { return owner_; }

    // Copies the values of source when it is of this object's class; otherwise fails with
    // EConvertError ("Cannot assign a ... to a ...").
    virtual void Assign(const TCustomData* source);

    // Tells every listener of a change of sender.
    virtual void NotifyChange(TCustomData* sender);
    // Tells every listener that sender is being destroyed; each handler frees itself.
    virtual void NotifyDestroy(TCustomData* sender);
    // Counts a change / a minor change.
    virtual void Changed();
    virtual void MinorChanged();
    // Passes a numbered notification to every listener.
    virtual void Notify(int code);
    virtual void BeginUpdate();
    // Closes a bracket; when the outermost closes with something counted, sets
    // MinorChangesOnly, resets the counts and calls NotifyChange(this).
    virtual void EndUpdate();
    // Resets the object's values.
    virtual void Clear() = 0;
    // Writes the object under or onto element; the base writes nothing.
    virtual void WriteXML(XmlElement* element);

    int UpdateLevel() const { return updateLevel_; }
    int ChangeCountPending() const { return changeCount_; }
    int MinorChangeCountPending() const { return minorChangeCount_; }
    // True when the last notification was for minor changes alone.
    bool MinorChangesOnly() const { return minorChangesOnly_; }

    // The listener list, kept sorted by the identity of each handler's Listener.
    int ListenerCount() const { return listenerCount_; }
    int ListenerCapacity() const { return static_cast<int>(listeners_.size()); }
    // The handler at index; EVemkoException "Index out of bounds" outside 0 .. count - 1.
    TCustomDataEventHandler* ListenerAt(int index) const;
    // The handler registered for listener; none when there is none.
    TCustomDataEventHandler* FindListener(const void* listener) const;
    // Takes the handler at index out of the list (not freed) and returns it;
    // EVemkoException "Index out of bounds" outside 0 .. count - 1.
    TCustomDataEventHandler* RemoveListenerAt(int index);
    // Takes the handler of listener out of the list (not freed); none when not found.
    TCustomDataEventHandler* RemoveListener(const void* listener);

protected:
    // Descendants create their part objects (with their relays) / free them. Free parts
    // here, not in the destructor, when a relay's events reach into this object.
    virtual void CreateParts();
    virtual void FreeParts();
    // The class library's copy: fails with EConvertError naming both classes.
    virtual void AssignTo(TCustomData* dest) const;

    // Forgets the changes and minor changes counted in the open bracket, so that closing it
    // notifies only what is counted afterwards.
    void DiscardPendingChanges()
    {
        changeCount_ = 0;
        minorChangeCount_ = 0;
    }

    // Registers a handler on part whose change and notify events are relayed to this
    // object's listeners (sender and code unchanged); the caller may replace the events.
    // The handler is freed when part is destroyed.
    TCustomDataEventHandler* RelayPart(TCustomData* part);

    // The setter pattern: when value equals field, nothing at all; otherwise a bracket
    // around storing and Changed (or MinorChanged), closed also when storing fails.
    template <class T, class U>
    bool SetField(T& field, U&& value, bool minor = false);

private:
    friend class TCustomDataEventHandler;
    void AddListener(TCustomDataEventHandler* handler);
    int FindIndex(const void* listener, bool& found) const;
    void Grow();
    // Calls every listener; moves to the next entry only when the current one is still the
    // one just called, so a handler removing itself does not make the loop skip another.
    void CallListeners(const std::function<void(TCustomDataEventHandler*)>& call);
    void TellDestroy(TCustomData* sender);

    TCustomData* owner_;
    int updateLevel_ = 0;
    int changeCount_ = 0;
    int minorChangeCount_ = 0;
    bool minorChangesOnly_ = false;
    bool freeing_ = false;
    std::vector<TCustomDataEventHandler*> listeners_; // size() is the capacity
    int listenerCount_ = 0;
};

// An update bracket for the length of a scope: BeginUpdate now, EndUpdate at the end of the
// scope, also when the scope is left by an exception (a notification failing during that
// unwinding is dropped; otherwise it passes on).
class UpdateBracket {
public:
    explicit UpdateBracket(TCustomData& data) : data_(data), uncaught_(std::uncaught_exceptions())
    {
        data_.BeginUpdate();
    }
    ~UpdateBracket() noexcept(false)
    {
        if (std::uncaught_exceptions() > uncaught_) {
            try {
                data_.EndUpdate();
            } catch (...) {
            }
        } else {
            data_.EndUpdate();
        }
    }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    TCustomData& data_;
    int uncaught_;
};

// Links one source object to one listener. Constructing a handler registers it in the
// source's list ("Duplicate items not allowed" when the listener already has one there);
// the creator then sets the events it needs. A handler is freed by the source's destruction
// (after its OnDestroy, which must not free it) or by deleting it (which takes it out of the
// source's list): a listener that may outlive its source clears its pointer in OnDestroy, and
// one that may go first deletes its handler.
class TCustomDataEventHandler {
public:
    using ChangeEvent = std::function<void(TCustomDataEventHandler* handler, TCustomData* sender)>;
    using NotifyEvent = std::function<void(TCustomDataEventHandler* handler, int code)>;

    TCustomDataEventHandler(TCustomData* source, const void* listener);
    virtual ~TCustomDataEventHandler();
    TCustomDataEventHandler(const TCustomDataEventHandler&) = delete;
    TCustomDataEventHandler& operator=(const TCustomDataEventHandler&) = delete;

    TCustomData* Source() const { return source_; }
    const void* Listener() const { return listener_; }

    // Each calls its event when set; DoDestroy then frees the handler.
    virtual void DoChange(TCustomData* sender);
    virtual void DoDestroy(TCustomData* sender);
    virtual void DoNotify(int code);

    ChangeEvent OnChange;
    ChangeEvent OnDestroy;
    NotifyEvent OnNotify;

private:
    TCustomData* source_;
    const void* listener_;
};

template <class T, class U>
bool TCustomData::SetField(T& field, U&& value, bool minor)
{
    if (field == value)
        return false;
    UpdateBracket bracket(*this);
    field = std::forward<U>(value);
    if (minor)
        MinorChanged();
    else
        Changed();
    return true;
}

} // namespace quote
