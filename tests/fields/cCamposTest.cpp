/*
 * Exercises a field collection through its public calls: a list reached by position or key, kept
 * beside a record set and a table registry that the builders also fill. Several tests start from
 * the same three keyed fields, change the list, and read it back through Count, Item or a walk.
 * Look-ups and removals that fail must be silent, while a bad Add must raise, so both outcomes are
 * pinned down. The three stores have separate lifetimes: emptying the list leaves rows, registered
 * tables and the running field number in place. The last test swaps the two side stores before
 * building a field, to show that the builder writes to whatever is installed at that moment.
 */
#include "velmora/fields/cCampos.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CamposFixture.h"
#include "ErrorCapture.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Error.h"

namespace velmora::fields {
namespace {

using runtime::Variant;

// Nombre is the part of the ID after its first dash: "F01-Cliente" has the dash at 3, so the name
// starts at 4. An ID without a dash becomes the name whole, because npos + 1 wraps to 0.
std::shared_ptr<cCampo> Campo(const std::string& id) {
    auto c = std::make_shared<cCampo>();
    c->ID(id);
    c->Nombre = id.substr(id.find('-') + 1);
    return c;
}

// A collection holding F01-Cliente, F01-Fecha and F01-Total (in that order) under their IDs.
std::shared_ptr<cCampos> TresCampos() {
    // The code set here has to equal the prefix of the keys below, since ExisteCmp builds its key
    // from IdForm and would otherwise miss these fields.
    auto campos = std::make_shared<cCampos>();
    campos->IdForm("F01");
    for (const char* id : {"F01-Cliente", "F01-Fecha", "F01-Total"}) campos->Add(Campo(id), id);
    return campos;
}

TEST(cCamposNuevo, EmptyListOpenRecordSetAndNoKeyTables) {
    cCampos campos;
    EXPECT_EQ(campos.TypeName(), "cCampos");
    EXPECT_EQ(campos.Count(), 0);
    EXPECT_EQ(campos.Item(1), nullptr);
    EXPECT_EQ(campos.Item("F01-Cliente"), nullptr);
    EXPECT_FALSE(campos.ExisteCmp("Cliente"));
    EXPECT_TRUE(campos.begin() == campos.end());

    ASSERT_NE(campos.Tbls(), nullptr);
    EXPECT_EQ(campos.Tbls()->Count(), 0);

    ASSERT_NE(campos.rsg(), nullptr);
    const auto& rs = *campos.rsg();
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_NE(rs.LockType(), ado::adLockReadOnly);
    struct Col {
        const char* name;
        ado::DataTypeEnum type;
        int size;
    };
    // Compared by index further down, so the order of the columns is part of the expectation as
    // well as their names, types and sizes.
    const std::vector<Col> expected = {{"IndexC", ado::adInteger, 4},   {"Tabla", ado::adVarChar, 30},
                                       {"NomCampo", ado::adVarChar, 30}, {"Campo", ado::adVarChar, 30},
                                       {"Tipo", ado::adVarChar, 30},     {"Origen", ado::adVarChar, 20},
                                       {"Separador", ado::adVarChar, 1}};
    // Must stop the test on a mismatch, because the loop reads the record set's columns by the
    // indexes of the expected list.
    ASSERT_EQ(rs.Fields()->Count(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& f = rs.Fields()->Item(static_cast<std::int32_t>(i));
        EXPECT_EQ(f->Name(), expected[i].name);
        EXPECT_EQ(f->Type(), expected[i].type) << expected[i].name;
        EXPECT_EQ(f->DefinedSize(), expected[i].size) << expected[i].name;
    }
}

TEST(cCamposNuevo, EachCollectionHasItsOwnRecordSetAndKeyTables) {
    cCampos a, b;
    EXPECT_NE(a.rsg(), b.rsg());
    EXPECT_NE(a.Tbls(), b.Tbls());
}

TEST(cCamposItem, FindsByPositionOrKeyAndAnswersNothingOnEveryFailure) {
    auto campos = TresCampos();
    // This text takes position 4, which makes 5 the first position past the end. It also gives the
    // table a key that exists but does not lead to a field.
    campos->Add(Variant("not a field"), "F01-Texto");
    struct Case {
        const char* what;
        Variant index;
        const char* id;  // nullptr: Nothing expected
    };
    // A number selects by position and a text by key, so Variant(1) finds the first field while
    // Variant("1") finds nothing. The 2.5 case rounds to 2 and therefore gives F01-Fecha, not
    // F01-Total.
    const std::vector<Case> cases = {
        {"first position", Variant(1), "F01-Cliente"},
        {"last field", Variant(3), "F01-Total"},
        {"position as Double rounds half to even", Variant(2.5), "F01-Fecha"},
        {"key in other letter case", Variant("f01-cliente"), "F01-Cliente"},
        {"exact key", Variant("F01-Total"), "F01-Total"},
        {"missing key", Variant("F01-Nada"), nullptr},
        {"position 0", Variant(0), nullptr},
        {"position past the end", Variant(5), nullptr},
        {"numeric text is a key, not a position", Variant("1"), nullptr},
        {"item that is not a field", Variant("F01-Texto"), nullptr},
        {"Null", Variant::Null(), nullptr},
        {"Nothing", Variant::Nothing(), nullptr},
        {"missing argument", Variant::Missing(), nullptr},
    };
    for (const auto& c : cases) {
        auto found = campos->Item(c.index);
        if (c.id == nullptr) {
            EXPECT_EQ(found, nullptr) << c.what;
        } else {
            ASSERT_NE(found, nullptr) << c.what;
            EXPECT_EQ(found->ID(), c.id) << c.what;
        }
    }
    // The call operator is compared by pointer with Item, so both must hand out the same object
    // and not equal copies.
    EXPECT_EQ((*campos)("F01-FECHA"), campos->Item(2));
}

TEST(cCamposAdd, DuplicateKeyAndNonTextKeyReachTheCaller) {
    auto campos = TresCampos();
    // Keys ignore letter case, so "f01-FECHA" collides with "F01-Fecha" and raises 457. A numeric
    // key raises 13. The count of 3 afterwards shows that neither refused Add left an item behind.
    EXPECT_EQ(test::ErrorNumberOf([&] { campos->Add(Campo("F01-Otro"), "f01-FECHA"); }), 457);
    EXPECT_EQ(test::ErrorNumberOf([&] { campos->Add(Campo("F01-Otro"), Variant(7)); }), 13);
    EXPECT_EQ(campos->Count(), 3);
    // Without a key the item is reachable by position only.
    campos->Add(Campo("F01-SinLlave"), Variant::Missing());
    EXPECT_EQ(campos->Count(), 4);
    ASSERT_NE(campos->Item(4), nullptr);
    EXPECT_EQ(campos->Item(4)->ID(), "F01-SinLlave");
    EXPECT_EQ(campos->Item("F01-SinLlave"), nullptr);
}

TEST(cCamposEnumeracion, WalksTheFieldsInOrderAsTheyWereWhenTheLoopStarted) {
    auto campos = TresCampos();
    std::vector<std::string> ids;
    // Position 1 is removed in each of the three rounds, so the list is empty when the walk ends,
    // yet the walk still reports the three IDs in their first order.
    for (const auto& c : *campos) {
        ids.push_back(c->ID());
        campos->Renove(1);  // removing while walking does not disturb the walk
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"F01-Cliente", "F01-Fecha", "F01-Total"}));
    EXPECT_EQ(campos->Count(), 0);

