// The Qt window of the lookup chooser, opened through Escoger on an in-memory list and driven with
// key and mouse events on the offscreen platform.
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <string>

#include "QtTestSupport.h"
#include "velmora/runtime/Conversions.h"
#include "velmora/runtime/Variant.h"
#include "velmora/ui/qt/QtChooserDialog.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::ui::qt::test {
namespace {

using runtime::Variant;

// The outcome of one Escoger call. The marks "(kept)" and -1 are what the output arguments hold
// beforehand, so a test can tell an argument that was left alone from one that was written.
struct Choice {
    bool chosen = false;
    std::string value;
    std::string descripcion = "(kept)";
    std::string registro = "(kept)";
    std::int32_t numReg = -1;
};

// What the window showed at one moment.
struct Seen {
    QString title;
    QString status;
    // Qt also gives -1 as row and column when there is no current cell, so these defaults read the
    // same as an empty selection.
    int row = -1;
    int column = -1;
    int rows = -1;
};

class QtChooserDialogTest : public QtTest {
protected:
    // Blocks until the window closes, so the keys and clicks must be queued with Later first. The
    // default data has rows parted by semicolons and columns by commas: ALFA is row 0 and TACO row
    // 5.
    Choice Choose(std::string widths = "800;4000", std::string def = "Codigo TEXTO; Nombre TEXTO",
                  std::string data = "10,ALFA;20,BACO;30,PLACA;40,ACME;50,MACRO;60,TACO", std::int32_t colDep = 0) {
        Choice c;
        Variant value(std::string("(kept)"));
        std::string sql;
        c.chosen = q.Escoger(widths, "", colDep, value, sql, c.descripcion, c.registro, c.numReg, "UBOUND", def, data);
        // The value comes back as a Variant; CStr turns it into text so that tests can compare it
        // without knowing its type.
        c.value = runtime::CStr(value);
        return c;
    }
    // Must run while the window is open. Row and column are those of the model the view shows, so
    // after a narrowing they count within the rows that are left.
    static Seen Look(QtChooserDialog* w) {
        Seen s;
        s.title = w->windowTitle();
        s.status = w->Status()->text();
        s.row = w->Grid()->currentIndex().row();
        s.column = w->Grid()->currentIndex().column();
        s.rows = w->Grid()->model()->rowCount();
        return s;
    }
    // A member of the fixture, so it is constructed before SetUp creates the QApplication and
    // destroyed after TearDown has removed it.
    util::QuilRutinas q;
};

TEST_F(QtChooserDialogTest, TheWindowAndItsColumnsComeFromTheModelsGeometry) {
    QSize size;
    QRect grid;
    int widths[3] = {-1, -1, -1};
    bool hidden[3] = {false, false, false};
    QVariant alignment;
    QString header, cell, fontFamily;
    double fontSize = 0;
    // Everything is measured inside the timer action, while the window exists, and compared after
    // Choose has returned.
    Later([&] {
        auto* w = Modal<QtChooserDialog>();
        if (!w) return;
        size = w->size();
        grid = w->Grid()->geometry();
        for (int c = 0; c < 3; ++c) {
            widths[c] = w->Grid()->columnWidth(c);
            hidden[c] = w->Grid()->isColumnHidden(c);
        }
        const auto* m = w->Grid()->model();
        // Column index 2 is the third column, Saldo; the cell read further down is its second row,
        // which holds 1234.5.
        alignment = m->data(m->index(0, 2), Qt::TextAlignmentRole);
        header = m->headerData(2, Qt::Horizontal).toString();
        cell = m->data(m->index(1, 2)).toString();
        fontFamily = w->Status()->font().family();
        fontSize = w->Status()->font().pointSizeF();
        QTest::keyClick(w->Grid(), Qt::Key_Escape);
    });
    // Widths 800;0;1200 on three columns: the second hidden, the third right-aligned; the adDouble
    // column shows the Standard format. Three rows: grid 950 twips high, 2100 wide.
    const Choice c = Choose("800;0;1200", "Codigo TEXTO; Nombre TEXTO; Saldo NUMERO", "1,Uno,10;2,Dos,1234.5;3,Tres,-2");
    EXPECT_FALSE(c.chosen);
    // Fifteen twips make a pixel, and adding 7 before the integer division rounds to the nearest
    // one: 2757 / 15 gives 183 wide and 3032 / 15 gives 202 high.
    EXPECT_EQ(size, QSize((800 + 1200 + 750 + 7) / 15, (950 + 1575 + 500 + 7) / 15));
    EXPECT_EQ(grid, QRect(0, 0, (2650 + 7) / 15, (950 + 7) / 15));
    // 800 twips are 53.3 pixels, rounded to 53; the 1200 of the third column are exactly 80.
    EXPECT_EQ(widths[0], 53);
    EXPECT_TRUE(hidden[1]);
    EXPECT_FALSE(hidden[2]);
    EXPECT_EQ(widths[2], 80);
    // The alignment is a set of flags, so only the right bit is tested and a vertical flag beside
    // it does no harm.
    EXPECT_TRUE(alignment.value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_EQ(header, "Saldo");
    EXPECT_EQ(cell, "1,234.50");
    EXPECT_DOUBLE_EQ(fontSize, 20.25);
    EXPECT_FALSE(fontFamily.isEmpty());
}

TEST_F(QtChooserDialogTest, TypingArrowsAndEnterChooseTheRowTheViewShows) {
    Seen afterTyping, afterBackspace, afterDown;
    Later([&] {
        auto* w = Modal<QtChooserDialog>();
        if (!w) return;
        QTest::keyClick(w->Grid(), Qt::Key_Right);  // search by Nombre
        // Typed in lower case, while the title shows ACM: the search text is put in upper case.
        QTest::keyClicks(w->Grid(), "acm");
        afterTyping = Look(w);
        // Shortening ACM to AC searches again from the top. ACME in row 3 would still match, yet
        // the row goes up to BACO in row 1, which has AC inside the word.
        QTest::keyClick(w->Grid(), Qt::Key_Backspace);
        afterBackspace = Look(w);
        QTest::keyClick(w->Grid(), Qt::Key_Down);
        afterDown = Look(w);
        QTest::keyClick(w->Grid(), Qt::Key_Return);
    });
    const Choice c = Choose();
    EXPECT_EQ(afterTyping.title, "Buscando: << ACM >> - Buscando por: Nombre");
    EXPECT_EQ(afterTyping.status, "ACME");
    EXPECT_EQ(afterTyping.row, 3);
    EXPECT_EQ(afterTyping.column, 1);
    EXPECT_EQ(afterBackspace.row, 1);  // "ac": BACO, the first from the top
    EXPECT_EQ(afterBackspace.status, "BACO");
    EXPECT_EQ(afterDown.row, 2);
    EXPECT_EQ(afterDown.status, "PLACA");
    EXPECT_EQ(afterDown.title, "Buscando: <<  >> - Buscando por: Nombre");  // an arrow empties the search
    EXPECT_TRUE(c.chosen);
    // The record text lists every column as name=value, joined by a bar.
    EXPECT_EQ(c.registro, "Codigo=30|Nombre=PLACA");
    // With column 0 asked for, the value is that of the first column; the click test asks for 2
    // and gets the second.
    EXPECT_EQ(c.value, "30");
    EXPECT_EQ(c.descripcion, "PLACA");
    // The number of rows in the list, not the position of the choice: PLACA is the third of six.
    EXPECT_EQ(c.numReg, 6);
}

TEST_F(QtChooserDialogTest, AClickOnACellMovesTheRecordSet) {
    Seen afterClick;
    Later([&] {
        auto* w = Modal<QtChooserDialog>();
        if (!w) return;
        const QModelIndex target = w->Grid()->model()->index(4, 1);
        // A table view takes its mouse events on the viewport, and visualRect answers in viewport
        // coordinates, so the click must be sent there and not to the view itself.
        QTest::mouseClick(w->Grid()->viewport(), Qt::LeftButton, {}, w->Grid()->visualRect(target).center());
        afterClick = Look(w);
        QTest::keyClick(w->Grid(), Qt::Key_Return);
    });
    // The first three arguments repeat the defaults, because the one that differs comes last.
    const Choice c = Choose("800;4000", "Codigo TEXTO; Nombre TEXTO", "10,ALFA;20,BACO;30,PLACA;40,ACME;50,MACRO;60,TACO",
                            2);
    EXPECT_EQ(afterClick.row, 4);
    EXPECT_EQ(afterClick.column, 1);
    EXPECT_EQ(afterClick.status, "MACRO");  // RowColChange showed the row's second column
    EXPECT_TRUE(c.chosen);
    EXPECT_EQ(c.registro, "Codigo=50|Nombre=MACRO");
    EXPECT_EQ(c.value, "MACRO");  // fColDep 2
}

TEST_F(QtChooserDialogTest, F4StepsAndF7NarrowsTheRowsOfTheView) {
    Seen afterF4, notFound, afterF7;
    Later([&] {
        auto* w = Modal<QtChooserDialog>();
        if (!w) return;
        QTest::keyClick(w->Grid(), Qt::Key_Right);
        // CO is found in BACO (row 1) and TACO (row 5) only; MACRO has a C but no CO. The first F4
        // therefore goes from row 1 to row 5.
        QTest::keyClicks(w->Grid(), "co");
        QTest::keyClick(w->Grid(), Qt::Key_F4);
        afterF4 = Look(w);
        // There is no match below row 5, and the search does not wrap round to BACO: the row stays
        // and the status tells that nothing was found.
        QTest::keyClick(w->Grid(), Qt::Key_F4);
        notFound = Look(w);
        // The search text survives the failed step, so F7 still narrows by CO.
        QTest::keyClick(w->Grid(), Qt::Key_F7);
        afterF7 = Look(w);
        QTest::keyClick(w->Grid(), Qt::Key_Escape);
    });
    const Choice c = Choose();
    EXPECT_EQ(afterF4.row, 5);  // BACO, then F4: TACO
    EXPECT_EQ(afterF4.status, "TACO");
    EXPECT_EQ(notFound.row, 5);
    EXPECT_EQ(notFound.status, "No se encontro: CO\n << F4 = SIGUIENTE >>   << F5 = ANTERIOR >>");
    EXPECT_EQ(afterF7.rows, 2);  // BACO and TACO
    EXPECT_EQ(afterF7.row, 0);
    EXPECT_FALSE(c.chosen);
    EXPECT_EQ(c.registro, "(kept)");
    EXPECT_EQ(c.value, "(kept)");
}

TEST_F(QtChooserDialogTest, KeyCodesOfTheToolkitsKeys) {
    // Return and the keypad's Enter share a code, letters and digits have the code of their
    // character, and a key without a mapping, such as the comma or Shift alone, gives 0.
    const struct {
        int qt;
        int code;
    } cases[] = {
        {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},  {Qt::Key_Escape, 27}, {Qt::Key_F3, 114}, {Qt::Key_F4, 115},
        {Qt::Key_F5, 116},    {Qt::Key_F7, 118},    {Qt::Key_Left, 37},   {Qt::Key_Up, 38},  {Qt::Key_Right, 39},
        {Qt::Key_Down, 40},   {Qt::Key_Delete, 46}, {Qt::Key_Tab, 9},     {Qt::Key_A, 65},   {Qt::Key_Z, 90},
        {Qt::Key_5, 53},      {Qt::Key_Backspace, 8}, {Qt::Key_PageDown, 34}, {Qt::Key_Home, 36}, {Qt::Key_Comma, 0},
        {Qt::Key_Shift, 0},
    };
    for (const auto& tc : cases) EXPECT_EQ(QtChooserDialog::KeyCodeOf(tc.qt), tc.code) << tc.qt;
    // Shift counts 1, Control 2 and Alt 4, added up as bits; the keypad modifier adds nothing.
    EXPECT_EQ(QtChooserDialog::ShiftMaskOf(Qt::ShiftModifier | Qt::AltModifier), 1 | 4);
    EXPECT_EQ(QtChooserDialog::ShiftMaskOf(Qt::ControlModifier | Qt::KeypadModifier), 2);
}

} // namespace
} // namespace velmora::ui::qt::test
