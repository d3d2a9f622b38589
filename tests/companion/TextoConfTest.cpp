#include "velmora/companion/TextoConf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velmora::companion::TextoConf;

// Line numbers on the right.
const char* const Sample = "; Facturas\n"             // 1
                           "Antes=1\n"                // 2
                           "[GENERAL]\n"              // 3
                           "Titulo=Facturas\n"        // 4
                           "; comentario\n"           // 5
                           ";[ITEMS]\n"               // 6
                           "\n"                       // 7
                           "  [ Maestro ]  \t\n"      // 8
                           "Tabla=facturas\n"         // 9
                           "[A] ; nota\n"             // 10
                           "[general]\n"              // 11
                           "Titulo=Segunda\n"         // 12
                           "[VACIA]\n"                // 13
                           "[DETALLE]\n"              // 14
                           "Tabla=lineas\n"           // 15
                           "  Orden=1";               // 16

// Names match whole, ignoring letter case and outer blanks. The default is a visible marker so
// that VACIA, present but with no body, gives "" and can be told apart from a section that is
// absent.
TEST(TextoConf, ExtraerSeccionFindsTheBodyOfEachSection) {
    const struct {
        const char* asked;
        const char* expected;
    } cases[] = {
        // First of two, comment lines (one looking like a header) and blank lines kept.
        {"GENERAL", "Titulo=Facturas\n; comentario\n;[ITEMS]\n\n"},
        {"general", "Titulo=Facturas\n; comentario\n;[ITEMS]\n\n"},
        // Blanks around the header and inside the brackets; a "[A] ; nota" line is body text.
        {"MAESTRO", "Tabla=facturas\n[A] ; nota\n"},
        {"  maestro\t", "Tabla=facturas\n[A] ; nota\n"},
        {"VACIA", ""},
        // The last section runs to the end of the text (no final line end there).
        {"detalle", "Tabla=lineas\n  Orden=1\n"},
        {"ITEMS", "<default>"},
        {"A", "<default>"},
        {"Antes", "<default>"},
        {"", "<default>"},
        {"GENERA", "<default>"},
    };
    TextoConf t;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(t.ExtraerSeccion(Sample, c.asked, "<default>"), c.expected);
    }
}

TEST(TextoConf, ListsSectionsAndTheLinesTheyStartOn) {
    TextoConf t;
    // The list keeps the spelling of each header with its inner blanks trimmed, and a repeated
    // name appears each time it is opened.
    EXPECT_EQ(t.Secciones(Sample),
              (std::vector<std::string>{"GENERAL", "Maestro", "general", "VACIA", "DETALLE"}));
    const struct {
        const char* asked;
        int line;
    } cases[] = {{"general", 3}, {"Maestro", 8}, {"VACIA", 13}, {"DETALLE", 14}, {"ITEMS", 0}, {"A", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(t.LineaSeccion(Sample, c.asked), c.line);
        EXPECT_EQ(t.ExisteSeccion(Sample, c.asked), c.line != 0);
    }
}

TEST(TextoConf, ReadsAnyLineEndAndGivesLineFeeds) {
    TextoConf t;
    const std::string crlf = "[A]\r\nX=1\r\n\r\nY=2\r\n[B]\r\nZ=3\r\n";
    EXPECT_EQ(t.ExtraerSeccion(crlf, "a", "-"), "X=1\n\nY=2\n");
    EXPECT_EQ(t.ExtraerSeccion(crlf, "B", "-"), "Z=3\n");
    EXPECT_EQ(t.LineaSeccion(crlf, "B"), 5);
    const std::string cr = "[A]\rX=1\r[B]\rZ=3";
    EXPECT_EQ(t.ExtraerSeccion(cr, "A", "-"), "X=1\n");
    EXPECT_EQ(t.LineaSeccion(cr, "B"), 3);
}

TEST(TextoConf, TextWithoutSectionsGivesDefaults) {
    TextoConf t;
    // Commented headers and headers lacking either bracket open no section.
    for (const char* text : {"", "A=1\nB=2\n", "; [GENERAL]\n# [GENERAL]\n", "[GENERAL", "GENERAL]"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(t.ExtraerSeccion(text, "GENERAL", "none"), "none");
        EXPECT_TRUE(t.Secciones(text).empty());
        EXPECT_EQ(t.LineaSeccion(text, "GENERAL"), 0);
    }
}

} // namespace
