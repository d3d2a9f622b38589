/*
 * Exercises a collection of view definitions in which the Key property and the key used for lookup
 * are separate things. The first argument of Add fills the property and the optional second one
 * files the entry; without it, the entry is reached by position or enumeration. Repeated lookup
 * keys and failed lookups raise errors to the caller, so callers cannot test for a null result.
 */
#include "velmora/fields/VistasDef.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ErrorCapture.h"
#include "velmora/runtime/Error.h"

namespace velmora::fields {
namespace {

using runtime::Variant;

static_assert(!std::is_default_constructible_v<VistaDef>);

std::vector<std::string> Keys(const VistasDef& v) {
    std::vector<std::string> out;
    for (const auto& entry : v) out.push_back(entry->Key);
    return out;
}

TEST(VistasDefAdd, NewDefinitionHasTheKeyAndEmptySettings) {
    VistasDef v;
    auto d = v.Add("ventas", "v1");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->TypeName(), "VistaDef");
    EXPECT_EQ(d->Key, "ventas");
    EXPECT_EQ(d->StrParametros, "");
    // The parameter object starts out null and exists only after the host assigns one.
    EXPECT_EQ(d->Parametros, nullptr);
    EXPECT_EQ(d->SqlBrt, "");
    EXPECT_EQ(d->SQL, "");
}

TEST(VistasDefAdd, WithoutACollectionKeyOnlyPositionFindsIt) {
    VistasDef v;
    auto d = v.Add("ventas");
    EXPECT_EQ(v.Count(), 1);
    EXPECT_EQ(v.Item(1), d);
    // "ventas" is merely the Key property of this entry, and lookup does not consult that
    // property.
    const runtime::Error e = test::ErrorOf([&] { v.Item("ventas"); });
    EXPECT_EQ(e.Number(), 5);
    EXPECT_EQ(e.Description(), "Invalid procedure call or argument");
}

TEST(VistasDefAdd, UnkeyedDefinitionsNeverCollide) {
    VistasDef v;
    auto a = v.Add("ventas");
    // An empty second argument means the same as none, so two entries with the Key "ventas" can
    // coexist.
    auto b = v.Add("ventas", "");
    auto c = v.Add("");
    EXPECT_EQ(v.Count(), 3);
    EXPECT_NE(a, b);
    EXPECT_EQ(v.Item(2), b);
    EXPECT_EQ(v.Item(3), c);
    EXPECT_EQ(test::ErrorNumberOf([&] { v.Item(""); }), 5);  // no entry was filed under ""
}

TEST(VistasDefAdd, CollectionKeyAndKeyPropertyAreIndependent) {
    VistasDef v;
    auto d = v.Add("ventas", "resumen");
    EXPECT_EQ(v.Item("RESUMEN"), d);
    EXPECT_EQ(d->Key, "ventas");
    EXPECT_EQ(test::ErrorNumberOf([&] { v.Item("ventas"); }), 5);
}

TEST(VistasDefAdd, ASecondAddUnderThePresentKeyFailsWith457) {
    VistasDef v;
    auto first = v.Add("ventas", "v1");
    // "V1" clashes with "v1" because lookup keys ignore case; the different Key property makes no
    // difference. The count below shows that the refused definition is not added.
    const runtime::Error e = test::ErrorOf([&] { v.Add("compras", "V1"); });
    EXPECT_EQ(e.Number(), 457);
    EXPECT_EQ(e.Description(), "This key is already associated with an element of this collection");
    EXPECT_EQ(v.Count(), 1);
    EXPECT_EQ(v.Item("v1"), first);
    EXPECT_EQ(first->Key, "ventas");
}

TEST(VistasDefItem, MissingEntriesRaiseToTheCaller) {
    VistasDef empty;
    EXPECT_EQ(test::ErrorNumberOf([&] { empty.Item(1); }), 5);
    EXPECT_EQ(test::ErrorNumberOf([&] { empty.Item("x"); }), 5);

    VistasDef v;
    v.Add("ventas", "v1");
    EXPECT_EQ(test::ErrorNumberOf([&] { v.Item(0); }), 9);
    EXPECT_EQ(test::ErrorNumberOf([&] { v.Item(2); }), 9);
    EXPECT_EQ(test::ErrorNumberOf([&] { v.Item("v2"); }), 5);
    EXPECT_EQ(test::ErrorNumberOf([&] { v.Item(Variant::Null()); }), 13);
    // An empty Variant fails with 9, just as position 0 does, whereas Null is rejected with 13.
    EXPECT_EQ(test::ErrorNumberOf([&] { v(Variant()); }), 9);
}

TEST(VistasDefRemove, RemovesByKeyOrPositionAndMissingOnesRaise) {
    VistasDef v;
    v.Add("a", "ka");
    v.Add("b");
    v.Add("c", "kc");
    v.Add("d");

    v.Remove("KA");
    EXPECT_EQ(Keys(v), (std::vector<std::string>{"b", "c", "d"}));
    // The entries are now b, c, d, so position 3 is "d", which was added without a lookup key.
    v.Remove(3);
    EXPECT_EQ(Keys(v), (std::vector<std::string>{"b", "c"}));
    // "c" has moved from position 3 to 2, yet its lookup key still finds it.
    EXPECT_EQ(v.Item("kc")->Key, "c");

    EXPECT_EQ(test::ErrorNumberOf([&] { v.Remove("ka"); }), 5);
    EXPECT_EQ(test::ErrorNumberOf([&] { v.Remove(3); }), 9);
    EXPECT_EQ(v.Count(), 2);

    // a removed key may be used again
    v.Add("e", "ka");
    EXPECT_EQ(v.Item("ka")->Key, "e");
}

TEST(VistasDefEnumeration, WalksKeyedAndUnkeyedEntriesInOrder) {
    VistasDef v;
    EXPECT_TRUE(Keys(v).empty());
    v.Add("uno");
    v.Add("dos", "k2");
    v.Add("tres");
    EXPECT_EQ(Keys(v), (std::vector<std::string>{"uno", "dos", "tres"}));
    auto it = v.NewEnum();
    // Steps from the unkeyed "uno" to the keyed "dos", showing that both kinds share one sequence.
    ++it;
    EXPECT_EQ((*it)->Key, "dos");
}

TEST(VistaDefProperties, HostSettingsAreKept) {
    VistasDef v;
    auto d = v.Add("ventas", "v1");
    d->SQL = "SELECT * FROM ventas";
    d->StrParametros = "Mes=1";
    d->Parametros = std::make_shared<companion::cParametros>();
    // The settings were made through d after Add, so finding them here shows that the collection
    // holds the same object and not a copy.
    EXPECT_EQ(v.Item("v1")->SQL, "SELECT * FROM ventas");
    EXPECT_EQ(v.Item(1)->Parametros, d->Parametros);
}

} // namespace
} // namespace velmora::fields
