/*
 * Tests the change notification that data objects share. Setters store through SetField, which
 * counts a real change, and the closing of the outermost update bracket sends one notification to
 * the handlers registered on the object. Handlers are created with new, enter the object's sorted
 * list themselves and are freed with the object unless deleted earlier. Owners relay what their
 * parts report. The sample classes below supply fields, a part and a recording listener for these
 * paths.
 */
#include "quote/CustomData.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quote;

namespace {

// A value whose storing fails for negative numbers.
struct Fragile {
    int v = 0;
    bool operator==(const Fragile& o) const { return v == o.v; }
    Fragile& operator=(const Fragile& o)
    {
        // Throws before v is touched, so the old value survives. Building Fragile{-1} succeeds;
        // just the assignment inside SetField fails.
        if (o.v < 0)
            throw std::runtime_error("cannot store");
        v = o.v;
        return *this;
    }
};

// A data object with two ordinary fields, one minor field and one whose storing can fail. Its
// setters leave comparing, counting and notifying to SetField.
class TSample : public TCustomData {
public:
    using TCustomData::TCustomData;

    void SetText(const QString& v) { SetField(text_, v); }
    void SetNumber(int v) { SetField(number_, v); }
    void SetNote(const QString& v) { SetField(note_, v, true); } // a minor property
    void SetFragile(int v) { SetField(fragile_, Fragile{v}); }
    const QString& Text() const { return text_; }
    int Number() const { return number_; }
    int FragileValue() const { return fragile_.v; }

    void Clear() override
    {
        // Joins the three setters into one notification; without it each real change would be
        // announced separately.
        UpdateBracket bracket(*this);
        SetText({});
        SetNumber(0);
        SetNote({});
        // Counted so that a test can prove construction runs Clear exactly once.
        ++clears;
    }

    void Assign(const TCustomData* source) override
    {
        // The cast gives null both for another class and for a null source, so both go to the base
        // class, which throws EConvertError. note_ and fragile_ are not copied.
        if (auto* s = dynamic_cast<const TSample*>(source)) {
            UpdateBracket bracket(*this);
            SetText(s->text_);
            SetNumber(s->number_);
        } else {
            TCustomData::Assign(source);
        }
    }

    int clears = 0;

private:
    QString text_;
    int number_ = 0;
    QString note_;
    Fragile fragile_;
};

// Shares just the base class with TSample, which makes it an unsuitable source for Assign.
class TOther : public TCustomData {
public:
    using TCustomData::TCustomData;
    void Clear() override {}
};

// An owner with one part whose changes it relays.
class TOwnerSample : public TCustomData {
public:
    using TCustomData::TCustomData;
    TSample* Part() const { return part_.get(); }
    void Clear() override
    {
        // The check lets Clear run while there is no part, as after FreeParts.
        if (part_)
            part_->Clear();
    }

protected:
    void CreateParts() override
    {
        // The part learns its owner here. RelayPart then registers the owner as a listener on the
        // part, so the part has to exist first.
        part_ = Create<TSample>(this);
        RelayPart(part_.get());
    }
    // Destroying the part also frees the relay handler in its list.
    void FreeParts() override { part_.reset(); }

private:
    DataPtr<TSample> part_;
};

// Records what a listener hears. Like any listener that may go first, it frees its handler
// when it goes, unless the source's destruction has freed it already.
struct Recorder {
    struct Change {
        TCustomData* sender;
        bool minorOnly;
    };
    std::vector<Change> changes;
    std::vector<TCustomData*> destroyed;
    std::vector<int> codes;
    TCustomDataEventHandler* handler = nullptr;

    Recorder() = default;
    // The callbacks capture this and the destructor deletes handler, so a copy would leave
    // callbacks on the wrong object and delete the handler twice.
    Recorder(const Recorder&) = delete;
    ~Recorder() { delete handler; }

    void listen(TCustomData* source)
    {
        // The constructor enters the handler in the source's list under this recorder's address.
        // Call listen once per recorder, since a second call would overwrite the pointer to the
        // first handler.
        handler = new TCustomDataEventHandler(source, this);
        handler->OnChange = [this](TCustomDataEventHandler*, TCustomData* sender) {
            // The minor flag is read during the callback, because it describes the notification
            // now being sent and may differ at the next one.
            changes.push_back({sender, sender->MinorChangesOnly()});
        };
        handler->OnDestroy = [this](TCustomDataEventHandler*, TCustomData* sender) {
            destroyed.push_back(sender);
            // The source frees the handler after this call; without the reset, ~Recorder would
            // delete it a second time.
            handler = nullptr;
        };
        handler->OnNotify = [this](TCustomDataEventHandler*, int code) { codes.push_back(code); };
    }
};

// Shared by the tests that use CountedHandler, so each of them sets it to 0 first.
int freedHandlers = 0;

class CountedHandler : public TCustomDataEventHandler {
public:
    using TCustomDataEventHandler::TCustomDataEventHandler;
    ~CountedHandler() override { ++freedHandlers; }
};

} // namespace

