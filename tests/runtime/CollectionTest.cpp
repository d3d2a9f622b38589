/*
 * Checks an ordered list whose items are reached by a position counted from 1 or by an optional
 * text key. Most tests build a small collection, run one call through ErrorOf, which turns a
 * raised error into its number, and compare the order left behind through Texts. One table of
 * indexes serves both Item and Remove, so the two must accept and refuse the same things. A rule
 * that runs through the tests is that a failed call changes nothing: neither the items nor the
 * keys. The last test replays random changes on a plain vector and compares both after each step.
 */
#include "velmora/runtime/Collection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "velmora/runtime/Error.h"

namespace velmora::runtime {
namespace {

// An object with a number inside, so a test can tell that it got back the very object it stored.
struct Thing : Object {
    explicit Thing(int n) : n(n) {}
    std::string TypeName() const override { return "Thing"; }
    int n;
};
// Shares only the base class with Thing, for the case where an item is an object but of the wrong
// class.
struct OtherThing : Object {};

// Runs `f` and returns the number of the runtime::Error it raised, 0 if none.
template <class F>
int ErrorOf(F&& f) {
    // Only runtime::Error is caught; an exception of another kind passes through and fails the
    // test.
    try {
        f();
    } catch (const Error& e) {
        return e.Number();
    }
    return 0;
}

// Walks the collection with its own iterator, so every comparison of order also exercises
// enumeration. The items must be readable as text.
std::vector<std::string> Texts(const Collection& c) {
    std::vector<std::string> out;
    for (const Variant& v : c) out.push_back(v.AsString());
    return out;
}

using Strings = std::vector<std::string>;

TEST(CollectionTest, KeepsInsertionOrderAndPlacesBeforeAndAfter) {
    Collection c;
    c.Add("x");
    c.Add("y", "K");
    // The arguments are item, key, before and after. Placed before position 2, "z" pushes "y" to
    // position 3, and the key "K" must follow "y" there.
    c.Add("z", Variant::Missing(), Variant(2));
    EXPECT_EQ(Texts(c), (Strings{"x", "z", "y"}));
    EXPECT_EQ(c.Item("K").AsString(), "y");
    c.Add("w", Variant::Missing(), Variant::Missing(), Variant(1));
    EXPECT_EQ(Texts(c), (Strings{"x", "w", "z", "y"}));
    EXPECT_EQ(c.Count(), 4);
    EXPECT_EQ(c.Item(4).AsString(), "y");
    // A value added without a key cannot be found by its text.
    EXPECT_FALSE(c.Exists("x"));
}

// An accented letter takes more than one byte in UTF-8, so folding ASCII letters alone would leave
// these spellings different and let the duplicates in.
TEST(CollectionTest, KeysIgnoreLetterCaseIncludingAccentedLetters) {
    Collection c;
    c.Add("first", "Código");
    c.Add("second", "sí");
    EXPECT_EQ(c.Item("CÓDIGO").AsString(), "first");
    EXPECT_EQ(c.Item("SÍ").AsString(), "second");
    EXPECT_TRUE(c.Exists("código"));
    // The same key in other capitals is refused whether it comes as plain text or in a Variant,
    // and the count stays at 2.
    EXPECT_EQ(ErrorOf([&] { c.Add("again", "SÍ"); }), 457);
    EXPECT_EQ(ErrorOf([&] { c.Add("again", Variant("cÓdigo")); }), 457);
    EXPECT_EQ(c.Count(), 2);
}

TEST(CollectionTest, EmptyTextIsAKeyAndNumericTextIsNotAPosition) {
    Collection c;
    c.Add("by position");
    c.Add("by key one", "1");
    c.Add("by empty key", "");
    EXPECT_EQ(c.Item("").AsString(), "by empty key");
    EXPECT_EQ(ErrorOf([&] { c.Add("dup", ""); }), 457);
    // The type of the argument decides, not its content: the text "1" reaches the second item by
    // its key, the number 1 reaches the first item by its place.
    EXPECT_EQ(c.Item("1").AsString(), "by key one");
    EXPECT_EQ(c.Item(1).AsString(), "by position");
    EXPECT_EQ(c.Item(Variant(1)).AsString(), "by position");
    EXPECT_EQ(c.Item(Variant("1")).AsString(), "by key one");
}

TEST(CollectionTest, ItemsMayBeAnyVariant) {
    Collection c;
    auto thing = std::make_shared<Thing>(7);
    c.Add(Variant());
    c.Add(Variant::Null());
    c.Add(Variant::Nothing());
    c.Add(Variant(thing), "thing");
    // Currency holds ten-thousandths, so 12345 stands for 1.2345; the scaled number must come back
    // exactly.
    c.Add(Variant(Currency{12345}));
    EXPECT_TRUE(c.Item(1).IsEmpty());
    EXPECT_TRUE(c.Item(2).IsNull());
    EXPECT_TRUE(c.Item(3).IsNothing());
    // Compares pointers: the collection hands back the same shared object, not a copy of it.
    EXPECT_EQ(c.Item("THING").AsObject(), thing);
    EXPECT_EQ(c.Item(5).AsCurrency().scaled, 12345);
}

// The index table of Item and Remove on the collection {"one", "two" (key "b"), "three" (key "a")}.
struct IndexCase {
    const char* name;
    Variant index;
    int position;  // 1-based position of the item the index reaches; 0 when it fails
    // 0 when the index works. In each row exactly one of position and error is different from 0.
    int error;
};

std::vector<IndexCase> NonEmptyIndexCases() {
    auto object = std::make_shared<Thing>(1);
    return {
        {"Long 1", Variant(1), 1, 0},
        {"Long 3", Variant(3), 3, 0},
        {"Long 0", Variant(0), 0, 9},
        {"Long -1", Variant(-1), 0, 9},
        {"Long Count+1", Variant(4), 0, 9},
        {"Long 1000", Variant(1000), 0, 9},
        {"Integer 2", Variant(std::int16_t{2}), 2, 0},
        {"Byte 3", Variant(std::uint8_t{3}), 3, 0},
        {"Double 1.5 rounds to 2", Variant(1.5), 2, 0},
        {"Double 2.5 rounds to 2", Variant(2.5), 2, 0},
        {"Double 1.4 rounds to 1", Variant(1.4), 1, 0},
        {"Double 3.4 rounds to 3", Variant(3.4), 3, 0},
        {"Double 0.5 rounds to 0", Variant(0.5), 0, 9},
        {"Double 3.5 rounds to 4", Variant(3.5), 0, 9},
        {"Double NaN", Variant(std::nan("")), 0, 9},
        {"Double 1e300", Variant(1e300), 0, 9},
        {"Single 2.5 rounds to 2", Variant(2.5f), 2, 0},
        {"Currency 1.5 rounds to 2", Variant(Currency{15000}), 2, 0},
        {"Currency 2.5 rounds to 2", Variant(Currency{25000}), 2, 0},
        {"Date serial 2", Variant(Date{2.0}), 2, 0},
        {"Boolean True is -1", Variant(true), 0, 9},
        {"Boolean False is 0", Variant(false), 0, 9},
        {"key a", Variant("a"), 3, 0},
        {"key A", Variant("A"), 3, 0},
        {"key B", Variant("B"), 2, 0},
        {"absent key", Variant("zz"), 0, 5},
        {"absent empty key", Variant(""), 0, 5},
        {"numeric text is a key", Variant("1"), 0, 5},
        {"Empty", Variant(), 0, 9},
        {"Null", Variant::Null(), 0, 13},
        {"Nothing", Variant::Nothing(), 0, 13},
        {"object", Variant(object), 0, 13},
        {"Error value", Variant(ErrorValue{2000}), 0, 13},
        {"Missing", Variant::Missing(), 0, 5},
    };
}

// The keys run against the order of the items, "b" on the second and "a" on the third, and the
// first has none, so a mix-up of key order and position shows.
Collection OneTwoThree() {
    Collection c;
    c.Add("one");
    c.Add("two", "b");
    c.Add("three", "a");
    return c;
}

TEST(CollectionTest, ItemFollowsTheIndexTable) {
    const Strings names{"one", "two", "three"};
    for (const auto& tc : NonEmptyIndexCases()) {
        SCOPED_TRACE(tc.name);
        // A new collection for each row, so no case depends on an earlier one.
        Collection c = OneTwoThree();
        if (tc.error) {
            EXPECT_EQ(ErrorOf([&] { c.Item(tc.index); }), tc.error);
        } else {
            EXPECT_EQ(c.Item(tc.index).AsString(), names[tc.position - 1]);
        }
    }
}

TEST(CollectionTest, RemoveFollowsTheIndexTableAndRenumbers) {
    const Strings names{"one", "two", "three"};
    // The keys by place, with nullptr for the item that has none.
    const char* keys[] = {nullptr, "b", "a"};
    for (const auto& tc : NonEmptyIndexCases()) {
        SCOPED_TRACE(tc.name);
        Collection c = OneTwoThree();
        if (tc.error) {
            EXPECT_EQ(ErrorOf([&] { c.Remove(tc.index); }), tc.error);
            // An index that is refused must leave all three items where they were.
            EXPECT_EQ(Texts(c), names);
            continue;
        }
        c.Remove(tc.index);
        Strings rest = names;
        rest.erase(rest.begin() + (tc.position - 1));
        EXPECT_EQ(Texts(c), rest);
        // Shows the renumbering: after removing position 1, "three" moves from position 3 to 2.
        EXPECT_EQ(c.Item(2).AsString(), rest[1]);
        // The removed item's key is free again; the others still reach their items.
        for (int i = 0; i < 3; ++i) {
            if (!keys[i]) continue;
            if (i == tc.position - 1) {
                EXPECT_FALSE(c.Exists(keys[i]));
                // Would raise 457 if the removal had taken the item out but left its key
                // registered.
                c.Add("again", keys[i]);
                EXPECT_EQ(c.Item(keys[i]).AsString(), "again");
            } else {
                // The remaining keys must follow items that moved: with "one" removed, "b" has to
                // reach "two" at position 1.
                EXPECT_EQ(c.Item(keys[i]).AsString(), names[i]);
            }
        }
    }
}

// The check for an empty collection comes before the look at the index itself. Null gives 13 and 0
// gives 9 on a collection with items, but both give 5 here.
TEST(CollectionTest, AnIndexOnAnEmptyCollectionIsAlwaysError5) {
    const Variant indexes[] = {Variant(0),   Variant(1),        Variant(-1),           Variant(1000),
                               Variant(""),  Variant("a"),      Variant(),             Variant::Null(),
                               Variant(1.5), Variant::Nothing(), Variant(ErrorValue{7}), Variant::Missing()};
    Collection c;
    c.Add("gone", "a");
    c.Remove(1);  // empty again, after having held a keyed item
    for (const auto& index : indexes) {
        SCOPED_TRACE(index.TypeName());
        EXPECT_EQ(ErrorOf([&] { c.Item(index); }), 5);
        EXPECT_EQ(ErrorOf([&] { c.Remove(index); }), 5);
    }
    // The same holds for indexes passed as plain C++ values.
    EXPECT_EQ(ErrorOf([&] { c.Item(1); }), 5);
    EXPECT_EQ(ErrorOf([&] { c.Item(std::size_t{0}); }), 5);
    EXPECT_EQ(ErrorOf([&] { c.Item("a"); }), 5);
    EXPECT_EQ(ErrorOf([&] { c.Remove(std::string("a")); }), 5);
    EXPECT_FALSE(c.Exists("a"));
    // Find reports an absent key with nullptr where Item raises an error.
    EXPECT_EQ(c.Find("a"), nullptr);
}

TEST(CollectionTest, CppArgumentsChooseKeyOrPositionByTheirType) {
    Collection c = OneTwoThree();
    EXPECT_EQ(c.Item(std::string("A")).AsString(), "three");
    EXPECT_EQ(c.Item(std::string_view("b")).AsString(), "two");
    EXPECT_EQ(c.Item(std::size_t{3}).AsString(), "three");
    EXPECT_EQ(c.Item(std::int64_t{1}).AsString(), "one");
    EXPECT_EQ(c.Item(1.5).AsString(), "two");  // rounded half to even, not truncated to 1
    EXPECT_EQ(c.Item(2.5f).AsString(), "two");
    // Values far beyond 32 bits are simply out of range, like any other position that does not
    // exist.
    EXPECT_EQ(ErrorOf([&] { c.Item(std::numeric_limits<std::uint64_t>::max()); }), 9);
    EXPECT_EQ(ErrorOf([&] { c.Item(std::numeric_limits<std::int64_t>::min()); }), 9);
    // True counts as -1. If it were converted the C++ way it would be 1 and quietly reach the
    // first item.
    EXPECT_EQ(ErrorOf([&] { c.Item(true); }), 9);
    // A null pointer counts as an argument of the wrong type, not as text, and is refused the same
    // way in Item, Remove and Add.
    EXPECT_EQ(ErrorOf([&] { c.Item(nullptr); }), 13);
    EXPECT_EQ(ErrorOf([&] { c.Remove(nullptr); }), 13);
    EXPECT_EQ(ErrorOf([&] { c.Add("x", nullptr); }), 13);
    // Leaves "two" and "three"; the key "A" then removes "three", although it now stands at
    // position 2.
    c.Remove(std::size_t{1});
    c.Remove("A");
    EXPECT_EQ(Texts(c), (Strings{"two"}));
}

// Unlike an index, a key is not converted: a number, even one equal to a position, is refused with
// 13 instead of becoming text. Missing is not in the table because it means that no key is given.
TEST(CollectionTest, AddRejectsKeysThatAreNotText) {
    auto object = std::make_shared<Thing>(1);
    const struct {
        const char* name;
        Variant key;
    } cases[] = {
        {"Long equal to a position", Variant(1)},
        {"Long", Variant(7)},
        {"Double", Variant(1.0)},
        {"Currency", Variant(Currency{10000})},
        {"Date", Variant(Date{1.0})},
        {"Boolean", Variant(true)},
        {"Empty", Variant()},
        {"Null", Variant::Null()},
        {"Nothing", Variant::Nothing()},
        {"object", Variant(object)},
        {"Error value", Variant(ErrorValue{7})},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Collection c = OneTwoThree();
        EXPECT_EQ(ErrorOf([&] { c.Add("new", tc.key); }), 13);
        EXPECT_EQ(c.Count(), 3);
    }
}

TEST(CollectionTest, AddPlacesByBeforeOrAfterAndChecksThem) {
    auto object = std::make_shared<Thing>(1);
    // Marks a placement that is not given. Empty would not do, since it counts as position 0 and
    // fails with 9.
    const Variant none = Variant::Missing();
    const struct {
        const char* name;
        Variant before, after;
        Strings order;  // expected order, empty when Add fails
        int error;
    } cases[] = {
        {"before 1", Variant(1), none, {"n", "x", "y", "z"}, 0},
        {"before 3", Variant(3), none, {"x", "y", "n", "z"}, 0},
        {"before key, other case", Variant("KY"), none, {"x", "n", "y", "z"}, 0},
        {"before 2.5 rounds to 2", Variant(2.5), none, {"x", "n", "y", "z"}, 0},
        {"after 1", none, Variant(1), {"x", "n", "y", "z"}, 0},
        {"after Count", none, Variant(3), {"x", "y", "z", "n"}, 0},
        {"after key", none, Variant("kx"), {"x", "n", "y", "z"}, 0},
        {"before 0", Variant(0), none, {}, 9},
        {"before Count+1", Variant(4), none, {}, 9},
        {"after 0", none, Variant(0), {}, 9},
        {"after Count+1", none, Variant(4), {}, 9},
        {"before absent key", Variant("nope"), none, {}, 5},
        {"after absent empty key", none, Variant(""), {}, 5},
        {"before Empty", Variant(), none, {}, 9},
        {"after Empty", none, Variant(), {}, 9},
        {"before Null", Variant::Null(), none, {}, 13},
        {"before Nothing", Variant::Nothing(), none, {}, 13},
        {"after object", none, Variant(object), {}, 13},
        {"before Error value", Variant(ErrorValue{1}), none, {}, 13},
        {"both given", Variant(1), Variant(1), {}, 5},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Each case starts from x, y, z, where only x and y have keys.
        Collection c;
        c.Add("x", "kx");
        c.Add("y", "ky");
        c.Add("z");
        // Before 2.5 rounds to before 2 and gives x, n, y, z. After 3 is valid and appends,
        // whereas before 4 is out of range, so the end can be reached by "after" or by giving no
        // placement.
        int error = ErrorOf([&] { c.Add("n", Variant("nk"), tc.before, tc.after); });
        EXPECT_EQ(error, tc.error);
        if (tc.error) {
            EXPECT_EQ(Texts(c), (Strings{"x", "y", "z"}));
            // A failed Add must not leave its key behind.
            EXPECT_FALSE(c.Exists("nk"));
        } else {
            EXPECT_EQ(Texts(c), tc.order);
            EXPECT_EQ(c.Item("NK").AsString(), "n");
            // The insertion may have moved "y" from position 2 to 3, and its key must still find
            // it.
            EXPECT_EQ(c.Item("ky").AsString(), "y");
        }
    }
}

TEST(CollectionTest, AddChecksTheKeyBeforeThePlacement) {
    Collection c = OneTwoThree();
    // Two faults at once: "A" is already taken and 99 is out of range. The duplicate key is
    // reported, so the key is checked first.
    EXPECT_EQ(ErrorOf([&] { c.Add("n", Variant("A"), Variant(99)); }), 457);
    // A key that is not text also wins over giving both placements, which alone would be error 5.
    EXPECT_EQ(ErrorOf([&] { c.Add("n", Variant(5), Variant(1), Variant(1)); }), 13);
    Collection empty;
    // A placement in an empty collection follows the ordinary rules, 9 for a number and 5 for a
    // key, unlike Item and Remove, which give 5 for both.
    EXPECT_EQ(ErrorOf([&] { empty.Add("n", Variant::Missing(), Variant(1)); }), 9);
    EXPECT_EQ(ErrorOf([&] { empty.Add("n", Variant::Missing(), Variant::Missing(), Variant("k")); }), 5);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(CollectionTest, ErrorsKeepTheStandardTextAndNameTheKeyOrPosition) {
    Collection c = OneTwoThree();
    try {
        c.Item("Foo");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 5);
        // The description stays the standard text of the number; the detail about this call goes
        // into the source instead.
        EXPECT_EQ(e.Description(), Error::StandardDescription(5));
        EXPECT_NE(e.Source().find("Collection.Item"), std::string::npos) << e.Source();
        EXPECT_NE(e.Source().find("\"Foo\""), std::string::npos) << e.Source();
    }
    try {
        // The failed Item before this changed nothing, so the range named in the error is still
        // 1..3.
        c.Remove(7);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 9);
        EXPECT_EQ(e.Description(), Error::StandardDescription(9));
        EXPECT_NE(e.Source().find("Collection.Remove"), std::string::npos) << e.Source();
        EXPECT_NE(e.Source().find("7"), std::string::npos) << e.Source();
        EXPECT_NE(e.Source().find("1..3"), std::string::npos) << e.Source();
    }
    try {
        c.Add("dup", "B");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 457);
        EXPECT_EQ(e.Description(), "This key is already associated with an element of this collection");
        EXPECT_NE(e.Source().find("\"B\""), std::string::npos) << e.Source();
    }
}

