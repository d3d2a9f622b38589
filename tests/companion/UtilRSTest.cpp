/*
 * Exercises copying a record set into an independent one, and the lookup of a column by name. Each
 * test builds its own five-row source, places or filters it, copies it, and then checks both
 * sides: the copy for its rows, lock type and starting row, the source for keeping its filter and
 * place. The helper that collects codes walks a record set to its end, so a position has to be
 * checked before that helper runs.
 */
#include "velmora/companion/UtilRS.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CompanionTestSupport.h"
#include "velmora/ado/Enums.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/runtime/Variant.h"

namespace {

using namespace velmora;
using companion::UtilRS;
using companion::test::ErrorOf;
using runtime::Variant;

// Five rows: Codigo 1..5, Nombre "n1".."n5"; left on its first row.
std::shared_ptr<ado::Recordset> Sample() {
    // The columns are appended before Open, which fixes the layout, and each AddNew is closed by
    // its own Update so that no row is left pending.
    auto rs = std::make_shared<ado::Recordset>();
    rs->Fields()->Append("Codigo", ado::adInteger);
    rs->Fields()->Append("Nombre", ado::adVarChar, 20);
    rs->Open();
    for (std::int32_t i = 1; i <= 5; ++i) {
        rs->AddNew();
        rs->SetValue("Codigo", Variant(i));
        rs->SetValue("Nombre", Variant("n" + std::to_string(i)));
        rs->Update();
    }
    // Without this move the row added last would stay current, and the relative moves in the tests
    // would start from the wrong row.
    rs->MoveFirst();
    return rs;
}

// Codigo of every visible row, from the first; leaves the record set at EOF.
std::vector<std::int32_t> Codes(ado::Recordset& rs) {
    std::vector<std::int32_t> codes;
    // An empty record set has no first row to move to, so the walk is skipped.
    if (rs.RecordCount() == 0) return codes;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) codes.push_back(rs.Value("Codigo").AsLong());
    return codes;
}

// Needs a current row, so a caller that may stand at BOF or EOF has to test for that first.
std::int32_t Current(const ado::Recordset& rs) { return rs.Value("Codigo").AsLong(); }

