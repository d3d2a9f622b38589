/*
 * Exercises a collection of table registrations whose entries are found by 1-based position or by
 * table name, ignoring case. Add creates an entry, or hands back the one already filed under that
 * name without touching it. Item and ExisteItem report an absent entry through a null pointer or
 * false, whereas Remove raises a runtime error. Each test builds its own collections, so no state
 * passes between them. Comparing the shared pointers checks that both refer to the same entry, not
 * merely to equal contents.
 */
#include "velmora/fields/TablasPrmt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ErrorCapture.h"
#include "velmora/fields/OpcTbl.h"
#include "velmora/runtime/Error.h"

namespace velmora::fields {
namespace {

using runtime::Variant;

// Entries come only from Add; the record is a plain value.
static_assert(!std::is_default_constructible_v<TablaPrmt>);
static_assert(std::is_same_v<decltype(std::declval<TablasPrmt&>().Count()), std::int32_t>);
// A private data member or a user-provided constructor in the record would stop compilation here.
static_assert(std::is_copy_assignable_v<OpcTbl> && std::is_aggregate_v<OpcTbl>);

// Reads the keys through range-for, so one comparison with a literal list checks order, number of
// entries and the spelling they were registered with.
std::vector<std::string> Keys(const TablasPrmt& t) {
    std::vector<std::string> out;
    for (const auto& entry : t) out.push_back(entry->Key);
    return out;
}

TEST(TablasPrmtAdd, NewEntryHasTheGivenNamesNullValueAndClearFlags) {
    TablasPrmt t;
    auto e = t.Add("clientes", "Codigo");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->TypeName(), "TablaPrmt");
    EXPECT_EQ(e->Key, "clientes");
    EXPECT_EQ(e->CampoLlave, "Codigo");
    EXPECT_EQ(e->SepLlave, "'");  // SEP omitted
    EXPECT_TRUE(e->ValorLlave.IsNull());
    EXPECT_FALSE(e->EsNuevo);
    EXPECT_FALSE(e->Editado);
    EXPECT_EQ(t.Count(), 1);

    // An explicit empty separator is kept as given; the quote default applies only when the
    // argument is left out.
    auto n = t.Add("ventas", "Numero", "");
    EXPECT_EQ(n->SepLlave, "");
    EXPECT_EQ(t.Count(), 2);
}

TEST(TablasPrmtAdd, RegisteringTheSameTableAgainReturnsTheFirstEntryUnchanged) {
    TablasPrmt t;
    auto first = t.Add("clientes", "Codigo");
    first->EsNuevo = true;
    first->Editado = true;
    first->ValorLlave = Variant(std::int32_t{42});

    // Letter case, key field and separator all differ from the first call, so overwriting any of
    // them would show in the checks below.
    auto again = t.Add("CLIENTES", "Nombre", "");
    EXPECT_EQ(again, first);
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(again->Key, "clientes");
    EXPECT_EQ(again->CampoLlave, "Codigo");
    EXPECT_EQ(again->SepLlave, "'");
    EXPECT_TRUE(again->EsNuevo);  // registration never resets the flags
    EXPECT_TRUE(again->Editado);
    EXPECT_EQ(again->ValorLlave, Variant(std::int32_t{42}));
}

TEST(TablasPrmtAdd, AnEmptyTableNameIsAKeyOfItsOwn) {
    TablasPrmt t;
    auto a = t.Add("", "X");
    auto b = t.Add("", "Y");
    EXPECT_EQ(a, b);
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Item(""), a);
}

TEST(TablasPrmtItem, FindsByPositionOrByKeyIgnoringCase) {
    TablasPrmt t;
    auto a = t.Add("clientes", "Codigo");
    auto b = t.Add("Ventas", "Numero");
    EXPECT_EQ(t.Item(1), a);
    EXPECT_EQ(t.Item(std::int16_t{2}), b);
    // 1.5 lies halfway between 1 and 2 and goes to the even 2, the second entry.
    EXPECT_EQ(t.Item(1.5), b);  // positions round half to even
    EXPECT_EQ(t.Item("VENTAS"), b);
    EXPECT_EQ(t(std::string("Clientes")), a);
}

TEST(TablasPrmtItem, AnythingMissingGivesNothingWithoutError) {
    TablasPrmt empty;
    EXPECT_EQ(empty.Item(1), nullptr);
    EXPECT_EQ(empty.Item("clientes"), nullptr);

    TablasPrmt t;
    t.Add("clientes", "Codigo");
    // With one entry the only valid position is 1, so 0 and 2 sit just outside it. The text "1" is
    // looked up as a table name and not converted to a position, hence it finds nothing. The Null
    // and object-like values also count as absent here, although Remove answers Null with error
    // 13.
    const std::vector<Variant> missing = {Variant("proveedores"), Variant("1"),        Variant(std::int32_t{0}),
                                          Variant(std::int32_t{2}), Variant(-1.0),    Variant(),
                                          Variant::Null(),          Variant::Nothing(), Variant::Missing()};
    for (const auto& index : missing) {
        SCOPED_TRACE(index.TypeName());
        std::shared_ptr<TablaPrmt> got;
        EXPECT_EQ(test::ErrorNumberOf([&] { got = t.Item(index); }), 0);
        EXPECT_EQ(got, nullptr);
        EXPECT_FALSE(t.ExisteItem(index));
    }
}