// Create runs Clear once, and that leaves no open bracket and no listener. The list has not even
// reserved room yet.
TEST(CustomData, ConstructionRunsClearAndStartsQuiet)
{
    auto s = TCustomData::Create<TSample>(nullptr);
    EXPECT_EQ(s->clears, 1);
    EXPECT_EQ(s->Owner(), nullptr);
    EXPECT_EQ(s->UpdateLevel(), 0);
    EXPECT_EQ(s->ListenerCount(), 0);
    EXPECT_EQ(s->ListenerCapacity(), 0);

    auto owner = TCustomData::Create<TOwnerSample>(nullptr);
    EXPECT_EQ(owner->Part()->Owner(), owner.get());
}

TEST(CustomData, SettersNotifyOnlyRealChanges)
{
    auto s = TCustomData::Create<TSample>(nullptr);
    Recorder r;
    r.listen(s.get());

    s->SetText("Jones");
    ASSERT_EQ(r.changes.size(), 1u);
    EXPECT_EQ(r.changes[0].sender, s.get());
    EXPECT_FALSE(r.changes[0].minorOnly);

    // The value already held: nothing at all.
    s->SetText("Jones");
    EXPECT_EQ(r.changes.size(), 1u);
    // Texts compare case-sensitively.
    s->SetText("JONES");
    EXPECT_EQ(r.changes.size(), 2u);

    s->SetNote("minor");
    ASSERT_EQ(r.changes.size(), 3u);
    EXPECT_TRUE(r.changes[2].minorOnly);
}

TEST(CustomData, OneNotificationPerOuterBracket)
{
    auto s = TCustomData::Create<TSample>(nullptr);
    Recorder r;
    r.listen(s.get());

    {
        UpdateBracket outer(*s);
        s->SetText("a");
        {
            UpdateBracket inner(*s);
            s->SetNumber(5);
        }
        // Closing the inner bracket lowers the level from 2 to 1 and sends nothing; the
        // notification waits for level 0.
        EXPECT_TRUE(r.changes.empty());
    }
    ASSERT_EQ(r.changes.size(), 1u);
    EXPECT_FALSE(r.changes[0].minorOnly);
    // The count starts afresh after a notification, so the next bracket is judged by its own
    // changes.
    EXPECT_EQ(s->ChangeCountPending(), 0);

    // Minor changes only: the notification says so.
    {
        UpdateBracket b(*s);
        s->SetNote("x");
        s->SetNote("y");
    }
    ASSERT_EQ(r.changes.size(), 2u);
    EXPECT_TRUE(r.changes[1].minorOnly);

    // One real change among minor ones makes it a real change.
    {
        UpdateBracket b(*s);
        s->SetNote("z");
        s->SetNumber(6);
    }
    ASSERT_EQ(r.changes.size(), 3u);
    EXPECT_FALSE(r.changes[2].minorOnly);

    // A bracket that counted nothing ends without notification.
    {
        UpdateBracket b(*s);
        // The number is already 6, so SetField counts nothing.
        s->SetNumber(6);
    }
    EXPECT_EQ(r.changes.size(), 3u);

    // Changes counted outside a bracket wait for the next bracket to close.
    s->Changed();
    EXPECT_EQ(r.changes.size(), 3u);
    s->BeginUpdate();
    s->EndUpdate();
    EXPECT_EQ(r.changes.size(), 4u);

    // An EndUpdate without its BeginUpdate closes nothing.
    s->EndUpdate();
    EXPECT_EQ(s->UpdateLevel(), 0);
}

// The exception leaves SetField, yet the bracket is closed and the failed store is not counted.
// Were the level left at 1, the later SetFragile(3) would stay unheard.
TEST(CustomData, FailedStoreStillClosesItsBracket)
{
    auto s = TCustomData::Create<TSample>(nullptr);
    Recorder r;
    r.listen(s.get());
    EXPECT_THROW(s->SetFragile(-1), std::runtime_error);
    EXPECT_EQ(s->UpdateLevel(), 0);
    EXPECT_EQ(s->FragileValue(), 0);
    EXPECT_TRUE(r.changes.empty());
    s->SetFragile(3);
    EXPECT_EQ(r.changes.size(), 1u);
}