// A nullptr means that the item is there but is not an object of the class asked for, be it
// another class, a plain value or Nothing. An index that reaches no item still raises an error, as
// in Item.
TEST(CollectionTest, ItemAsGivesTheObjectOfTheRightClassOnly) {
    Collection c;
    c.Add(std::make_shared<Thing>(42), "t");
    c.Add(std::make_shared<OtherThing>(), "o");
    c.Add(5, "v");
    c.Add(Variant::Nothing(), "n");
    auto thing = c.ItemAs<Thing>("T");
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->n, 42);
    EXPECT_EQ(c.ItemAs<Thing>(1), thing);
    EXPECT_EQ(c.ItemAs<Thing>("o"), nullptr);
    EXPECT_NE(c.ItemAs<Object>("o"), nullptr);
    EXPECT_EQ(c.ItemAs<Thing>("v"), nullptr);
    EXPECT_EQ(c.ItemAs<Thing>(Variant("n")), nullptr);
    EXPECT_EQ(ErrorOf([&] { c.ItemAs<Thing>("missing"); }), 5);
}

TEST(CollectionTest, EnumerationWalksASnapshotWhenTheLoopChangesTheCollection) {
    // The end of the walk is a sentinel of another type than the iterator, which a range-based for
    // loop accepts.
    static_assert(std::input_iterator<Collection::const_iterator>);
    static_assert(std::sentinel_for<std::default_sentinel_t, Collection::const_iterator>);
    auto c = std::make_shared<Collection>();
    c->Add("a", "ka");
    c->Add("b", "kb");
    c->Add("c", "kc");
    Strings seen;
    // The list goes from a, b, c to b, c, a+, then c, a+, b+ and finally a+, b+, c+, while the
    // loop sees only a, b and c. Walking the live list would skip items and meet the added ones.
    for (const Variant& v : *c) {
        const std::string text = v.AsString();
        c->Remove(1);               // removes the item being visited the first time
        c->Add(text + "+");         // additions are not visited
        seen.push_back(v.AsString());  // the reference is still valid after the removal
    }
    EXPECT_EQ(seen, (Strings{"a", "b", "c"}));
    EXPECT_EQ(Texts(*c), (Strings{"a+", "b+", "c+"}));

    // Clearing, even destroying the collection inside the loop is safe too.
    Strings after;
    auto it = c->begin();
    // Drops the last owner, so the collection is gone and the iterator has to keep the items alive
    // by itself.
    c.reset();
    for (; it != std::default_sentinel; ++it) after.push_back(it->AsString());
    EXPECT_EQ(after, (Strings{"a+", "b+", "c+"}));

    Collection empty;
    EXPECT_TRUE(empty.begin() == empty.end());
    // std::distance needs two iterators of one type, so a default-constructed iterator, which
    // equals the end, takes the place of the sentinel.
    EXPECT_EQ(std::distance(empty.begin(), Collection::const_iterator{}), 0);
}

