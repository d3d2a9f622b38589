// Screenshots of the three dialogs as the Qt backend draws them, saved as PNG files next to the
// test program (velmora-qt-FrmMsgBox.png, velmora-qt-OutSQL.png, velmora-qt-OrigenFilas.png), each
// checked to hold a drawing (text, buttons, grid lines) rather than a blank window.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "QtTestSupport.h"
#include "velmora/runtime/Variant.h"
#include "velmora/ui/qt/QtChooserDialog.h"
#include "velmora/ui/qt/QtMsgBoxDialog.h"
#include "velmora/ui/qt/QtSqlViewer.h"
#include "velmora/util/QuilRutinas.h"

namespace velmora::ui::qt::test {
namespace {

// The folder of the test program (the build folder of the tests).
std::filesystem::path BuildFolder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

std::size_t DistinctColours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    return colours.size();
}

// Saves the window's picture and reads the file back.
QImage SaveShot(QWidget* window, const std::string& name) {
    const auto file = BuildFolder() / ("velmora-qt-" + name + ".png");
    const QPixmap shot = window->grab();
    EXPECT_TRUE(shot.save(QString::fromStdString(file.string()), "PNG")) << file;
    return QImage(QString::fromStdString(file.string()));
}

class QtScreenshotTest : public QtTest {
protected:
    void Check(const QImage& image, const QSize& size, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(image.isNull()) << "the PNG could not be read back";
        EXPECT_EQ(image.size(), size);
        // A blank window has one colour; text drawn with anti-aliasing, borders and the logo make
        // many.
        EXPECT_GT(DistinctColours(image), 8u);
    }
    util::QuilRutinas q;
};

TEST_F(QtScreenshotTest, EachDialogIsDrawn) {
    QImage box, viewer, chooser;
    QSize boxSize, viewerSize, chooserSize;
    Later([&] {
        auto* w = Modal<QtMsgBoxDialog>();
        if (!w) return;
        box = SaveShot(w, "FrmMsgBox");
        boxSize = w->size();
        Later([&] {
            auto* v = Modal<QtSqlViewer>();
            if (!v) return;
            viewer = SaveShot(v, "OutSQL");
            viewerSize = v->size();
            QTest::mouseClick(v->Button(0), Qt::LeftButton);
        });
        QTest::mouseClick(w->Logo(), Qt::LeftButton);
        QTest::mouseClick(w->Button(0), Qt::LeftButton);
    });
    EXPECT_EQ(q.MsgMio("Error inesperado", "Ocurrio el error 3265: Item cannot be found in the collection",
                       runtime::Variant("Reparar; Ignorar; Salir"), 0, 2, 0, nullptr, 0,
                       "SELECT Codigo, Nombre\nFROM clientes\nWHERE Tipo = 'A'"),
              0);

    Later([&] {
        auto* w = Modal<QtChooserDialog>();
        if (!w) return;
        QTest::keyClick(w->Grid(), Qt::Key_Right);
        QTest::keyClicks(w->Grid(), "ac");
        chooser = SaveShot(w, "OrigenFilas");
        chooserSize = w->size();
        QTest::keyClick(w->Grid(), Qt::Key_Escape);
    });
    std::string widths = "800;4000", sql, descripcion, registro, def = "Codigo NUMERO; Nombre TEXTO",
                data = "10,ALFA;20,BACO;30,PLACA;40,ACME;50,MACRO;60,TACO";
    std::int32_t colDep = 0, numReg = 0;
    runtime::Variant value;
    EXPECT_FALSE(q.Escoger(widths, "", colDep, value, sql, descripcion, registro, numReg, "UBOUND", def, data));

    Check(box, boxSize, "FrmMsgBox");
    Check(viewer, viewerSize, "OutSQL");
    Check(chooser, chooserSize, "OrigenFilas");
}

} // namespace
} // namespace velmora::ui::qt::test