TEST(CustomData, ListenerListErrors)
{
    auto s = TCustomData::Create<TSample>(nullptr);
    int key = 0;
    // The pointer may be dropped, because the source's list now holds the handler and frees it
    // with the source.
    new TCustomDataEventHandler(s.get(), &key);
    try {
        // A listener is identified by its address, and one source takes it once. The failed
        // constructor leaves the first handler in place.
        new TCustomDataEventHandler(s.get(), &key);
        FAIL() << "a second handler for one listener was accepted";
    } catch (const EVemkoException& e) {
        EXPECT_EQ(e.message(), "Duplicate items not allowed");
    }
    EXPECT_EQ(s->ListenerCount(), 1);

    // With one handler the valid index is 0, so these are the nearest values on either side.
    for (int bad : {-1, 1}) {
        try {
            s->RemoveListenerAt(bad);
            FAIL() << "index " << bad << " was accepted";
        } catch (const EVemkoException& e) {
            EXPECT_EQ(e.message(), "Index out of bounds");
        }
    }
    int other = 0;
    // An unknown listener is no error here and gives null, unlike a bad index.
    EXPECT_EQ(s->RemoveListener(&other), nullptr);

    // Taking a handler out does not free it; deleting it afterwards is the caller's part.
    TCustomDataEventHandler* h = s->RemoveListener(&key);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(s->ListenerCount(), 0);
    delete h;
}

TEST(CustomData, ListenerCapacityGrowsInSteps)
{
    auto s = TCustomData::Create<TSample>(nullptr);
    std::vector<int> keys(80);
    std::vector<int> capacities{s->ListenerCapacity()};
    // Registers from the highest address to the lowest, so a list that merely appended would end
    // up in reverse order and fail the sorting check below.
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        new TCustomDataEventHandler(s.get(), &*k);
        if (s->ListenerCapacity() != capacities.back())
            capacities.push_back(s->ListenerCapacity());
    }
    // Room grows by 4 up to 12, then by 16 up to 76, then by a quarter: 76 + 76 / 4 = 95, reached
    // when the 77th handler arrives.
    EXPECT_EQ(capacities, (std::vector<int>{0, 4, 8, 12, 28, 44, 60, 76, 95}));
    EXPECT_EQ(s->ListenerCount(), 80);

    // Sorted by the listener's identity, whatever the order of registering.
    for (int i = 1; i < s->ListenerCount(); ++i)
        EXPECT_TRUE(std::less<const void*>()(s->ListenerAt(i - 1)->Listener(),
                                             s->ListenerAt(i)->Listener()));

    // Deleting a handler takes it out of the list; the entries after it move down.
    delete s->FindListener(&keys[10]);
    EXPECT_EQ(s->ListenerCount(), 79);
    EXPECT_EQ(s->FindListener(&keys[10]), nullptr);
    // keys[11] stood at index 11 and has moved into the gap.
    EXPECT_EQ(s->ListenerAt(10)->Listener(), &keys[11]);
}

