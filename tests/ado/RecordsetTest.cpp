// The in-memory record set: opening, navigation (BOF/EOF table), editing, bookmarks, filters,
// clones and the Find/Filter integration with the criteria module.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordsetTestSupport.h"
#include "velmora/ado/Enums.h"
#include "velmora/ado/Field.h"
#include "velmora/ado/Fields.h"
#include "velmora/ado/Recordset.h"
#include "velmora/ado/Stream.h"
#include "velmora/runtime/Error.h"
#include "velmora/runtime/Variant.h"

namespace velmora::ado {
namespace {

using rstest::ErrorOf;
using rstest::Show;
using runtime::Variant;
using ::testing::HasSubstr;

// Five rows: Codigo 1..5, Nombre, Alta (a date), Activo.
class RecordsetFixture : public ::testing::Test {
protected:
    // Leaves five stored rows with the cursor on the first. Codigo equals the row's position until
    // a test deletes, adds or filters, so many checks read Codigo to learn where the cursor is.
    // Activo is True for the odd codes 1, 3 and 5, and Alta runs from 45293 to 45297.
    void SetUp() override {
        rs = std::make_shared<Recordset>();
        rs->Fields()->Append("Codigo", adInteger);
        rs->Fields()->Append("Nombre", adVarChar, 20);
        rs->Fields()->Append("Alta", adDate);
        rs->Fields()->Append("Activo", adBoolean);
        rs->Open();
        const char* names[] = {"Uno", "Dos", "Tres", "Cuatro", "Cinco"};
        for (std::int32_t i = 1; i <= 5; ++i) {
            rs->AddNew();
            rs->SetValue("Codigo", Variant(i));
            rs->SetValue("Nombre", Variant(names[i - 1]));
            rs->SetValue("Alta", Variant(runtime::Date{45292.0 + i}));
            rs->SetValue("Activo", Variant(i % 2 == 1));
            rs->Update();
        }
        // Update leaves the record just added as the current one, so without this the tests would
        // start on row 5.
        rs->MoveFirst();
    }

    std::int32_t Codigo() const { return rs->Value("Codigo").AsLong(); }
    // Reads another record set, such as a clone, in the same way; the overload without arguments
    // reads the fixture's own.
    std::int32_t Codigo(Recordset& other) const { return other.Value("Codigo").AsLong(); }

    std::shared_ptr<Recordset> rs;
};

// --- Opening, properties, closing ----------------------------------------------------------------

TEST(RecordsetOpen, FabricatedRecordSetStartsEmptyAtBofAndEof) {
    Recordset rs;
    EXPECT_EQ(rs.State(), adStateClosed);
    // The cursor type is a different one before and after Open: a fabricated record set becomes
    // static whatever the default said.
    EXPECT_EQ(rs.CursorType(), adOpenForwardOnly);
    rs.Fields()->Append("A", adInteger);
    rs.Open();
    EXPECT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs.CursorType(), adOpenStatic);
    EXPECT_EQ(rs.CursorLocation(), adUseClient);
    EXPECT_EQ(rs.LockType(), adLockOptimistic);
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_EQ(rs.AbsolutePosition(), adPosUnknown);
    // Field A exists, so the error is about the missing row and not about the name.
    EXPECT_ADO_ERROR(adErr::NoCurrentRecord, rs.Value("A"));
}

TEST(RecordsetOpen, OpenWithoutFieldsOrTwiceFails) {
    Recordset rs;
    const auto e = ErrorOf([&] { rs.Open(); });
    EXPECT_EQ(e.Number(), adErr::InvalidArgument);
    EXPECT_THAT(e.Description(), HasSubstr("Fields.Append"));
    // The failed Open must leave the record set closed and usable, so that fields can still be
    // appended and a second attempt succeeds.
    rs.Fields()->Append("A", adInteger);
    rs.Open();
    EXPECT_ADO_ERROR(adErr::ObjectOpen, rs.Open());
    EXPECT_ADO_ERROR(adErr::ObjectOpen, rs.CursorType(adOpenDynamic));
    EXPECT_ADO_ERROR(adErr::ObjectOpen, rs.LockType(adLockReadOnly));
    // Definitions are frozen while the record set is open. Once it is closed, fields can be
    // appended again.
    EXPECT_ADO_ERROR(adErr::ObjectOpen, rs.Fields()->Append("B", adInteger));
}

TEST(RecordsetOpen, PropertiesRejectValuesOutsideTheirEnumerations) {
    Recordset rs;
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs.CursorType(static_cast<CursorTypeEnum>(7)));
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs.LockType(static_cast<LockTypeEnum>(0)));
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs.CursorLocation(static_cast<CursorLocationEnum>(4)));
}