TEST(CollectionTest, CopyIsAnIndependentListOfTheSameItems) {
    Collection a = OneTwoThree();
    Collection b = a;
    // Frees the key in the copy and gives it to a new item there. The original must still find
    // "three" under it, so the key index is copied along with the list and not shared.
    b.Remove("a");
    b.Add("four", "A");
    EXPECT_EQ(Texts(a), (Strings{"one", "two", "three"}));
    EXPECT_EQ(a.Item("a").AsString(), "three");
    EXPECT_EQ(b.Item("a").AsString(), "four");
    // Clearing takes the keys away too, and the copy keeps its own.
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    EXPECT_FALSE(a.Exists("b"));
    EXPECT_EQ(b.Item("b").AsString(), "two");
}

// Random adds (with keys in random letter case, before/after), removals and look-ups, checked
// against a plain list after every operation: the key index and the positions must always agree.
TEST(CollectionTest, StaysConsistentWithAPlainListUnderRandomChanges) {
    struct Model {
        std::optional<std::string> key;  // lower case
        // The number of the step that added the item, so no two items are equal and a misplaced
        // one is noticed.
        int value;
    };
    std::vector<Model> model;
    Collection c;
    // A fixed seed makes each run repeat the same operations, so a failing step can be reached
    // again.
    std::mt19937 rng(12345);
    // Gives 0 to n - 1, so n must be at least 1; callers check for an empty list first.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Each letter has an even chance of becoming a capital, as in "kEy7"; digits stay as they are.
    auto randomCase = [&](std::string s) {
        for (char& ch : s)
            if (pick(2)) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return s;
    };
    auto find = [&](const std::string& lower) {
        // An item without a key holds an empty optional, which never equals a string, so it is
        // never found here.
        return std::find_if(model.begin(), model.end(), [&](const Model& m) { return m.key == lower; });
    };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        // Half of the steps add, two in ten remove by position, two in ten remove by key and one
        // in ten looks up. A removal by position on an empty list falls through to the removal by
        // key.
        const int op = pick(10);
        // Only 60 different keys, so duplicates and hits come up often.
        const std::string lower = "key" + std::to_string(pick(60));
        const int n = static_cast<int>(model.size());
        if (op < 5) {
            const bool keyed = pick(4) != 0;
            const bool duplicate = keyed && find(lower) != model.end();
            // The index in the vector, counted from 0, where the new item should land; the end by
            // default. For position 2, "before" gives 1 and "after" gives 2.
            int at = n;
            Variant before = Variant::Missing(), after = Variant::Missing();
            if (n > 0 && pick(3) == 0) {
                const int p = pick(n) + 1;
                if (pick(2)) {
                    before = Variant(p);
                    at = p - 1;
                } else {
                    after = Variant(p);
                    at = p;
                }
            }
            const int err = ErrorOf([&] {
                c.Add(Variant(step), keyed ? Variant(randomCase(lower)) : Variant::Missing(), before, after);
            });
            // The placement is valid by construction, so a taken key is the only possible error.
            // An ASSERT stops at the first difference, since every later step would build on it.
            ASSERT_EQ(err, duplicate ? 457 : 0);
            if (!duplicate)
                model.insert(model.begin() + at, Model{keyed ? std::optional(lower) : std::nullopt, step});
        } else if (op < 7 && n > 0) {
            const int p = pick(n) + 1;
            c.Remove(p);
            model.erase(model.begin() + (p - 1));
        } else if (op < 9) {
            // Looked up before the removal to know what to expect; it stays valid because only the
            // collection changes in between.
            auto it = find(lower);
            const int err = ErrorOf([&] { c.Remove(randomCase(lower)); });
            ASSERT_EQ(err, it == model.end() ? 5 : 0);
            if (it != model.end()) model.erase(it);
        } else {
            auto it = find(lower);
            const Variant* found = c.Find(randomCase(lower));
            ASSERT_EQ(found != nullptr, it != model.end());
            if (found) {
                ASSERT_EQ(found->AsLong(), it->value);
            }
        }
        ASSERT_EQ(c.Count(), static_cast<std::int32_t>(model.size()));
        if (!model.empty()) {
            // One random item is compared by position and, if it has a key, by key as well. Over
            // the many steps this catches an index that was not shifted after an insertion or a
            // removal.
            const int p = pick(static_cast<int>(model.size()));
            ASSERT_EQ(c.Item(p + 1).AsLong(), model[p].value);
            if (model[p].key) {
                ASSERT_EQ(c.Item(*model[p].key).AsLong(), model[p].value);
            }
        }
    }
    // The whole order is compared once at the end, and then every key that is left.
    std::vector<int> values;
    for (const Variant& v : c) values.push_back(v.AsLong());
    std::vector<int> expected;
    for (const auto& m : model) expected.push_back(m.value);
    EXPECT_EQ(values, expected);
    for (const auto& m : model)
        if (m.key) {
            EXPECT_EQ(c.Item(*m.key).AsLong(), m.value);
        }
}

} // namespace
} // namespace velmora::runtime
