/*
 * Checks how configuration files are turned into text: raw bytes are written to a temporary
 * folder, read back by name, and compared with the expected UTF-8 with LF line ends. Names are
 * resolved against the path given to FijarRuta, and failures are told apart by error number: 52
 * for a bad name, 53 for a file that is not there, 75 for one that cannot be read. The last test
 * passes the text on to TextoConf, which cuts out a section, and to cDefinicion, which looks up
 * its values.
 */
#include "velmora/companion/ArchivoConf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "CompanionTestSupport.h"
#include "velmora/companion/TextoConf.h"
#include "velmora/companion/cDefinicion.h"
#include "velmora/runtime/Text.h"
#include "velmora/runtime/Variant.h"

namespace {

using velmora::companion::ArchivoConf;
using velmora::companion::test::ErrorOf;
using velmora::companion::test::TempDir;
using velmora::runtime::Variant;

// Each test gets an empty folder and a reader whose path is still empty, so a test that reads by
// relative name sets the path first.
class ArchivoConfFiles : public ::testing::Test {
protected:
    TempDir dir;
    ArchivoConf conf;
};

TEST_F(ArchivoConfFiles, ReturnsUtf8WhateverTheFileWasWrittenIn) {
    // Text that is valid UTF-8 throughout is kept; otherwise every byte is read as Windows-1252. A
    // leading BOM is dropped either way. The strings are split after some escapes because a hex
    // escape takes in all hex digits that follow: "\xB3" joined to "digo" would swallow the "d".
    const struct {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"UTF-8 without BOM", "Cmp0=C\xC3\xB3" "digo\xC2\xAC" "A\xC3\xB1o\n", "Cmp0=Código¬Año\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" "Titulo=Facturas \xE2\x82\xAC\n", "Titulo=Facturas €\n"},
        {"UTF-8 four-byte character", "Icono=\xF0\x9F\x98\x80", "Icono=😀"},
        {"only a BOM", "\xEF\xBB\xBF", ""},
        {"empty file", "", ""},
        {"Windows-1252", "Cmp0=C\xF3" "digo\xAC" "Nombre\nA\xF1o=\x80 5\n", "Cmp0=Código¬Nombre\nAño=€ 5\n"},
        {"Windows-1252 after a BOM", "\xEF\xBB\xBF" "A\xF1o", "Año"},
        // One byte that is not UTF-8 makes the whole file Windows-1252: the valid pair C3 A9 too.
        {"whole file one way", "Caf\xC3\xA9 \xF1", "CafÃ© ñ"},
        {"overlong form", "a\xC0\xAF", "aÀ¯"},
        {"encoded surrogate", "\xED\xA0\x80", "í\u00A0€"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "ô\u0090€€"},
        {"truncated sequence at the end", "x\xE2\x82", "xâ‚"},
        {"CRLF", "A=1\r\nB=2\r\n", "A=1\nB=2\n"},
        {"lone CR and mixed", "A=1\rB=2\r\n\rC=3\n", "A=1\nB=2\n\nC=3\n"},
        {"CRLF in Windows-1252", "A=\xAC\r\nB=\xF1\r\n", "A=¬\nB=ñ\n"},
        {"NUL byte kept", std::string("A=1\0B", 5), std::string("A=1\0B", 5)},
    };
    conf.FijarRuta(dir.Path().string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is overwritten for each case, so the reader must not return text
        // remembered from the case before.
        dir.Write("caso.conf", c.bytes);
        EXPECT_EQ(conf.LeerArchivo("caso.conf"), c.expected);
        // The conversion is also called directly on the bytes, which tells a conversion error from
        // a file reading error.
        EXPECT_EQ(ArchivoConf::ATextoUtf8(c.bytes), c.expected);
    }
}