TEST_F(RecordsetFixture, ClosedRecordSetRaises3704AndKeepsItsFields) {
    // The Field is fetched before closing because the list below also checks that value access
    // through a Field already held reports the closed record set.
    auto field = rs->Fields()->Item("Nombre");
    rs->Close();
    EXPECT_EQ(rs->State(), adStateClosed);
    // Wrapped in functions so that one loop can run them all. Closing a second time is an error
    // too and not a silent no-op.
    const std::vector<std::function<void()>> calls = {
        [&] { rs->RecordCount(); },      [&] { rs->MoveNext(); },         [&] { rs->MoveFirst(); },
        [&] { rs->IsEOF(); },            [&] { rs->AbsolutePosition(); }, [&] { rs->Bookmark(); },
        [&] { rs->AddNew(); },           [&] { rs->Close(); },            [&] { rs->Filter(Variant("Codigo = 1")); },
        [&] { rs->Find("Codigo = 1"); }, [&] { rs->Clone(); },            [&] { field->Value(); },
        [&] { field->Value(Variant("x")); }, [&] { rs->EditMode(); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_ADO_ERROR(adErr::ObjectClosed, calls[i]());
    }
    EXPECT_EQ(rs->Fields()->Count(), 4);
    rs->Fields()->Append("Extra", adDouble);
    rs->Open();
    // Close discards the rows but keeps the definitions, so the reopened record set has five
    // fields and no records.
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->Fields()->Count(), 5);
    EXPECT_EQ(rs->Fields()->Item("Nombre"), field) << "reopening keeps the Field objects";
}

TEST_F(RecordsetFixture, FieldOutlivingItsRecordSetRaisesInsteadOfCrashing) {
    auto field = rs->Fields()->Item("Nombre");
    auto fields = rs->Fields();
    EXPECT_EQ(Show(field->Value()), "String:Uno");
    // Drops the sole owner of the record set while field and fields remain. The name belongs to
    // the Field and can still be read; values need the record set, and the error is ObjectNotSet,
    // not the ObjectClosed that a merely closed one gives.
    rs.reset();
    EXPECT_EQ(field->Name(), "Nombre");
    EXPECT_ADO_ERROR(adErr::ObjectNotSet, field->Value());
    EXPECT_ADO_ERROR(adErr::ObjectNotSet, field->Value(Variant("x")));
    EXPECT_ADO_ERROR(adErr::ObjectNotSet, fields->Append("B", adInteger));
}

// OpenRows does not convert. Where assigning 1.5 to an adInteger field would round it, here it is
// refused, because the values must already have the column's storage kind.
TEST(RecordsetOpen, OpenRowsTakesValuesOfTheStorageKindAndChecksThem) {
    Recordset rs;
    std::vector<FieldSpec> fields = {{"Id", adInteger}, {"Texto", adVarWChar, 10}};
    rs.OpenRows(fields, {{Variant(std::int32_t{7}), Variant("siete")}, {Variant::Null(), Variant("nulo")}});
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields()->Item("texto")->DefinedSize(), 10);
    // OpenRows places the cursor on the first row, so values can be read without a move.
    EXPECT_EQ(Show(rs.Value("Id")), "Long:7");
    rs.MoveNext();
    EXPECT_TRUE(rs.Value(0).IsNull());
    rs.Close();

    auto wide = ErrorOf([&] { rs.OpenRows(fields, {{Variant(std::int32_t{1})}}); });
    EXPECT_EQ(wide.Number(), adErr::InvalidArgument);
    EXPECT_THAT(wide.Description(), HasSubstr("Row 1 has 1 values for 2 fields"));
    auto kind = ErrorOf([&] { rs.OpenRows(fields, {{Variant(1.5), Variant("x")}}); });
    EXPECT_EQ(kind.Number(), adErr::InvalidArgument);
    EXPECT_THAT(kind.Description(), HasSubstr("'Id'"));
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs.OpenRows({{"A", adVariant}}, {}));
    // None of the refused calls may leave the record set open or half filled; the checks before
    // this one rely on being able to call OpenRows again without a Close.
    EXPECT_EQ(rs.State(), adStateClosed);
}

