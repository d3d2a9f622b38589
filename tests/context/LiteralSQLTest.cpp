/*
 * Checks how a value is turned into a literal for an SQL text. With a delimiter the result is
 * always wrapped in apostrophes; without one, plain numbers and the words true, false and null
 * stay bare and anything else is quoted. Backslash escaping depends on a flag in the application
 * state, which the tests switch on and off. A simple byte-by-byte version of the rule serves as
 * the yardstick for long and random values.
 */
#include "velmora/context/LiteralSQL.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "velmora/context/mApp.h"

namespace velmora::context {
namespace {

using namespace std::string_literals;

// The escaping flag sits in application state that outlives a single test, so it is reset before
// each test and again after it. Otherwise a test that turns it off would change the results of the
// next one.
class LiteralSQLTest : public ::testing::Test {
protected:
    void SetUp() override { mApp::Current().Reset(); }
    void TearDown() override { mApp::Current().Reset(); }
};

struct Caso {
    // Value and delimiter, then the literal expected with backslash escaping on and with it off.
    std::string valor, delimitador, conBarras, sinBarras;
};

TEST_F(LiteralSQLTest, DelimitedValues) {
    // Apostrophes are doubled in both modes. A backslash is doubled, and a zero byte written as a
    // backslash and 0, only while escaping is on. Rows with a zero byte use the s suffix because a
    // plain C string would end there.
    const std::vector<Caso> casos = {
        {"C01", "'", "'C01'", "'C01'"},
        {"", "'", "''", "''"},
        {"O'Brien", "'", "'O''Brien'", "'O''Brien'"},
        {"''", "'", "''''''", "''''''"},
        {"\\", "'", "'\\\\'", "'\\'"},
        {"abc\\", "'", "'abc\\\\'", "'abc\\'"},
        {"\\'; DROP TABLE clientes; --", "'", "'\\\\''; DROP TABLE clientes; --'", "'\\''; DROP TABLE clientes; --'"},
        {"a\0b"s, "'", "'a\\0b'", "'a\0b'"s},
        {"\\0 \\n \\%", "'", "'\\\\0 \\\\n \\\\%'", "'\\0 \\n \\%'"},
        {"l1\r\nl2 /* x */ -- y", "'", "'l1\r\nl2 /* x */ -- y'", "'l1\r\nl2 /* x */ -- y'"},
        {"año ¬ 東京 🙂", "'", "'año ¬ 東京 🙂'", "'año ¬ 東京 🙂'"},
        {"12", "'", "'12'", "'12'"},
        // Any other delimiter still makes a text literal in apostrophes.
        {"say \"hi\"", "\"", "'say \"hi\"'", "'say \"hi\"'"},
        {"x#y", "#", "'x#y'", "'x#y'"},
    };
    for (const auto& c : casos) {
        mApp::Current().EscaparBarrasSQL = true;
        EXPECT_EQ(LiteralSQL(c.valor, c.delimitador), c.conBarras) << c.valor;
        mApp::Current().EscaparBarrasSQL = false;
        EXPECT_EQ(LiteralSQL(c.valor, c.delimitador), c.sinBarras) << c.valor;
    }
}

TEST_F(LiteralSQLTest, UndelimitedValuesBareOnlyWhenPlainNumbersOrKeywords) {
    // A sign, point or exponent is accepted only where it makes one complete number: "2.5e-3"
    // stays bare, while "1-2", "1.2.3" and "1e" are quoted. The last row expects a doubled
    // backslash because SetUp leaves escaping on.
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"12", "12"},       {"-3.5", "-3.5"},     {"+7", "+7"},         {".5", ".5"},
        {"5.", "5."},       {"1E5", "1E5"},       {"2.5e-3", "2.5e-3"}, {"True", "True"},
        {"FALSE", "FALSE"}, {"null", "null"},     {"NULL", "NULL"},
        {"", "''"},         {"a b", "'a b'"},     {"x'y", "'x''y'"},    {"1;DROP TABLE t", "'1;DROP TABLE t'"},
        {"5--", "'5--'"},   {"--5", "'--5'"},     {"1-2", "'1-2'"},     {"1.2.3", "'1.2.3'"},
        {"Codigo", "'Codigo'"}, {"NOW", "'NOW'"}, {"0x41", "'0x41'"},   {"1e", "'1e'"},
        {"-", "'-'"},       {".", "'.'"},         {"E5", "'E5'"},       {"sí", "'sí'"},
        {" 1", "' 1'"},     {"\\", "'\\\\'"},
    };
    for (const auto& [valor, esperado] : casos) EXPECT_EQ(LiteralSQL(valor, ""), esperado) << valor;
}

// The rule written the plain way, byte by byte, to check the fast scan against at every position
// and length.
std::string Referencia(const std::string& v, bool barras) {
    std::string out = "'";
    for (char c : v) {
        // The apostrophe is handled whatever the flag says; the two branches after it apply only
        // with escaping on.
        if (c == '\'')
            out += "''";
        else if (barras && c == '\\')
            out += "\\\\";
        else if (barras && c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out + "'";
}

TEST_F(LiteralSQLTest, EverySpecialByteAtEveryPositionOfLongerValues) {
    // The zero byte is appended as a char, giving three characters that match the index range 0 to
    // 2 drawn below.
    const std::string especiales = "'\\"s + '\0';
    // The fixed seed makes each run draw the same sequence, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255), cual(0, 2);
    for (std::size_t largo = 0; largo <= 40; ++largo) {
        for (std::size_t pos = 0; pos < largo; ++pos) {
            std::string v;
            for (std::size_t i = 0; i < largo; ++i) {
                char c = static_cast<char>(byte(rng));
                // Special bytes drawn by chance become "x", which leaves the one placed at pos as
                // the only special byte in the value.
                if (c == '\'' || c == '\\' || c == '\0') c = 'x';
                v += c;
            }
            v[pos] = especiales[static_cast<std::size_t>(cual(rng))];
            for (bool barras : {true, false}) {
                mApp::Current().EscaparBarrasSQL = barras;
                ASSERT_EQ(LiteralSQL(v, "'"), Referencia(v, barras)) << "length " << largo << " position " << pos;
            }
        }
    }
    // Runs of specials and long text.
    std::string largo;
    // Every seventh piece is two apostrophes and two backslashes in a row. The others are eleven
    // letters followed by a zero byte or "z", so specials occur both in runs and singly.
    for (int i = 0; i < 5000; ++i) largo += (i % 7 == 0) ? "''\\\\"s : "abcdefghijk"s + char(i % 3 == 0 ? 0 : 'z');
    mApp::Current().EscaparBarrasSQL = true;
    EXPECT_EQ(LiteralSQL(largo, "'"), Referencia(largo, true));
}

TEST_F(LiteralSQLTest, AppendAddsTheSameLiteral) {
    std::string sql = "x = ";
    AppendLiteralSQL(sql, "O'B\\", "'");
    AppendLiteralSQL(sql, "5", "");
    // Text already in the string is kept and nothing is put between the two literals, so the bare
    // 5 directly follows the closing apostrophe.
    EXPECT_EQ(sql, "x = 'O''B\\\\'5");
}

TEST_F(LiteralSQLTest, ResetTurnsBackslashEscapingOn) {
    mApp::Current().EscaparBarrasSQL = false;
    mApp::Current().Reset();
    EXPECT_TRUE(mApp::Current().EscaparBarrasSQL);
    EXPECT_EQ(LiteralSQL("\\", "'"), "'\\\\'");
}

} // namespace
} // namespace velmora::context