TEST(UtilRS, CopyHasTheSameColumnsAndRows) {
    auto rs = Sample();
    const auto copy = UtilRS().CopiarRS(rs);
    // These are assertions that stop the test, since the column and row checks below mean nothing
    // if the copy is the source itself or is not open.
    ASSERT_NE(copy, rs);
    ASSERT_EQ(copy->State(), ado::adStateOpen);
    ASSERT_EQ(copy->Fields()->Count(), 2);
    EXPECT_EQ(copy->Fields()->Item(0)->Name(), "Codigo");
    EXPECT_EQ(copy->Fields()->Item(0)->Type(), ado::adInteger);
    EXPECT_EQ(copy->Fields()->Item(1)->Name(), "Nombre");
    EXPECT_EQ(copy->Fields()->Item(1)->DefinedSize(), 20);
    EXPECT_EQ(Codes(*copy), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    copy->MoveLast();
    EXPECT_EQ(copy->Value("Nombre"), Variant("n5"));
    // A new copy carries no filter, even though its rows came from whatever the source was
    // showing.
    EXPECT_TRUE(copy->Filter() == Variant(std::int32_t{ado::adFilterNone}));
}

TEST(UtilRS, FilterPositionAndEditsOfTheCopyLeaveTheSourceAlone) {
    auto rs = Sample();
    // Move counts from the current row, so from the first row a move of 2 lands on the third.
    rs->Move(2);  // Codigo 3
    const auto copy = UtilRS().CopiarRS(rs);
    // The filter leaves rows 4 and 5 visible. MoveLast picks 5, which is renamed and then deleted,
    // so the source's row 5 must still be present as "n5" afterwards.
    copy->Filter(Variant("Codigo > 3"));
    EXPECT_EQ(copy->RecordCount(), 2);
    copy->MoveLast();
    copy->SetValue("Nombre", Variant("cambiado"));
    copy->Update();
    copy->Delete();

    EXPECT_EQ(rs->Filter(), Variant(std::int32_t{ado::adFilterNone}));
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(Current(*rs), 3);
    rs->MoveLast();
    EXPECT_EQ(rs->Value("Nombre"), Variant("n5"));

    // And the other way: the source's edits do not reach the copy.
    rs->MoveFirst();
    rs->SetValue("Nombre", Variant("fuente"));
    rs->Update();
    // An empty string removes the filter, so the copy shows rows 1 to 4 again; row 5 was deleted
    // above, hence the count of 4.
    copy->Filter(Variant(""));
    copy->MoveFirst();
    EXPECT_EQ(copy->Value("Nombre"), Variant("n1"));
    EXPECT_EQ(copy->RecordCount(), 4);
}

TEST(UtilRS, SourceKeepsItsPlace) {
    // Each case puts the source in some state, copies it, and names the place expected afterwards.
    // In the last two cases the source has an unsaved change, which copying stores first: on row 3
    // the code becomes 30, and that row stays current.
    const struct {
        const char* what;
        void (*place)(ado::Recordset&);
        const char* expected;  // "BOF", "EOF" or the Codigo of the current row
    } cases[] = {
        {"first row", [](ado::Recordset& rs) { rs.MoveFirst(); }, "1"},
        {"middle row", [](ado::Recordset& rs) { rs.Move(3); }, "4"},
        {"last row", [](ado::Recordset& rs) { rs.MoveLast(); }, "5"},
        {"EOF", [](ado::Recordset& rs) { rs.MoveLast(); rs.MoveNext(); }, "EOF"},
        {"BOF", [](ado::Recordset& rs) { rs.MoveFirst(); rs.MovePrevious(); }, "BOF"},
        {"filtered, on a row", [](ado::Recordset& rs) { rs.Filter(Variant("Codigo >= 2")); rs.MoveLast(); }, "5"},
        {"pending edit stored", [](ado::Recordset& rs) { rs.Move(2); rs.SetValue("Codigo", Variant(30)); }, "30"},
        {"pending new record stored", [](ado::Recordset& rs) { rs.AddNew(); rs.SetValue("Codigo", Variant(6)); }, "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto rs = Sample();
        c.place(*rs);
        const auto copy = UtilRS().CopiarRS(rs);
        // Copying ends a pending edit by storing it, so the source is never left in the middle of
        // an edit.
        EXPECT_EQ(rs->EditMode(), ado::adEditNone);
        // BOF and EOF are tested first because there is no current row to read a code from at
        // either end.
        std::string where = rs->IsBOF() ? "BOF" : rs->IsEOF() ? "EOF" : std::to_string(Current(*rs));
        EXPECT_EQ(where, c.expected);
        // The copy holds what the source shows, edits included, and starts on its first row.
        EXPECT_EQ(copy->AbsolutePosition(), 1);
        // Codes leaves a record set at EOF, so the places of both sides are checked above before
        // either one is walked.
        const std::vector<std::int32_t> copied = Codes(*copy);
        EXPECT_EQ(copied, Codes(*rs));
    }
}

TEST(UtilRS, CopyOfAFilteredSourceHoldsTheRowsItShows) {
    auto rs = Sample();
    // Rows 1, 3 and 5 pass this filter, so one MoveNext from row 1 goes straight to row 3.
    rs->Filter(Variant("Codigo <> 2 AND Codigo <> 4"));
    rs->MoveNext();  // Codigo 3
    const auto copy = UtilRS().CopiarRS(rs);
    EXPECT_EQ(Codes(*copy), (std::vector<std::int32_t>{1, 3, 5}));
    EXPECT_EQ(rs->Filter(), Variant("Codigo <> 2 AND Codigo <> 4"));
    EXPECT_EQ(Current(*rs), 3);
}

TEST(UtilRS, MismaPosicionPutsTheCopyOnTheSourceRow) {
    auto rs = Sample();
    rs->Filter(Variant("Codigo > 1"));
    rs->MoveFirst();
    rs->MoveNext();
    rs->MoveNext();  // Codigo 4, third visible row
    const UtilRS util;
    // With true the copy stands on the row current in the source. With false it stands on its own
    // first row, which is 2 because the filter hides 1.
    EXPECT_EQ(Current(*util.CopiarRS(rs, true)), 4);
    EXPECT_EQ(Current(*util.CopiarRS(rs, false)), 2);
    // A row deleted before the current one is not copied, and does not shift the copy's row.
    rs->Filter(Variant(""));
    rs->MoveFirst();
    rs->MoveNext();
    rs->Delete();  // Codigo 2
    rs->MoveLast();
    rs->MovePrevious();  // Codigo 4
    // The copy holds 1, 3, 4 and 5, so row 4 is its third row. Counting the deleted row as well
    // would give the fourth, which is 5.
    EXPECT_EQ(Current(*util.CopiarRS(rs, true)), 4);
    EXPECT_EQ(Current(*rs), 4);
    // Without a current row the copy starts on its first row.
    rs->MoveLast();
    rs->MoveNext();
    const auto copy = util.CopiarRS(rs, true);
    EXPECT_FALSE(copy->IsBOF());
    EXPECT_EQ(Current(*copy), 1);
    EXPECT_TRUE(rs->IsEOF());
}

TEST(UtilRS, DeletedCurrentRowIsNotCopied) {
    auto rs = Sample();
    rs->Move(1);
    rs->Delete();  // Codigo 2, still current
    const auto copy = UtilRS().CopiarRS(rs);
    EXPECT_EQ(Codes(*copy), (std::vector<std::int32_t>{1, 3, 4, 5}));
    EXPECT_EQ(Current(*rs), 1);  // no way back to a deleted row: the first row
}

TEST(UtilRS, LockTypeOfTheCopy) {
    auto rs = Sample();
    const UtilRS util;
    const auto readOnly = util.CopiarRS(rs, false, ado::adLockReadOnly);
    EXPECT_EQ(readOnly->LockType(), ado::adLockReadOnly);
    EXPECT_EQ(ErrorOf([&] { readOnly->SetValue("Nombre", Variant("x")); }).Number(), ado::adErr::FeatureNotAvailable);
    // With no lock type given the copy can be edited, even when it is later used apart from its
    // source.
    const auto editable = util.CopiarRS(rs);
    editable->SetValue("Nombre", Variant("x"));
    editable->Update();
    EXPECT_EQ(editable->Value("Nombre"), Variant("x"));
    EXPECT_EQ(util.CopiarRS(rs, false, ado::adLockBatchOptimistic)->LockType(), ado::adLockBatchOptimistic);

    // Moving off the first row lets the check below show that a refused lock type leaves the
    // source where it was, on row 4.
    rs->Move(3);
    EXPECT_EQ(ErrorOf([&] { (void)util.CopiarRS(rs, false, 99); }).Number(), ado::adErr::InvalidArgument);
    EXPECT_EQ(Current(*rs), 4);
}

TEST(UtilRS, CopiarRSErrors) {
    const UtilRS util;
    // A null source raises error 91, while a source that has columns but was never opened raises
    // the closed-object error instead.
    const auto e = ErrorOf([&] { (void)util.CopiarRS(nullptr); });
    EXPECT_EQ(e.Number(), 91);
    EXPECT_EQ(e.Description(), "Object variable or With block variable not set");
    auto closed = std::make_shared<ado::Recordset>();
    closed->Fields()->Append("Codigo", ado::adInteger);
    EXPECT_EQ(ErrorOf([&] { (void)util.CopiarRS(closed); }).Number(), ado::adErr::ObjectClosed);
}

TEST(UtilRS, CopyOfAnEmptyRecordSetIsEmpty) {
    auto rs = std::make_shared<ado::Recordset>();
    rs->Fields()->Append("Codigo", ado::adInteger);
    rs->Open();
    // Asking for the same position is harmless with no rows: both sides end with BOF and EOF set,
    // and the copy still gets the column.
    const auto copy = UtilRS().CopiarRS(rs, true);
    EXPECT_EQ(copy->RecordCount(), 0);
    EXPECT_TRUE(copy->IsBOF() && copy->IsEOF());
    EXPECT_TRUE(rs->IsBOF() && rs->IsEOF());
    EXPECT_EQ(copy->Fields()->Item(0)->Name(), "Codigo");
}

// The whole name has to match. A trailing blank or a mere beginning such as "Cod" does not count.
TEST(UtilRS, ExisteCampoIgnoresLetterCase) {
    auto rs = Sample();
    const struct {
        const char* name;
        bool expected;
    } cases[] = {{"Codigo", true}, {"CODIGO", true}, {"nombre", true}, {"Nombre ", false},
                 {"Precio", false}, {"", false}, {"Cod", false}};
    const UtilRS util;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(util.ExisteCampo(rs, c.name), c.expected);
    }
    // A null record set answers false here, whereas CopiarRS raises for it.
    EXPECT_FALSE(util.ExisteCampo(nullptr, "Codigo"));
    rs->Close();  // the definitions stay
    EXPECT_TRUE(util.ExisteCampo(rs, "codigo"));
    auto accented = std::make_shared<ado::Recordset>();
    accented->Fields()->Append("Año", ado::adInteger);
    // Letter case is ignored beyond ASCII too, so "Ñ" matches "ñ".
    EXPECT_TRUE(util.ExisteCampo(accented, "AÑO"));
}

} // namespace