TEST(RecordsetOpen, OpenRowsAcceptsTheRepeatedAndEmptyNamesOfAQuery) {
    Recordset rs;
    // Append would refuse both "ID" after "id" and the empty name. OpenRows has to take them,
    // since a query may return such columns, and the second of two equal names can then be reached
    // by its ordinal.
    rs.OpenRows({{"id", adInteger}, {"ID", adVarChar, 5}, {"", adInteger}},
                {{Variant(std::int32_t{1}), Variant("b"), Variant(std::int32_t{3})}});
    EXPECT_EQ(rs.Fields()->Count(), 3);
    EXPECT_EQ(Show(rs.Value("Id")), "Long:1") << "a name finds the first field so named";
    EXPECT_EQ(Show(rs.Value(1)), "String:b");
    EXPECT_EQ(Show(rs.Value("")), "Long:3");
    Recordset copy;
    auto stream = std::make_shared<Stream>();
    rs.Save(stream);
    // Loading must not apply Append's rules about names, or a record set saved from such a query
    // could not be opened again.
    copy.Open(stream);
    EXPECT_EQ(copy.Fields()->Item(1)->Name(), "ID");
}

// --- Navigation ----------------------------------------------------------------------------------

enum class Start { BofOnly, EofOnly, Both, OnRow3 };
// Move(-1), Move(0) and Move(1) stand beside the named moves so that the table can show that
// Move(1) agrees with MoveNext and Move(-1) with MovePrevious.
enum class Op { MoveFirst, MoveLast, MovePrevious, MoveMinus1, Move0, MoveNext, MovePlus1 };

// One cell of the navigation table: a starting state, a move and its result.
struct NavCase {
    Start start;
    Op op;
    int expected; // AbsolutePosition after the move, or 0 for error 3021
};

void Apply(Recordset& rs, Op op) {
    switch (op) {
    case Op::MoveFirst: rs.MoveFirst(); break;
    case Op::MoveLast: rs.MoveLast(); break;
    case Op::MovePrevious: rs.MovePrevious(); break;
    case Op::MoveMinus1: rs.Move(-1); break;
    case Op::Move0: rs.Move(0); break;
    case Op::MoveNext: rs.MoveNext(); break;
    case Op::MovePlus1: rs.Move(1); break;
    }
}

TEST_F(RecordsetFixture, NavigationFollowsTheBofEofTable) {
    // 0 can stand for the error because positions count from 1.
    constexpr int Err = 0;
    // Four starts times seven operations make 28 cases. A step away from the rows is refused:
    // MovePrevious fails at BOF, while MoveNext from there reaches row 1. With no rows every move
    // fails, and Move(0) needs a current row.
    const NavCase cases[] = {
        {Start::BofOnly, Op::MoveFirst, 1},    {Start::BofOnly, Op::MoveLast, 5},
        {Start::BofOnly, Op::MovePrevious, Err}, {Start::BofOnly, Op::MoveMinus1, Err},
        {Start::BofOnly, Op::Move0, Err},      {Start::BofOnly, Op::MoveNext, 1},
        {Start::BofOnly, Op::MovePlus1, 1},    {Start::EofOnly, Op::MoveFirst, 1},
        {Start::EofOnly, Op::MoveLast, 5},     {Start::EofOnly, Op::MovePrevious, 5},
        {Start::EofOnly, Op::MoveMinus1, 5},   {Start::EofOnly, Op::Move0, Err},
        {Start::EofOnly, Op::MoveNext, Err},   {Start::EofOnly, Op::MovePlus1, Err},
        {Start::Both, Op::MoveFirst, Err},     {Start::Both, Op::MoveLast, Err},
        {Start::Both, Op::MovePrevious, Err},  {Start::Both, Op::MoveMinus1, Err},
        {Start::Both, Op::Move0, Err},         {Start::Both, Op::MoveNext, Err},
        {Start::Both, Op::MovePlus1, Err},     {Start::OnRow3, Op::MoveFirst, 1},
        {Start::OnRow3, Op::MoveLast, 5},      {Start::OnRow3, Op::MovePrevious, 2},
        {Start::OnRow3, Op::MoveMinus1, 2},    {Start::OnRow3, Op::Move0, 3},
        {Start::OnRow3, Op::MoveNext, 4},      {Start::OnRow3, Op::MovePlus1, 4},
    };
    Recordset empty;
    empty.Fields()->Append("X", adInteger);
    empty.Open();
    for (const NavCase& c : cases) {
        SCOPED_TRACE("start " + std::to_string(static_cast<int>(c.start)) + ", op " +
                     std::to_string(static_cast<int>(c.op)));
        Recordset* target = rs.get();
        // The previous case may have left the cursor anywhere, so each start on rs begins with a
        // move to a fixed place. BOF alone is reached by stepping back from the first row and EOF
        // alone by stepping on from the last.
        switch (c.start) {
        case Start::BofOnly: rs->MoveFirst(); rs->MovePrevious(); break;
        case Start::EofOnly: rs->MoveLast(); rs->MoveNext(); break;
        case Start::Both: target = &empty; break;
        case Start::OnRow3: rs->AbsolutePosition(3); break;
        }
        // Taken before the move so that a refused one can be shown to have left both flags alone.
        const bool bof = target->IsBOF(), eof = target->IsEOF();
        if (c.expected == Err) {
            EXPECT_ADO_ERROR(adErr::NoCurrentRecord, Apply(*target, c.op));
            EXPECT_EQ(target->IsBOF(), bof) << "a refused move leaves BOF as it was";
            EXPECT_EQ(target->IsEOF(), eof) << "a refused move leaves EOF as it was";
        } else {
            Apply(*target, c.op);
            EXPECT_EQ(target->AbsolutePosition(), c.expected);
            EXPECT_EQ(Codigo(*target), c.expected);
        }
    }
}