    auto otra = TresCampos();
    std::vector<std::string> viaEnum;
    for (auto it = otra->NewEnum(); it != otra->end(); ++it) viaEnum.push_back((*it)->Nombre);
    EXPECT_EQ(viaEnum, (std::vector<std::string>{"Cliente", "Fecha", "Total"}));
}

TEST(cCamposRenove, RemovesByKeyOrPositionAndIgnoresEveryFailure) {
    auto campos = TresCampos();
    campos->Renove(Variant("f01-fecha"));
    ASSERT_EQ(campos->Count(), 2);
    EXPECT_EQ(campos->Item(2)->ID(), "F01-Total");
    campos->Renove(Variant(1));
    ASSERT_EQ(campos->Count(), 1);
    EXPECT_EQ(campos->Item(1)->ID(), "F01-Total");

    // An unknown key, a position past the end, Null and a missing argument are each swallowed; the
    // unchanged count proves that nothing else was removed instead.
    for (const Variant& bad : {Variant("F01-Nada"), Variant(9), Variant::Null(), Variant::Missing()})
        EXPECT_NO_THROW(campos->Renove(bad));
    EXPECT_EQ(campos->Count(), 1);

    cCampos vacia;
    EXPECT_NO_THROW(vacia.Renove(Variant(1)));
    EXPECT_EQ(vacia.Count(), 0);
}

TEST(cCamposRenove, RenoveAllEmptiesOnlyTheListAndTheCountersGoOn) {
    auto campos = std::make_shared<cCampos>();
    campos->IdForm("F01");
    const std::string def = "NOMCAMPO¬TABLA¬CAMPO¬ORIGEN";
    ASSERT_NE(campos->AddCampoRes("Codigo¬clientes¬Codigo¬LLAVE", def), nullptr);
    // Kept so that the list from before RenoveAll can be compared with the one after it.
    auto anterior = campos->Items();

    campos->RenoveAll();
    EXPECT_EQ(campos->Count(), 0);
    EXPECT_EQ(campos->Item(1), nullptr);
    EXPECT_EQ(campos->rsg()->RecordCount(), 1);
    EXPECT_EQ(campos->Tbls()->Count(), 1);
    // The list handed out before is a list of its own now.
    EXPECT_EQ(anterior->Count(), 1);
    EXPECT_NE(campos->Items(), anterior);

    // Loading again: the counter goes on, rsg gets a further row, the table is not registered twice.
    auto again = campos->AddCampoRes("Codigo¬clientes¬Codigo¬LLAVE", def);
    ASSERT_NE(again, nullptr);
    // The second field built gets number 1 although the list had just been emptied, so IndexCmp is
    // a running number of the collection and not a position in the list.
    EXPECT_EQ(again->IndexCmp(), 1);
    EXPECT_EQ(campos->Count(), 1);
    EXPECT_EQ(campos->rsg()->RecordCount(), 2);
    EXPECT_EQ(campos->Tbls()->Count(), 1);

    campos->RenoveAll(Variant("whatever"));
    EXPECT_EQ(campos->Count(), 0);
}

TEST(cCamposItems, IsTheLiveListItself) {
    cCampos campos;
    auto lista = campos.Items();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(campos.Items(), lista);
    // Adds directly to the list, past the collection's own Add. Count and the keyed look-up must
    // still see the field, and a later Renove must show up in the list held here.
    lista->Add(Variant(Campo("F02-Nombre")), "F02-Nombre");
    EXPECT_EQ(campos.Count(), 1);
    ASSERT_NE(campos.Item("f02-nombre"), nullptr);
    campos.Renove(Variant(1));
    EXPECT_EQ(lista->Count(), 0);
}

TEST(cCamposValorItem, OutsideABuildAnswersTheDefaultOrTheMissingArgument) {
    cCampos campos;
    EXPECT_EQ(campos.ValorItem("NOMCAMPO", Variant("x")), Variant("x"));
    // The default comes back with its own type, so a 16-bit 7 stays 16-bit.
    EXPECT_EQ(campos.ValorItem("", Variant(std::int16_t{7})), Variant(std::int16_t{7}));
    EXPECT_TRUE(campos.ValorItem("TIPO", Variant::Null()).IsNull());
    const Variant omitted = campos.ValorItem("TIPO");
    EXPECT_TRUE(omitted.IsMissing());
    EXPECT_EQ(omitted.Type(), runtime::VarType::Error);
}

TEST(cCamposExisteCmp, LooksUpFormCodeDashNameAndWritesBackOnlyWhenFound) {
    auto campos = TresCampos();
    std::shared_ptr<cCampo> cmp;
    EXPECT_TRUE(campos->ExisteCmp("Fecha", cmp));
    ASSERT_NE(cmp, nullptr);
    EXPECT_EQ(cmp->ID(), "F01-Fecha");
    EXPECT_TRUE(campos->ExisteCmp("TOTAL", cmp));  // keys ignore letter case
    EXPECT_EQ(cmp->ID(), "F01-Total");

    // A failed look-up must not clear the caller's pointer, so the field found last is remembered
    // and compared.
    auto previo = cmp;
    EXPECT_FALSE(campos->ExisteCmp("Nada", cmp));
    EXPECT_EQ(cmp, previo);  // left as it was

    // IdForm is what the look-up uses, not what the fields were added under.
    campos->IdForm("F02");
    // The key looked up is now "F02-Fecha", while the field is still stored under "F01-Fecha".
    EXPECT_FALSE(campos->ExisteCmp("Fecha"));
}

TEST(cCamposExisteCmp, WithoutIdFormTheKeyIsDashName) {
    cCampos campos;
    campos.Add(Campo("-Cliente"), "-Cliente");
    campos.Add(Campo("F01-Fecha"), "F01-Fecha");
    std::shared_ptr<cCampo> cmp;
    EXPECT_TRUE(campos.ExisteCmp("Cliente", cmp));
    ASSERT_NE(cmp, nullptr);
    EXPECT_EQ(cmp->ID(), "-Cliente");
    EXPECT_FALSE(campos.ExisteCmp("Fecha"));
}

// --- Replacing rsg and Tbls ---------------------------------------------------------------------

class cCamposReemplazo : public fieldstest::PromptTest {};

TEST_F(cCamposReemplazo, BuildersAddToTheReplacementObjects) {
    cCampos campos;
    campos.IdForm("F01");
    auto rsgOriginal = campos.rsg();
    auto tblsOriginal = campos.Tbls();

    // A record set with fewer columns than the collection's own: Separador is absent, so
    // AddCampoRes is shown to work without it for this definition.
    auto rs = std::make_shared<ado::Recordset>();
    for (const char* n : {"IndexC", "Tabla", "NomCampo", "Campo", "Tipo", "Origen"})
        rs->Fields()->Append(n, std::string(n) == "IndexC" ? ado::adInteger : ado::adVarChar, 50);
    rs->Open();
    auto tbls = std::make_shared<TablasPrmt>();
    campos.rsg(rs);
    campos.Tbls(tbls);
    EXPECT_EQ(campos.rsg(), rs);
    EXPECT_EQ(campos.Tbls(), tbls);

    // Values and names are paired by place: the second value, "clientes", belongs to TABLA, the
    // second name. That is why the new row's Tabla column must read "clientes".
    ASSERT_NE(campos.AddCampoRes("Codigo¬clientes¬Codigo¬llave",
                                 "NOMCAMPO¬TABLA¬CAMPO¬ORIGEN"),
              nullptr);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value("Tabla"), Variant("clientes"));
    EXPECT_EQ(tbls->Count(), 1);
    EXPECT_EQ(rsgOriginal->RecordCount(), 0);
    EXPECT_EQ(tblsOriginal->Count(), 0);
    EXPECT_TRUE(backend->Transcript().empty());
}

} // namespace
} // namespace velmora::fields
