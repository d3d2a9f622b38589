/*
 * Checks the reading of a text of key=value lines: looking up a value with a fallback, counting
 * and listing the keys, and finding the line of a key. Definir loads the text and must come before
 * the lookups it is meant to serve; each new call discards the entries of the one before. Keys
 * compare without regard to letter case, and the first of several equal keys is the one that
 * counts. A value found in the text comes back as a String, while the fallback comes back with its
 * own type.
 */
#include "velmora/companion/cDefinicion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CompanionTestSupport.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Variant.h"

namespace {

using velmora::companion::cDefinicion;
using velmora::runtime::Variant;
using velmora::runtime::VarType;

// "Kind:text", so that a String "5" and a Long 5 print (and compare) differently.
std::string Show(const Variant& v) {
    // Empty and Null show as a bare type name, so neither can be mistaken for an empty String.
    if (v.IsEmpty() || v.IsNull()) return v.TypeName();
    return v.TypeName() + ":" + velmora::runtime::CStr(v);
}

TEST(cDefinicion, ValorClaveReadsEachLineForm) {
    // In each row a text is loaded and one key is asked for. The fallbacks "-" and "def" are
    // chosen to differ from the value in the text, so a wrongly used fallback shows up.
    const struct {
        const char* what;
        const char* text;
        const char* key;
        Variant defaultValue;
        Variant expected;
    } cases[] = {
        {"exact key", "Titulo=Facturas", "Titulo", "-", "Facturas"},
        {"key in another case", "Titulo=Facturas", "TITULO", "-", "Facturas"},
        {"written in capitals", "TITULO=Facturas", "titulo", "-", "Facturas"},
        {"accented key in another case", "Año=2024", "AÑO", "-", "2024"},
        {"value keeps later '='", "Sql=SELECT * FROM t WHERE a=1 AND b = 2", "sql", "-",
         "SELECT * FROM t WHERE a=1 AND b = 2"},
        {"value with list items", "Cmp0=Codigo¬Nombre¬Tipo", "cmp0", "-", "Codigo¬Nombre¬Tipo"},
        {"list items around '='", "Cmp1=a=b¬c=d", "Cmp1", "-", "a=b¬c=d"},
        {"blanks around key and value trimmed, inner kept", "  \tClave \t=  \tuno  dos \t ", "clave", "-",
         "uno  dos"},
        {"empty value is present", "Reporte=", "Reporte", "def", ""},
        {"blank value is present", "Reporte=  \t", "Reporte", "def", ""},
        {"';' inside a value is text", "Titulo=a;b", "Titulo", "-", "a;b"},
        {"'#' at the start of a value is text", "Titulo=#1", "Titulo", "-", "#1"},
        {"no-break space is not a blank", "Titulo=\u00A0x", "Titulo", "-", "\u00A0x"},
        {"CRLF line ends", "A=1\r\nTitulo=Facturas\r\nB=2\r\n", "Titulo", "-", "Facturas"},
        {"lone CR line ends", "A=1\rTitulo=Facturas\rB=2", "titulo", "-", "Facturas"},
        {"';' comment", ";Titulo=Otro", "Titulo", "def", "def"},
        {"'#' comment after blanks", "  \t# Titulo=Otro", "Titulo", "def", "def"},
        {"line without '='", "Titulo", "Titulo", "def", "def"},
        {"header line", "[Titulo]", "[Titulo]", "def", "def"},
        {"empty key", "=Facturas", "", "def", "def"},
        {"blank key", "  =Facturas", "", "def", "def"},
        {"key must match whole", "Titulo=Facturas", "Titul", "def", "def"},
        {"absent, default whole number", "A=1", "Longitud", Variant(std::int32_t{10}), Variant(std::int32_t{10})},
        {"absent, default Integer", "A=1", "Longitud", Variant(std::int16_t{-3}), Variant(std::int16_t{-3})},
        {"absent, default Boolean", "A=1", "Visible", Variant(true), Variant(true)},
        {"absent, default Empty", "A=1", "X", Variant(), Variant()},
        {"present number stays text", "Longitud=10", "Longitud", Variant(std::int32_t{0}), "10"},
        {"duplicate key: first counts", "A=1\nA=2\na=3", "A", "-", "1"},
        {"duplicate after comment", ";A=0\nA=1\nA=2", "a", "-", "1"},
        {"empty text", "", "A", "def", "def"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object for each case keeps entries of one row from answering for another.
        cDefinicion d;
        d.Definir(c.text);
        // Show compares type and text, so the row "Longitud=10" passes only if the answer is the
        // String "10" and not the Long 10. The next line checks Variant equality as well.
        EXPECT_EQ(Show(d.ValorClave(c.key, c.defaultValue)), Show(c.expected));
        EXPECT_EQ(d.ValorClave(c.key, c.defaultValue), c.expected);
        // In every case a present key's value differs from the case's default.
        EXPECT_EQ(d.Existe(c.key), !(c.expected == c.defaultValue));
    }
}

TEST(cDefinicion, CountsKeysInFirstOrderAndNamesTheirLines) {
    cDefinicion d;
    d.Definir("; Maestro de facturas\n"   // 1
              "\n"                         // 2
              "Tabla = facturas\n"         // 3
              "   \t\n"                    // 4
              "DefCmp=Nombre¬Tipo¬Longitud\n"  // 5
              "sin igual\n"                // 6
              "TABLA=otra\n"               // 7
              "# Cmp0=comentado\n"         // 8
              "Cmp0=Numero¬NUMERO¬10\r\n"  // 9
              "cmp0=repetido\n"            // 10
              "Cmp1=Cliente¬TEXTO¬40");    // 11
    EXPECT_EQ(d.Cantidad(), 4);
    // A repeated key keeps the spelling and the place of its first appearance.
    EXPECT_EQ(d.Claves(), (std::vector<std::string>{"Tabla", "DefCmp", "Cmp0", "Cmp1"}));
    // Blank lines, comments and lines without "=" still advance the line number, though they add
    // no key. A name that is not a key gives 0.
    EXPECT_EQ(d.LineaClave("tabla"), 3);
    EXPECT_EQ(d.LineaClave("DEFCMP"), 5);
    EXPECT_EQ(d.LineaClave("Cmp0"), 9);
    EXPECT_EQ(d.LineaClave("Cmp1"), 11);
    EXPECT_EQ(d.LineaClave("sin igual"), 0);
    EXPECT_EQ(d.ValorClave("Tabla", ""), Variant("facturas"));
    EXPECT_EQ(d.ValorClave("cmp0", ""), Variant("Numero¬NUMERO¬10"));
    EXPECT_FALSE(d.Existe("Cmp2"));
}

TEST(cDefinicion, DefinirReplacesThePreviousText) {
    cDefinicion d;
    // Before the first Definir the object is already usable and simply holds no keys.
    EXPECT_EQ(d.Cantidad(), 0);
    EXPECT_TRUE(d.Claves().empty());
    d.Definir("A=1\nB=2\nC=3");
    ASSERT_EQ(d.Cantidad(), 3);
    // B is now alone in the text, so its line number drops from 2 to 1, and A and C must be gone.
    d.Definir("B=20");
    EXPECT_EQ(d.Cantidad(), 1);
    EXPECT_FALSE(d.Existe("A"));
    EXPECT_EQ(d.ValorClave("A", "gone"), Variant("gone"));
    EXPECT_EQ(d.ValorClave("B", ""), Variant("20"));
    EXPECT_EQ(d.LineaClave("B"), 1);
    d.Definir("");
    EXPECT_EQ(d.Cantidad(), 0);
    EXPECT_FALSE(d.Existe("B"));
}

TEST(cDefinicion, CantidadOverflowsBeyondTheIntegerRange) {
    std::string text;
    // The keys K0 to K32766 are all different, which makes 32767 entries, the largest count a
    // 16-bit Integer can hold.
    for (int i = 0; i < 32767; ++i) text += "K" + std::to_string(i) + "=v\n";
    cDefinicion d;
    d.Definir(text);
    EXPECT_EQ(d.Cantidad(), 32767);
    text += "Ultima=v\n";
    d.Definir(text);
    // One key more makes 32768, and Cantidad raises error 6. Loading the text does not raise, and
    // the lookups and the list, whose size is not limited to 16 bits, go on working.
    EXPECT_EQ(velmora::companion::test::ErrorOf([&] { (void)d.Cantidad(); }).Number(), 6);
    EXPECT_EQ(d.ValorClave("ultima", ""), Variant("v"));  // the entries still answer
    EXPECT_EQ(d.Claves().size(), 32768u);
}

} // namespace