TEST_F(RecordsetFixture, MovesThatRunOffAnEndSetOnlyThatEndsFlag) {
    struct Case {
        int from;
        int rows;
        bool bof, eof;
    };
    // A move that is too long stops at the end instead of failing: 4 with 100 gives EOF. Moves
    // that stay inside just add up, as in 2 + 3 = 5 and 5 - 4 = 1.
    const Case cases[] = {
        {5, 1, false, true},  {4, 100, false, true},  {1, -1, true, false},
        {2, -100, true, false}, {2, 3, false, false}, {5, -4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " move " + std::to_string(c.rows));
        rs->AbsolutePosition(c.from);
        rs->Move(c.rows);
        EXPECT_EQ(rs->IsBOF(), c.bof);
        EXPECT_EQ(rs->IsEOF(), c.eof);
        if (!c.bof && !c.eof) {
            EXPECT_EQ(Codigo(), c.from + c.rows);
        }
    }
    // Running past every row from one end leaves only the other end's flag set.
    rs->MoveFirst();
    rs->MovePrevious();
    // A move from one end may cross all the rows, and then the flag it started with has to be
    // cleared.
    rs->Move(100);
    EXPECT_FALSE(rs->IsBOF());
    EXPECT_TRUE(rs->IsEOF());
    rs->Move(-100);
    EXPECT_TRUE(rs->IsBOF());
    EXPECT_FALSE(rs->IsEOF());
    // From BOF, Move(2) lands on the second row; from EOF, Move(-2) on the fourth.
    rs->MoveFirst();
    rs->MovePrevious();
    // BOF counts as position 0 and EOF as one past the last row: 0 + 2 = 2 here, and 6 - 2 = 4
    // below.
    rs->Move(2);
    EXPECT_EQ(Codigo(), 2);
    rs->MoveLast();
    rs->MoveNext();
    rs->Move(-2);
    EXPECT_EQ(Codigo(), 4);
}

TEST_F(RecordsetFixture, AbsolutePositionReportsEndsAndRejectsPositionsOutsideTheView) {
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_EQ(rs->AbsolutePosition(), adPosEOF);
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_EQ(rs->AbsolutePosition(), adPosBOF);
    rs->AbsolutePosition(4);
    EXPECT_EQ(Codigo(), 4);
    // Valid positions are 1 to 5. Both neighbours of that range are refused, and the cursor stays
    // on row 4.
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs->AbsolutePosition(0));
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs->AbsolutePosition(6));
    EXPECT_EQ(Codigo(), 4);
}

// --- Editing -------------------------------------------------------------------------------------

TEST_F(RecordsetFixture, AddNewAppendsARecordThatStaysCurrentAfterUpdate) {
    // Starting in the middle shows that the new record goes to the end, position 6, and not behind
    // the row that was current.
    rs->AbsolutePosition(2);
    rs->AddNew();
    EXPECT_EQ(rs->EditMode(), adEditAdd);
    EXPECT_FALSE(rs->IsBOF());
    EXPECT_FALSE(rs->IsEOF());
    EXPECT_TRUE(rs->Value("Nombre").IsNull()) << "a new record starts with Null values";
    // Until Update the new record belongs to no view: it has no position and no bookmark, and the
    // count stays at 5.
    EXPECT_EQ(rs->AbsolutePosition(), adPosUnknown);
    EXPECT_ADO_ERROR(adErr::NoCurrentRecord, rs->Bookmark());
    EXPECT_EQ(rs->RecordCount(), 5);
    rs->SetValue("Codigo", Variant(std::int32_t{6}));
    rs->SetValue("Nombre", Variant("Seis"));
    rs->Update();
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(rs->RecordCount(), 6);
    EXPECT_EQ(rs->AbsolutePosition(), 6);
    EXPECT_EQ(Show(rs->Value("Nombre")), "String:Seis");
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
}