TEST(TablasPrmtExisteItem, SetsTheOutputOnlyWhenFound) {
    TablasPrmt t;
    auto a = t.Add("clientes", "Codigo");
    auto b = t.Add("ventas", "Numero");

    // The starting value comes from another collection, so the checks would notice the output
    // being cleared as well as being replaced by an entry of t.
    TablasPrmt other;
    auto sentinel = other.Add("otra", "Id");
    std::shared_ptr<TablaPrmt> itm = sentinel;
    EXPECT_FALSE(t.ExisteItem("proveedores", itm));
    EXPECT_EQ(itm, sentinel);  // left as the caller passed it
    EXPECT_FALSE(t.ExisteItem(3, itm));
    EXPECT_EQ(itm, sentinel);

    EXPECT_TRUE(t.ExisteItem("CLIENTES", itm));
    EXPECT_EQ(itm, a);
    EXPECT_TRUE(t.ExisteItem(2, itm));
    EXPECT_EQ(itm, b);
    EXPECT_TRUE(t.ExisteItem("ventas"));  // without the output
}

TEST(TablasPrmtRemove, RemovesByKeyOrPositionAndRenumbers) {
    TablasPrmt t;
    t.Add("a", "x");
    auto b = t.Add("b", "x");
    t.Add("c", "x");
    t.Add("d", "x");

    t.Remove("A");
    EXPECT_EQ(Keys(t), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(t.Item(1), b);
    // Removing "a" moved "b" to position 1 and "c" to position 2, so this takes out "c".
    t.Remove(2);
    EXPECT_EQ(Keys(t), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(t.Count(), 2);

    // the removed table can be registered afresh
    auto c = t.Add("c", "y");
    EXPECT_EQ(c->CampoLlave, "y");
    EXPECT_EQ(Keys(t), (std::vector<std::string>{"b", "d", "c"}));
}

TEST(TablasPrmtRemove, AMissingEntryRaisesToTheCaller) {
    TablasPrmt empty;
    // Position 1 in an empty collection gives 5, while a position past the end of a filled one
    // gives 9.
    EXPECT_EQ(test::ErrorNumberOf([&] { empty.Remove(1); }), 5);

    TablasPrmt t;
    t.Add("clientes", "Codigo");
    EXPECT_EQ(test::ErrorNumberOf([&] { t.Remove("ventas"); }), 5);
    EXPECT_EQ(test::ErrorNumberOf([&] { t.Remove(2); }), 9);
    EXPECT_EQ(test::ErrorNumberOf([&] { t.Remove(Variant::Null()); }), 13);
    // The three failed removals leave the collection as it was.
    EXPECT_EQ(t.Count(), 1);
}

TEST(TablasPrmtEnumeration, WalksTheEntriesInRegistrationOrder) {
    TablasPrmt t;
    EXPECT_TRUE(Keys(t).empty());
    auto z = t.Add("zeta", "x");
    t.Add("alfa", "x");
    t.Add("ZETA", "y");  // already there: no new entry
    t.Add("medio", "x");
    EXPECT_EQ(Keys(t), (std::vector<std::string>{"zeta", "alfa", "medio"}));

    auto it = t.NewEnum();
    // Stops the test before the dereference below, which needs an iterator that is not at the end.
    ASSERT_FALSE(it == t.end());
    EXPECT_EQ(*it, z);
}

TEST(TablasPrmtEnumeration, RemovingWhileEnumeratingVisitsEveryEntryOnce) {
    TablasPrmt t;
    for (const char* k : {"a", "b", "c"}) t.Add(k, "x");
    std::vector<std::string> seen;
    for (const auto& entry : t) {
        seen.push_back(entry->Key);
        // Once "a" is gone, "b" takes position 1; an enumeration that simply moved on to position
        // 2 would skip it and show "c" next.
        t.Remove(entry->Key);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(t.Count(), 0);
}

TEST(TablasPrmtLifetime, AnEntryOutlivesItsCollectionForItsHolder) {
    std::shared_ptr<TablaPrmt> held;
    {
        // The inner block drops the collection's only owner, leaving the entry to the pointer held
        // outside.
        auto t = std::make_shared<TablasPrmt>();
        held = t->Add("clientes", "Codigo");
    }
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->CampoLlave, "Codigo");
}

} // namespace
} // namespace velmora::fields
