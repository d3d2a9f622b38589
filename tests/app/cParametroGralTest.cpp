/*
 * Checks a parameter object whose identity can be written once, while its other members are plain
 * storage. Later writes of the ID are ignored without an error.
 */
#include "velmora/app/cParametroGral.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using velmora::app::cParametroGral;

TEST(cParametroGral, TheFirstIdentityStaysForTheLifeOfTheObject) {
    struct Caso {
        std::vector<std::string> escrituras;
        std::string queda;
    };
    const Caso casos[] = {
        {{}, ""},
        {{"MESABIERTO", "PUESTO"}, "MESABIERTO"},
        {{"Puesto", "PUESTO", "puesto"}, "Puesto"},
        // An empty first name counts as written.
        {{"", "SUCURSAL"}, ""},
    };
    // Each case uses a new object, because an identity once written cannot be cleared for the next
    // one.
    for (const auto& c : casos) {
        cParametroGral p;
        for (const auto& e : c.escrituras) p.ID(e);
        EXPECT_EQ(p.ID(), c.queda) << testing::PrintToString(c.escrituras);
    }
}

TEST(cParametroGral, ANewParameterIsEmptyAndItsOtherMembersAreFreelyWritten) {
    auto p = std::make_shared<cParametroGral>();
    EXPECT_EQ(p->TypeName(), "cParametroGral");
    EXPECT_EQ(p->Index, 0);
    EXPECT_TRUE(p->Valor.IsEmpty());
    EXPECT_EQ(p->Tipo, "");
    EXPECT_EQ(p->TipoEnum, velmora::util::TextoSL);
    EXPECT_EQ(p->TipoAdo, velmora::ado::adEmpty);

    p->ID("FECHAPROG");
    p->Tipo = "FECHA";
    p->Tipo = "NUMERO";  // plain storage: no write-once rule and no check
    p->Valor = velmora::runtime::Variant("no es un numero");
    EXPECT_EQ(p->Tipo, "NUMERO");
    EXPECT_EQ(p->Valor.AsString(), "no es un numero");
    EXPECT_EQ(p->ID(), "FECHAPROG");
}

} // namespace