TEST_F(RecordsetFixture, AddNewWhileEditingStoresTheEditFirst) {
    // There is no explicit Update in this test. The first AddNew stores the edit of row 3 and the
    // second stores Codigo 6; the cancelled record is the third change, so 5 + 1 = 6 rows remain.
    rs->AbsolutePosition(3);
    rs->SetValue("Nombre", Variant("TRES"));
    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    rs->AddNew();
    rs->SetValue("Codigo", Variant(std::int32_t{6}));
    rs->AddNew(); // stores the first new record too
    rs->CancelUpdate();
    EXPECT_EQ(rs->RecordCount(), 6);
    EXPECT_EQ(Codigo(), 6) << "cancelling the second AddNew returns to the first new record";
    rs->AbsolutePosition(3);
    EXPECT_EQ(Show(rs->Value("Nombre")), "String:TRES");
}

TEST_F(RecordsetFixture, CancelUpdateDropsTheEditAndReturnsFromAddNew) {
    rs->AbsolutePosition(2);
    rs->SetValue("Nombre", Variant("Cambiado"));
    EXPECT_EQ(Show(rs->Value("Nombre")), "String:Cambiado") << "the pending value reads back";
    rs->CancelUpdate();
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(Show(rs->Value("Nombre")), "String:Dos");

    // CancelUpdate on a new record has two jobs: it drops the record and restores the cursor to
    // where AddNew found it. The part after this one shows that the place restored can also be
    // EOF.
    rs->AddNew();
    rs->SetValue("Codigo", Variant(std::int32_t{99}));
    rs->CancelUpdate();
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(Codigo(), 2) << "the row current before AddNew is current again";

    rs->MoveLast();
    rs->MoveNext(); // EOF
    rs->AddNew();
    rs->CancelUpdate();
    EXPECT_TRUE(rs->IsEOF());

    rs->AbsolutePosition(4);
    rs->AddNew();
    rs->Delete(); // cancels the new record, deletes nothing
    EXPECT_EQ(rs->EditMode(), adEditNone);
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(Codigo(), 4);
}

TEST_F(RecordsetFixture, MovingOffAnEditedRowStoresTheEdit) {
    rs->AbsolutePosition(2);
    rs->SetValue("Nombre", Variant("DOS"));
    // Leaving the row acts as an Update. Code that wants to abandon an edit has to call
    // CancelUpdate before it moves.
    rs->MoveNext();
    EXPECT_EQ(rs->EditMode(), adEditNone);
    rs->MovePrevious();
    EXPECT_EQ(Show(rs->Value("Nombre")), "String:DOS");
    EXPECT_EQ(Show(rs->Value("Codigo")), "Long:2") << "fields not assigned keep their values";
}

TEST_F(RecordsetFixture, DeleteMarksTheRowWhichStaysCurrentUntilTheCursorMoves) {
    rs->AbsolutePosition(3);
    // The bookmark is taken while the row still exists, so that the end of the test can show it is
    // refused after the deletion.
    const Variant mark = rs->Bookmark();
    rs->Delete();
    EXPECT_EQ(rs->EditMode(), adEditDelete);
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_FALSE(rs->IsEOF());
    const auto e = ErrorOf([&] { rs->Value("Nombre"); });
    EXPECT_EQ(e.Number(), adErr::NoCurrentRecord);
    EXPECT_THAT(e.Description(), HasSubstr("'Nombre'"));
    // The deleted row is still where the cursor stands but no longer counts as a current record:
    // reading, assigning and deleting again fail until the cursor moves.
    EXPECT_ADO_ERROR(adErr::NoCurrentRecord, rs->Delete());
    EXPECT_ADO_ERROR(adErr::NoCurrentRecord, rs->SetValue("Nombre", Variant("x")));
    // From the deleted row 3 the next live row is 4, which now has position 3; going back from
    // there reaches 2.
    rs->MoveNext();
    EXPECT_EQ(Codigo(), 4);
    EXPECT_EQ(rs->AbsolutePosition(), 3) << "positions shift after a deleted row";
    rs->MovePrevious();
    EXPECT_EQ(Codigo(), 2) << "moves skip the deleted row";
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs->Bookmark(mark));
}

TEST_F(RecordsetFixture, DeletingEveryRowLeavesNoRowToMoveTo) {
    for (int i = 0; i < 5; ++i) {
        // Needed in each round: the row just deleted stays under the cursor, and a second Delete
        // on it would raise an error.
        rs->MoveFirst();
        rs->Delete();
    }
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_FALSE(rs->IsBOF()) << "the deleted row stays current until the next move";
    // This move succeeds because it leaves the deleted row, and with nothing left to land on it
    // sets both flags. Repeating it starts from the empty state, where a move is an error.
    rs->MoveFirst();
    EXPECT_TRUE(rs->IsBOF());
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_ADO_ERROR(adErr::NoCurrentRecord, rs->MoveFirst());
}

