/*
 * Checks the clean-up of a number typed with either comma or point as separator: the last
 * separator becomes the decimal point and earlier ones are dropped. Nothing tests whether the text
 * is a number, so "abc" passes through unchanged.
 */
#include "velmora/context/NormalizarNumero.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ErrorCapture.h"

namespace velmora::context {
namespace {

TEST(NormalizarNumero, KeepsOnlyTheLastSeparatorAsThePoint) {
    struct Caso {
        std::string entrada, salida;
    };
    // For "1.234,56" the point is dropped and the comma becomes the point, giving 1234.56. In
    // "1.234" the only separator is also the last, so it stays a decimal point.
    const std::vector<Caso> casos = {
        {"1.234,56", "1234.56"}, {"1,5", "1.5"},       {"1.234", "1.234"},     {"42", "42"},
        {"", "0"},               {"   ", "0"},         {" 1,5 ", "1.5"},        {"1,234,567.8", "1234567.8"},
        {"1..2", "1.2"},         {",5", ".5"},         {"5,", "5."},            {"-1.000,25", "-1000.25"},
        {"abc", "abc"},          {"a,b.c", "ab.c"},    {"\t1,5", "\t1.5"} /* only spaces are trimmed */,
        {"1 234,5", "1 234.5"},  {"NULL", "NULL"},     {"1e3", "1e3"},
    };
    for (const auto& c : casos) EXPECT_EQ(NormalizarNumero(c.entrada), c.salida) << "'" << c.entrada << "'";
}

TEST(NormalizarNumero, BufferFormViewsTheTextWhenNothingChanges) {
    std::string buffer = "previo";
    const std::string texto = " 12.5 ";
    std::string_view r = NormalizarNumero(texto, buffer);
    EXPECT_EQ(r, "12.5");
    // The view starts one character in, past the leading space. It is valid only while the text it
    // points into lives.
    EXPECT_EQ(r.data(), texto.data() + 1);  // inside the text itself
    EXPECT_EQ(NormalizarNumero("  ", buffer), "0");
    r = NormalizarNumero("1.234,5", buffer);
    EXPECT_EQ(r, "1234.5");
    // Once separators change, the result is written to the buffer, replacing what it held.
    EXPECT_EQ(r.data(), buffer.data());
    EXPECT_EQ(buffer, "1234.5");
}

TEST(NormalizarNumero, At256PiecesFineBeyondOverflow) {
    // 255 separators: 256 pieces.
    std::string texto = "1";
    for (int i = 0; i < 255; ++i) texto += ",0";
    // The first 254 zeros join the 1, and the last follows the point.
    const std::string esperado = std::string(1, '1') + std::string(254, '0') + ".0";
    EXPECT_EQ(NormalizarNumero(texto), esperado);

    // One more separator makes 257 pieces.
    const auto e = velmora::test::ErrorOf([&] { NormalizarNumero(texto + ".0"); });
    EXPECT_EQ(e.Number(), 6);
    EXPECT_EQ(e.Description(), "Overflow");
}

} // namespace
} // namespace velmora::context