TEST(ArchivoConf, Windows1252TableIsComplete) {
    // Every byte but CR (a line end), in order: the file is not UTF-8, so each byte is one
    // Windows-1252 character.
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        if (b != '\r') bytes.push_back(static_cast<char>(b));
    // Byte 0x80 follows 0x7F here, a continuation byte with no lead byte before it, and that is
    // enough to rule out UTF-8 for the whole string.
    const std::string text = ArchivoConf::ATextoUtf8(bytes);

    // The characters for bytes 0x80 to 0x9F, the only range where Windows-1252 differs from
    // Latin-1. The five entries written as numbers have no character assigned and keep their own
    // value as code point.
    const char32_t high[32] = {
        U'€', 0x81, U'‚', U'ƒ', U'„', U'…', U'†', U'‡', U'ˆ', U'‰', U'Š', U'‹', U'Œ', 0x8D, U'Ž', 0x8F,
        0x90, U'‘', U'’', U'“', U'”', U'•', U'–', U'—', U'˜', U'™', U'š', U'›', U'œ', 0x9D, U'ž', U'Ÿ',
    };
    // Decode the UTF-8 result by hand and compare code point by code point.
    std::size_t i = 0;
    for (int b = 0; b < 256; ++b) {
        if (b == '\r') continue;
        SCOPED_TRACE(b);
        ASSERT_LT(i, text.size());
        const auto c0 = static_cast<unsigned char>(text[i]);
        char32_t cp;
        // The lead byte gives the sequence length. Three bytes are the longest needed, as no
        // expected code point lies above U+FFFF. For byte 0xF1, C3 B1 gives (3 << 6) | 0x31 =
        // 0xF1; for byte 0x80, E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC, the euro sign.
        if (c0 < 0x80) {
            cp = c0;
            i += 1;
        } else if (c0 < 0xE0) {
            cp = ((c0 & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            cp = ((c0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            i += 3;
        }
        // Outside the table the byte value is itself the code point.
        const char32_t expected = (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : static_cast<char32_t>(b);
        EXPECT_EQ(static_cast<std::uint32_t>(cp), static_cast<std::uint32_t>(expected));
    }
    // Nothing may be left over after the last byte's character.
    EXPECT_EQ(i, text.size());
}

TEST_F(ArchivoConfFiles, RelativeNamesResolveAgainstTheApplicationPath) {
    dir.Write("app/forms/facturas.frm", "relative");
    const std::filesystem::path other = dir.Write("elsewhere/otro.frm", "absolute");
    conf.FijarRuta((dir.Path() / "app").string());
    EXPECT_EQ(conf.Ruta(), (dir.Path() / "app").string());
    EXPECT_EQ(conf.LeerArchivo("forms/facturas.frm"), "relative");
    EXPECT_EQ(conf.Resolver("forms/facturas.frm"), dir.Path() / "app" / "forms/facturas.frm");
    // An absolute name ignores the path.
    EXPECT_EQ(conf.LeerArchivo(other.string()), "absolute");
    EXPECT_EQ(conf.Resolver(other.string()), other);
    // A new path applies to the next read.
    conf.FijarRuta((dir.Path() / "elsewhere").string());
    EXPECT_EQ(conf.LeerArchivo("otro.frm"), "absolute");
    // This file does exist, but under "app". The error shows that the reader does not fall back to
    // the earlier path.
    EXPECT_EQ(ErrorOf([&] { (void)conf.LeerArchivo("forms/facturas.frm"); }).Number(), 53);
}

TEST_F(ArchivoConfFiles, EmptyPathMeansTheCurrentDirectory) {
    dir.Write("aqui.conf", "here");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // Puts the working directory back even if the test is left early. As a local it is destroyed
    // before the fixture's `dir`, so the process is no longer inside the folder when that is
    // removed.
    struct Restore {
        std::filesystem::path p;
        ~Restore() { std::filesystem::current_path(p); }
    } restore{before};
    EXPECT_EQ(conf.Ruta(), "");
    // With no path set the name comes back as given, still relative, and the system resolves it
    // when the file is opened.
    EXPECT_EQ(conf.Resolver("aqui.conf"), std::filesystem::path("aqui.conf"));
    EXPECT_EQ(conf.LeerArchivo("aqui.conf"), "here");
}

TEST_F(ArchivoConfFiles, MissingFilesRaise53NamingTheResolvedPath) {
    conf.FijarRuta(dir.Path().string());
    dir.Write("archivo", "x");
    // Three ways for a file not to be there: no such name, no such folder, and a "folder" that is
    // really the file written above. The system reports the last one differently, yet all give 53.
    for (const char* name : {"nada.conf", "falta/nada.conf", "archivo/nada.conf"}) {
        SCOPED_TRACE(name);
        const auto e = ErrorOf([&] { (void)conf.LeerArchivo(name); });
        EXPECT_EQ(e.Number(), 53);
        EXPECT_EQ(e.Description(), "File not found");
        EXPECT_NE(e.Source().find((dir.Path() / name).string()), std::string::npos) << e.Source();
    }
}

TEST_F(ArchivoConfFiles, FoldersRaise75NamingThePath) {
    std::filesystem::create_directories(dir.Path() / "carpeta");
    conf.FijarRuta(dir.Path().string());
    // The name exists, so this is an access error and not 53.
    const auto e = ErrorOf([&] { (void)conf.LeerArchivo("carpeta"); });
    EXPECT_EQ(e.Number(), 75);
    EXPECT_EQ(e.Description(), "Path/File access error");
    EXPECT_NE(e.Source().find((dir.Path() / "carpeta").string()), std::string::npos) << e.Source();
    // An empty name is the application folder itself.
    EXPECT_EQ(ErrorOf([&] { (void)conf.LeerArchivo(""); }).Number(), 75);
}

TEST_F(ArchivoConfFiles, UnreadableFileRaises75) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not stop the superuser";
    const auto file = dir.Write("cerrado.conf", "secret");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    conf.FijarRuta(dir.Path().string());
    const auto e = ErrorOf([&] { (void)conf.LeerArchivo("cerrado.conf"); });
    EXPECT_EQ(e.Number(), 75);
    EXPECT_NE(e.Source().find(file.string()), std::string::npos) << e.Source();
    // A folder on the way that may not be searched: the file may exist, it cannot be reached.
    dir.Write("privada/dentro.conf", "x");
    std::filesystem::permissions(dir.Path() / "privada", std::filesystem::perms::none);
    EXPECT_EQ(ErrorOf([&] { (void)conf.LeerArchivo("privada/dentro.conf"); }).Number(), 75);
}

TEST_F(ArchivoConfFiles, NulInTheNameRaises52) {
    // This file makes the check meaningful: a name cut off at its NUL would be "a" and would be
    // read without any error.
    dir.Write("a", "x");
    conf.FijarRuta(dir.Path().string());
    // The length is given because a string built from the bare literal would end at the NUL.
    const auto e = ErrorOf([&] { (void)conf.LeerArchivo(std::string("a\0b", 3)); });
    EXPECT_EQ(e.Number(), 52);
    EXPECT_EQ(e.Description(), "Bad file name or number");
    // Setting such a path raises nothing; the error comes with the read. Cut at the NUL, the path
    // would be the temporary folder itself, which exists.
    conf.FijarRuta(dir.Path().string() + std::string("\0x", 2));
    EXPECT_EQ(ErrorOf([&] { (void)conf.LeerArchivo("a"); }).Number(), 52);
}

// The way the form loader reads a definition: file -> section -> definition -> values.
TEST_F(ArchivoConfFiles, ReadsAFormDefinitionEndToEnd) {
    // Written on an older system: Windows-1252 bytes and CRLF line ends.
    const std::string file = "; Facturas de venta\r\n"                      // 1
                             "[GENERAL]\r\n"                                // 2
                             "Titulo=Facturas a\xF1o 2024\r\n"              // 3
                             "Reporte=rptFacturas\r\n"                      // 4
                             "\r\n"                                         // 5
                             "[MAESTRO]\r\n"                                // 6
                             "Tabla=facturas\r\n"                           // 7
                             "; campos: nombre, tipo y longitud\r\n"        // 8
                             "DefCmp=Nombre\xACTipo\xACLongitud\r\n"        // 9
                             "Cmp0=Numero\xACNUMERO\xAC" "10\r\n"           // 10
                             "Cmp1=Cliente\xACTEXTO\xAC" "40\r\n"           // 11
                             "[SUBTOTALES]\r\n"                             // 12
                             "ST0=Importe\xACSUMA\r\n";                     // 13
    dir.Write("forms/facturas.frm", file);
    conf.FijarRuta(dir.Path().string());
    const std::string text = conf.LeerArchivo("forms/facturas.frm");

    velmora::companion::TextoConf secciones;
    velmora::companion::cDefinicion general;
    // Section names are found in any letter case: "general" matches [GENERAL].
    general.Definir(secciones.ExtraerSeccion(text, "general", ""));
    EXPECT_EQ(general.ValorClave("TITULO", ""), Variant("Facturas año 2024"));
    EXPECT_EQ(general.ValorClave("reporte", ""), Variant("rptFacturas"));
    EXPECT_EQ(general.Cantidad(), 2);

    velmora::companion::cDefinicion maestro;
    maestro.Definir(secciones.ExtraerSeccion(text, "Maestro", ""));
    // Tabla, DefCmp, Cmp0 and Cmp1; the comment line between them is not an entry.
    EXPECT_EQ(maestro.Cantidad(), 4);
    EXPECT_EQ(maestro.ValorClave("tabla", ""), Variant("facturas"));
    const Variant cmp1 = maestro.ValorClave("CMP1", "");
    ASSERT_TRUE(cmp1.IsString());
    // The separator was the single byte AC in the file and is two bytes in UTF-8, so splitting on
    // the UTF-8 "¬" works only because the text was converted first.
    EXPECT_EQ(velmora::runtime::Split(cmp1.AsString(), "¬"), (std::vector<std::string>{"Cliente", "TEXTO", "40"}));
    // A key that is not there returns the caller's default with its type kept, here a Boolean and
    // not a text.
    EXPECT_EQ(maestro.ValorClave("Cmp2", false), Variant(false));
    // "file:line" of an entry: the header's line plus the entry's line in the body.
    EXPECT_EQ(secciones.LineaSeccion(text, "MAESTRO") + maestro.LineaClave("Cmp1"), 11);

    velmora::companion::cDefinicion detalle;
    // A section that is not in the file yields the default "", and defining from empty text gives
    // a definition with no entries, on which lookups still work.
    detalle.Definir(secciones.ExtraerSeccion(text, "DETALLE", ""));
    EXPECT_EQ(detalle.Cantidad(), 0);
    EXPECT_EQ(detalle.ValorClave("Tabla", std::int32_t{0}), Variant(std::int32_t{0}));
}

} // namespace