TEST_F(RecordsetFixture, ExplicitReadOnlyLockRefusesEveryChange) {
    Recordset ro;
    ro.LockType(adLockReadOnly);
    ro.Fields()->Append("A", adInteger);
    ro.Open();
    EXPECT_ADO_ERROR(adErr::FeatureNotAvailable, ro.AddNew());
    // Even an Update with nothing to store is refused under a read-only lock.
    EXPECT_ADO_ERROR(adErr::FeatureNotAvailable, ro.Update());

    // The lock belongs to each record set and not to the shared rows, so the clone refuses edits
    // while the original still accepts them.
    auto clone = rs->Clone(adLockReadOnly);
    EXPECT_EQ(clone->LockType(), adLockReadOnly);
    EXPECT_ADO_ERROR(adErr::FeatureNotAvailable, clone->Delete());
    EXPECT_ADO_ERROR(adErr::FeatureNotAvailable, clone->SetValue("Nombre", Variant("x")));
    EXPECT_ADO_ERROR(adErr::FeatureNotAvailable, clone->AddNew());
    EXPECT_EQ(Show(clone->Value("Nombre")), "String:Uno");
    rs->SetValue("Nombre", Variant("editable")); // the original keeps its lock
    rs->Update();
}

// --- Bookmarks, filters, clones ------------------------------------------------------------------

TEST_F(RecordsetFixture, BookmarksSurviveFiltersAndRejectUnknownValues) {
    rs->AbsolutePosition(4);
    const Variant four = rs->Bookmark();
    EXPECT_EQ(four.Type(), runtime::VarType::Double);
    rs->AbsolutePosition(1);
    const Variant one = rs->Bookmark();

    rs->Filter(Variant("Codigo >= 3"));
    EXPECT_EQ(Codigo(), 3);
    rs->Bookmark(four);
    EXPECT_EQ(Codigo(), 4);
    // With the filter the view holds 3, 4 and 5, so the row with Codigo 4 is at position 2. Its
    // bookmark still finds it, because bookmarks identify rows and positions depend on the view.
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    // The row exists but the filter hides it. The error quotes the filter text so that the reason
    // can be seen.
    const auto hidden = ErrorOf([&] { rs->Bookmark(one); });
    EXPECT_EQ(hidden.Number(), adErr::InvalidArgument);
    EXPECT_THAT(hidden.Description(), HasSubstr("Codigo >= 3"));
    rs->Filter(Variant(std::int32_t{adFilterNone}));
    rs->Bookmark(four);
    EXPECT_EQ(Codigo(), 4);

    // Lenient conversion would be wrong here: 2.5 must not be rounded to some row, and the text
    // "1" must not be read as a number.
    for (const Variant& bad : {Variant(0.0), Variant(6.0), Variant(2.5), Variant("1"), Variant::Null()}) {
        SCOPED_TRACE(Show(bad));
        EXPECT_ADO_ERROR(adErr::InvalidArgument, rs->Bookmark(bad));
    }
    rs->MoveLast();
    rs->MoveNext();
    EXPECT_ADO_ERROR(adErr::NoCurrentRecord, rs->Bookmark());
}

TEST_F(RecordsetFixture, FilterLimitsTheViewAndClearsWithZeroOrEmptyText) {
    // Row 5 matches the filter as well, so ending up on row 1 proves that setting a filter moves
    // the cursor instead of keeping a row that still fits.
    rs->AbsolutePosition(5);
    rs->Filter(Variant("Activo = True"));
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(Codigo(), 1) << "a new filter moves to its first row";
    EXPECT_EQ(Show(rs->Filter()), "String:Activo = True");
    std::vector<std::int32_t> seen;
    // No MoveFirst is needed, since the new filter has already placed the cursor on its first row.
    for (; !rs->IsEOF(); rs->MoveNext()) seen.push_back(Codigo());
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 3, 5}));

    for (const Variant& none : {Variant(""), Variant(std::int32_t{0}), Variant(std::int16_t{adFilterNone}), Variant()}) {
        SCOPED_TRACE(Show(none));
        // A filter is set again in each round and the cursor is sent to the last row, so both the
        // removal and the move to the first row can be observed.
        rs->Filter(Variant("Codigo > 3"));
        rs->MoveLast();
        rs->Filter(none);
        EXPECT_EQ(rs->RecordCount(), 5);
        EXPECT_EQ(Codigo(), 1) << "clearing moves to the first row";
        EXPECT_EQ(rs->Filter(), Variant(std::int32_t{0})) << "reads back the Long 0";
    }

    rs->Filter(Variant("Nombre = 'Nadie'"));
    EXPECT_TRUE(rs->IsBOF());
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_EQ(rs->RecordCount(), 0);
    // With both flags set the position is unknown, not adPosBOF or adPosEOF, which are for record
    // sets that do have rows.
    EXPECT_EQ(rs->AbsolutePosition(), adPosUnknown);
}