// Array elements have rising addresses, so the handlers are called in the order 0, 1, 2. When the
// first deletes itself, the second moves to index 0, and the notifying loop must still reach it.
TEST(CustomData, ListenerRemovingItselfDoesNotSkipTheNext)
{
    auto s = TCustomData::Create<TSample>(nullptr);
    int keys[3] = {};
    std::vector<int> heard;
    for (int i = 0; i < 3; ++i) {
        auto* h = new TCustomDataEventHandler(s.get(), &keys[i]);
        h->OnChange = [&heard, i](TCustomDataEventHandler* self, TCustomData*) {
            // Recorded before the delete, because deleting self also destroys this callback with
            // its captures; nothing captured may be used afterwards.
            heard.push_back(i);
            if (i == 0)
                delete self;
        };
    }
    s->SetText("a");
    EXPECT_EQ(heard, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(s->ListenerCount(), 2);
    s->SetText("b");
    EXPECT_EQ(heard, (std::vector<int>{0, 1, 2, 1, 2}));
}

// A numbered notification goes straight to OnNotify with its code, negative ones included, and
// does not count as a change.
TEST(CustomData, NumberedNotificationsReachListeners)
{
    auto s = TCustomData::Create<TSample>(nullptr);
    Recorder r;
    r.listen(s.get());
    s->Notify(7);
    s->Notify(-2);
    EXPECT_EQ(r.codes, (std::vector<int>{7, -2}));
    EXPECT_TRUE(r.changes.empty());
}

TEST(CustomData, DestructionTellsAndFreesEveryHandlerWithoutChangeNotice)
{
    freedHandlers = 0;
    auto s = TCustomData::Create<TSample>(nullptr);
    s->SetText("something to clear");
    // Kept for comparing addresses after the object is gone; it must not be dereferenced then.
    TSample* raw = s.get();
    Recorder a;
    Recorder b;
    a.listen(raw);
    b.listen(raw);
    int key = 0;
    new CountedHandler(raw, &key);
    // The address of freedHandlers serves merely as a second distinct listener identity.
    new CountedHandler(raw, &freedHandlers);

    s.reset();
    EXPECT_EQ(a.destroyed, std::vector<TCustomData*>{raw});
    EXPECT_EQ(b.destroyed, std::vector<TCustomData*>{raw});
    EXPECT_TRUE(a.changes.empty()); // Clear ran inside the destruction, unheard
    // The two recorders' handlers are of the plain class and so are not in this count.
    EXPECT_EQ(freedHandlers, 2);
}

TEST(CustomData, ObjectWithoutFreeStillReleasesItsHandlers)
{
    freedHandlers = 0;
    Recorder r;
    {
        TSample s;
        // Create is not used for an object on the stack, so Initialise has to be called by hand.
        // The recorder is declared outside the block so that it outlives the object and can hear
        // its destruction.
        s.Initialise();
        r.listen(&s);
        new CountedHandler(&s, &freedHandlers);
    }
    EXPECT_EQ(r.destroyed.size(), 1u);
    EXPECT_EQ(freedHandlers, 1);
}

TEST(CustomData, PartsRelayToTheOwnersListeners)
{
    auto owner = TCustomData::Create<TOwnerSample>(nullptr);
    TSample* part = owner->Part();
    // The one listener is the owner itself, entered by RelayPart.
    ASSERT_EQ(part->ListenerCount(), 1);
    EXPECT_NE(part->FindListener(owner.get()), nullptr);

    Recorder r;
    r.listen(owner.get());
    part->SetText("x");
    ASSERT_EQ(r.changes.size(), 1u);
    // The relay passes the original sender on, so a listener on the owner can tell which part
    // changed and read the minor flag from it.
    EXPECT_EQ(r.changes[0].sender, part);
    // The owner's own counters and bracket are not touched.
    EXPECT_EQ(owner->UpdateLevel(), 0);
    EXPECT_EQ(owner->ChangeCountPending(), 0);

    part->SetNote("n");
    ASSERT_EQ(r.changes.size(), 2u);
    EXPECT_TRUE(r.changes[1].minorOnly);

    part->Notify(42);
    EXPECT_EQ(r.codes, std::vector<int>{42});

    // Freeing the owner frees the part and its relay; the owner's listener hears only the
    // owner's destruction.
    TOwnerSample* raw = owner.get();
    // The part goes silently: neither its destruction nor any clearing reaches the owner's
    // listener.
    owner.reset();
    EXPECT_EQ(r.destroyed, std::vector<TCustomData*>{raw});
    EXPECT_EQ(r.changes.size(), 2u);
}

TEST(CustomData, AssignCopiesItsOwnClassOnly)
{
    auto a = TCustomData::Create<TSample>(nullptr);
    auto b = TCustomData::Create<TSample>(nullptr);
    a->SetText("Jones");
    a->SetNumber(3);
    Recorder r;
    r.listen(b.get());
    b->Assign(a.get());
    EXPECT_EQ(b->Text(), "Jones");
    EXPECT_EQ(b->Number(), 3);
    EXPECT_EQ(r.changes.size(), 1u); // one bracket around both values

    auto other = TCustomData::Create<TOther>(nullptr);
    try {
        b->Assign(other.get());
        FAIL() << "an object of another class was assigned";
    } catch (const EConvertError& e) {
        // The message names the source's class first and the target's second.
        EXPECT_EQ(e.message(), "Cannot assign a TOther to a TSample");
    }
    // A null source fails the same cast as a foreign class and ends in the same kind of exception.
    EXPECT_THROW(b->Assign(nullptr), EConvertError);
}
