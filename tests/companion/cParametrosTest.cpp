/*
 * Checks an ordered list of parameters that creates its own members. Agregar builds one from its
 * arguments, appends it and returns it; Parametro then hands out the same shared object by its
 * 1-based position, so a change made through one holder is seen by the others. A last short test
 * covers a debugging switch that is off until set.
 */
#include "velmora/companion/cParametros.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "CompanionTestSupport.h"
#include "velmora/companion/DepuracionGral.h"
#include "velmora/companion/cParametro.h"
#include "velmora/runtime/Collection.h"
#include "velmora/runtime/Variant.h"

namespace {

using velmora::companion::cParametro;
using velmora::companion::cParametros;
using velmora::companion::test::ErrorOf;
using velmora::runtime::Variant;

TEST(cParametros, AgregarKeepsEveryArgumentInItsMember) {
    cParametros list;
    // The arguments all differ from each other, so two of them stored in each other's member would
    // be noticed.
    const auto p = list.Agregar("Cliente", "NUMERO", "texto3", Variant(std::int16_t{4}), "clientes",
                                Variant(std::int32_t{1234}), true, Variant("etiqueta"), "texto9");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Nombre(), "Cliente");
    EXPECT_EQ(p->Tipo(), "NUMERO");
    EXPECT_EQ(p->Texto3(), "texto3");
    EXPECT_EQ(p->Valor4(), Variant(std::int16_t{4}));
    EXPECT_EQ(p->Tabla(), "clientes");
    EXPECT_EQ(p->Valor(), Variant(std::int32_t{1234}));
    EXPECT_TRUE(p->Marca7());
    EXPECT_EQ(p->Etiqueta(), Variant("etiqueta"));
    EXPECT_EQ(p->Texto9(), "texto9");
    // The object is not among the arguments, so it starts out null and is set later through
    // FijarObjeto.
    EXPECT_EQ(p->Objeto(), nullptr);
    EXPECT_EQ(p->TypeName(), "cParametro");

    // Null and Empty are kept apart: the value comes back as Null and the tag as Empty.
    const auto q = list.Agregar("Desde", "FECHA", "", Variant(), "", Variant::Null(), false, Variant(), "");
    EXPECT_FALSE(q->Marca7());
    EXPECT_TRUE(q->Valor().IsNull());
    EXPECT_TRUE(q->Etiqueta().IsEmpty());
}

TEST(cParametros, PositionsRunFromOneInTheOrderAdded) {
    cParametros list;
    EXPECT_EQ(list.NumParametros(), 0);
    std::shared_ptr<cParametro> added[3];
    const char* names[3] = {"A", "B", "A"};  // names may repeat
    for (int i = 0; i < 3; ++i)
        added[i] = list.Agregar(names[i], "TEXTO", "", Variant(), "", Variant(i), false, Variant(i * 10), "");
    ASSERT_EQ(list.NumParametros(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Parametro(i + 1), added[i]);  // the same object, not a copy
        EXPECT_EQ(list.Parametro(i + 1)->Etiqueta(), Variant(i * 10));
    }
}

TEST(cParametros, PositionOutsideTheListRaises9) {
    cParametros empty;
    EXPECT_EQ(ErrorOf([&] { (void)empty.Parametro(1); }).Number(), 9);
    cParametros list;
    list.Agregar("A", "TEXTO", "", Variant(), "", Variant(), false, Variant(), "");
    list.Agregar("B", "TEXTO", "", Variant(), "", Variant(), false, Variant(), "");
    // Besides the near misses 0 and 3 the extremes are tried. Taking 1 from INT32_MIN to get a
    // 0-based index would overflow, so the range has to be checked first.
    for (std::int32_t position : {0, -1, 3, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(position);
        const auto e = ErrorOf([&] { (void)list.Parametro(position); });
        EXPECT_EQ(e.Number(), 9);
        EXPECT_EQ(e.Description(), "Subscript out of range");
        // The error source names the refused position in parentheses, such as "(3)".
        EXPECT_NE(e.Source().find("(" + std::to_string(position) + ")"), std::string::npos) << e.Source();
    }
    EXPECT_EQ(list.Parametro(2)->Nombre(), "B");
}

TEST(cParametros, ValueAndObjectChangesAreSharedByEveryHolder) {
    cParametros list;
    const auto p = list.Agregar("Total", "NUMERO", "", Variant(), "", Variant(1.5), false, Variant("t"), "");
    p->FijarValor(Variant("nuevo"));
    // The new value has another type than the first one: a Double gives way to a String, and then
    // to Null.
    EXPECT_EQ(list.Parametro(1)->Valor(), Variant("nuevo"));
    list.Parametro(1)->FijarValor(Variant::Null());
    EXPECT_TRUE(p->Valor().IsNull());
    EXPECT_EQ(p->Etiqueta(), Variant("t"));  // the tag is not the value

    auto object = std::make_shared<velmora::runtime::Collection>();
    p->FijarObjeto(object);
    EXPECT_EQ(list.Parametro(1)->Objeto(), object);
    // The two owners are the local pointer and the parameter. Setting null below releases the
    // parameter's share, and the count returns to 1.
    EXPECT_EQ(object.use_count(), 2);  // held, not copied
    p->FijarObjeto(nullptr);
    EXPECT_EQ(p->Objeto(), nullptr);
    EXPECT_EQ(object.use_count(), 1);
}

TEST(DepuracionGral, OffUntilTheHostTurnsItOn) {
    velmora::companion::DepuracionGral d;
    EXPECT_FALSE(d.EnDepuracion());
    // One name serves both uses: with an argument it sets the switch, without one it reads it.
    d.EnDepuracion(true);
    EXPECT_TRUE(d.EnDepuracion());
    d.EnDepuracion(false);
    EXPECT_FALSE(d.EnDepuracion());
}

} // namespace