TEST_F(RecordsetFixture, FilterErrorsLeaveTheFilterAsItWas) {
    rs->Filter(Variant("Codigo < 3"));
    // Moves off the first row because setting a filter would land there; staying on Codigo 2
    // proves that the failed calls did not touch the cursor.
    rs->MoveNext();
    const auto e = ErrorOf([&] { rs->Filter(Variant("Desconocido = 1")); });
    EXPECT_EQ(e.Number(), adErr::InvalidArgument);
    EXPECT_THAT(e.Description(), HasSubstr("Desconocido"));
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(Codigo(), 2);
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs->Filter(Variant(std::int32_t{adFilterPendingRecords})));
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs->Filter(Variant::Null()));
    EXPECT_EQ(Show(rs->Filter()), "String:Codigo < 3");
}

TEST_F(RecordsetFixture, FilteredViewKeepsRowsAddedThroughItAndDropsDeletedOnes) {
    rs->Filter(Variant("Codigo <= 2"));
    rs->AddNew();
    // 50 does not satisfy the filter. The record is shown all the same, because rows added through
    // the view stay in it until the filter is set again.
    rs->SetValue("Codigo", Variant(std::int32_t{50}));
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 3) << "the new row shows in the filtered view";
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    rs->MoveFirst();
    rs->Delete();
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->Filter(Variant(""));
    // Five rows plus the added one minus the deleted one make 5.
    EXPECT_EQ(rs->RecordCount(), 5);
}

TEST_F(RecordsetFixture, CloneSharesRowsButNotPositionOrFilter) {
    // Gives the original a filter and a position that differ from a fresh record set's, so that
    // anything copied into the clone by mistake would show.
    rs->Filter(Variant("Codigo > 2"));
    rs->MoveLast();
    auto clone = rs->Clone();
    EXPECT_EQ(clone->State(), adStateOpen);
    EXPECT_EQ(clone->RecordCount(), 5) << "the filter is not copied";
    EXPECT_EQ(Codigo(*clone), 1) << "a clone starts at the first row";
    EXPECT_EQ(Codigo(), 5);

    clone->AbsolutePosition(5);
    clone->SetValue("Nombre", Variant("CINCO"));
    clone->Update();
    // The original has been standing on row 5 all along and reads the new text without moving or
    // refreshing.
    EXPECT_EQ(Show(rs->Value("Nombre")), "String:CINCO") << "edits show in both";

    clone->AddNew();
    clone->SetValue("Codigo", Variant(std::int32_t{6}));
    clone->Update();
    const Variant six = clone->Bookmark();
    rs->Filter(Variant(""));
    EXPECT_EQ(rs->RecordCount(), 6);
    rs->Bookmark(six);
    EXPECT_EQ(Codigo(), 6) << "bookmarks are interchangeable";

    // The clone is standing on the same row, so the deletion leaves it without a current record
    // until it moves.
    rs->Delete();
    EXPECT_EQ(clone->RecordCount(), 5);
    EXPECT_ADO_ERROR(adErr::NoCurrentRecord, clone->Value("Codigo"));

    clone->Close();
    EXPECT_EQ(rs->State(), adStateOpen);
    EXPECT_EQ(rs->RecordCount(), 5);
    // Closing is checked in both directions: the clone was closed first, and now the original is
    // closed while another clone lives on.
    auto second = rs->Clone();
    rs->Close();
    EXPECT_EQ(second->RecordCount(), 5) << "closing the original leaves the clone open";
}

// --- Find ----------------------------------------------------------------------------------------

TEST_F(RecordsetFixture, FindSearchesFromTheCurrentRowWithSkipAndDirection) {
    // The search begins skip rows away from the row at from, in the given direction, and the row
    // it begins on is tested as well.
    struct Case {
        int from;
        const char* criteria;
        int skip;
        SearchDirectionEnum direction;
        int found; // Codigo found, 0 for EOF (forward) / BOF (backward)
    };
    // From 1 with skip 0 row 1 itself matches; with skip 1 the search starts at 2 and finds 3.
    // Backward from 5 with skip 1 it starts at 4 and also finds 3. 'c*' finds Cuatro before Cinco,
    // so text is compared without regard to case. A skip of 10 runs past the end and gives EOF,
    // not an error.
    const Case cases[] = {
        {1, "Activo = True", 0, adSearchForward, 1},    {1, "Activo = True", 1, adSearchForward, 3},
        {3, "Activo = True", 1, adSearchForward, 5},    {5, "Activo = True", 1, adSearchForward, 0},
        {5, "Activo = True", 1, adSearchBackward, 3},   {2, "Activo = True", 0, adSearchBackward, 1},
        {1, "Activo = True", 1, adSearchBackward, 0},   {1, "Nombre LIKE 'c*'", 0, adSearchForward, 4},
        {1, "nombre = 'CINCO'", 0, adSearchForward, 5}, {3, "Codigo < 3", 0, adSearchForward, 0},
        {2, "Codigo > 0", 10, adSearchForward, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.criteria) + " from " + std::to_string(c.from) + " skip " + std::to_string(c.skip));
        rs->AbsolutePosition(c.from);
        rs->Find(c.criteria, c.skip, c.direction);
        if (c.found != 0) {
            ASSERT_FALSE(rs->IsBOF() || rs->IsEOF());
            EXPECT_EQ(Codigo(), c.found);
        } else if (c.direction == adSearchForward) {
            EXPECT_TRUE(rs->IsEOF());
            EXPECT_FALSE(rs->IsBOF());
        } else {
            EXPECT_TRUE(rs->IsBOF());
            EXPECT_FALSE(rs->IsEOF());
        }
    }
}

TEST_F(RecordsetFixture, FindStartsFromABookmarkOrTheEnds) {
    rs->AbsolutePosition(2);
    const Variant two = rs->Bookmark();
    rs->MoveLast();
    rs->MoveNext(); // EOF: no current row, so a start is needed
    EXPECT_ADO_ERROR(adErr::NoCurrentRecord, rs->Find("Codigo > 0"));
    // The start given replaces the cursor: from row 2 with one row skipped, the first row tested
    // is 3. The call works although the record set is at EOF.
    rs->Find("Codigo > 0", 1, adSearchForward, two);
    EXPECT_EQ(Codigo(), 3);
    rs->Find("Codigo > 0", 0, adSearchForward, Variant(std::int32_t{adBookmarkFirst}));
    EXPECT_EQ(Codigo(), 1);
    // Begins at row 5, which is active, and goes back to row 4, the nearest one that is not.
    rs->Find("Activo = False", 0, adSearchBackward, Variant(std::int32_t{adBookmarkLast}));
    EXPECT_EQ(Codigo(), 4);
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs->Find("Codigo > 0", 0, adSearchForward, Variant(std::int32_t{7})));
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs->Find("Codigo > 0", -1));
    EXPECT_ADO_ERROR(adErr::InvalidArgument, rs->Find("Codigo > 0", 0, static_cast<SearchDirectionEnum>(0)));
}

TEST_F(RecordsetFixture, FindSearchesOnlyTheFilteredRowsAndPropagatesCriteriaErrors) {
    rs->Filter(Variant("Codigo >= 3"));
    rs->Find("Activo = False");
    EXPECT_EQ(Codigo(), 4);
    // The search runs over 3, 4 and 5. Row 2 would match but is outside the view, so the result is
    // EOF.
    rs->Find("Codigo = 2", 0, adSearchForward, Variant(std::int32_t{adBookmarkFirst}));
    EXPECT_TRUE(rs->IsEOF()) << "row 2 is filtered out";
    // Puts the cursor back on a row, since a Find at EOF without a start would fail for that
    // reason and not because of the unclosed quote.
    rs->MoveFirst();
    const auto e = ErrorOf([&] { rs->Find("Nombre = 'sin cerrar"); });
    EXPECT_EQ(e.Number(), adErr::InvalidArgument);
    EXPECT_THAT(e.Description(), HasSubstr("sin cerrar"));
    EXPECT_EQ(Codigo(), 3) << "a criteria error does not move the cursor";
}

TEST_F(RecordsetFixture, FindSkipsDeletedRows) {
    rs->AbsolutePosition(3);
    rs->Delete();
    rs->AbsolutePosition(2);
    // The live rows from here are 2, 4 and 5, so skipping two leads to 5. Counting the deleted row
    // would have stopped at 4.
    rs->Find("Codigo > 0", 2);
    EXPECT_EQ(Codigo(), 5) << "SkipRows counts rows: the deleted row 3 is not one";
    rs->MoveFirst();
    rs->Find("Codigo = 3");
    EXPECT_TRUE(rs->IsEOF());
}

} // namespace
} // namespace velmora::ado
