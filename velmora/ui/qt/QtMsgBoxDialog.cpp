/*
 * Renders the option message box model as Qt widgets and feeds the user's input back to it. The
 * constructor builds the widgets once; SyncFromModel then copies geometry, captions, states and
 * focus from the model whenever a handler may have changed them. Clicks, Escape and close requests
 * go through Deliver, so a handler that raises an error or leaves the model not showing ends the
 * modal display. Focus travels both ways: SyncFromModel sets the widget focus from the model, and
 * the event filter reports a button's new focus back.
 */
#include "velmora/ui/qt/QtMsgBoxDialog.h"

#include <algorithm>

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include "velmora/runtime/Error.h"
#include "velmora/util/FrmMsgBox.h"

namespace velmora::ui::qt {

namespace {

// The library's logo: a blue rounded square with a white "V" over a database cylinder. The
// disabled state is the toolkit's greyed form of the same picture.
QIcon LogoIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, QColor(0x3a, 0x6e, 0xa5));
    fill.setColorAt(1, QColor(0x1d, 0x3f, 0x66));
    p.setBrush(fill);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 8.0, size / 8.0);
    // The cylinder.
    const qreal w = size * 0.56;
    const qreal x = (size - w) / 2;
    const qreal top = size * 0.50;
    const qreal h = size * 0.32;
    const qreal lip = size * 0.10;
    p.setBrush(QColor(0xd8, 0xe6, 0xf3));
    QPainterPath body;
    body.addRect(QRectF(x, top + lip / 2, w, h - lip));
    body.addEllipse(QRectF(x, top + h - lip * 1.5, w, lip * 2));
    // The rectangle's lower edge runs through the middle of the bottom ellipse, so the two
    // overlap. Merging them into one outline keeps the path's default odd-even fill from leaving
    // the overlap as a hole.
    p.drawPath(body.simplified());
    p.setBrush(QColor(0xf5, 0xf9, 0xfd));
    p.drawEllipse(QRectF(x, top - lip / 2, w, lip * 2));
    // The "V".
    QPen pen(Qt::white, size * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath v;
    v.moveTo(size * 0.30, size * 0.14);
    v.lineTo(size * 0.50, size * 0.44);
    v.lineTo(size * 0.70, size * 0.14);
    p.drawPath(v);
    p.end();
    return QIcon(pixmap);
}

// The rounded rectangle behind the buttons, its border in the classic desktop colour.
constexpr const char* ShapeStyle = "QFrame#ShapeBt { border: 1px solid #3a6ea5; border-radius: 8px; }";

template <class Control>
QRect Geometry(const Control& c) {
    return QRect(QtModalDialog::Pixels(c.Left), QtModalDialog::Pixels(c.Top), QtModalDialog::Pixels(c.Width),
                 QtModalDialog::Pixels(c.Height));
}

} // namespace

QtMsgBoxDialog::QtMsgBoxDialog(util::FrmMsgBox& model, QWidget* owner)
    : QtModalDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), model_(model) {
    setObjectName("FrmMsgBox");
    setFixedSize(Pixels(model_.Width), Pixels(model_.Height));
    setFocusPolicy(Qt::StrongFocus);  // takes the focus when no button has it

    logo_ = new QToolButton(this);
    logo_->setObjectName("cmdLogo");
    logo_->setGeometry(Geometry(model_.cmdLogo));
    logo_->setAutoRaise(true);
    logo_->setFocusPolicy(Qt::TabFocus);
    // Leaves 12 pixels of the shorter side free around the icon, but never goes below 16: a 48 by
    // 40 button gets 28, a 20 by 20 one gets 16.
    const int iconSize = std::max(16, std::min(logo_->width(), logo_->height()) - 12);
    logo_->setIcon(LogoIcon(iconSize));
    logo_->setIconSize(QSize(iconSize, iconSize));
    connect(logo_, &QToolButton::clicked, this, [this] {
        Deliver([this] {
            model_.cmdLogo_Click();
            // Back from the viewer, the box is the active window again.
            if (model_.Showing()) model_.Activate();
        });
        // The handler may have changed captions, states or focus; once the display has ended there
        // is nothing left to bring up to date.
        if (!Finished()) SyncFromModel();
    });

    message_ = new QLabel(this);
    message_->setObjectName("MsgDlg");
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    frame_ = new QFrame(this);
    frame_->setObjectName("FraBotones");
    frame_->setFrameShape(QFrame::NoFrame);

    shape_ = new QFrame(frame_);
    shape_->setObjectName("ShapeBt");
    shape_->setStyleSheet(ShapeStyle);

    // A button's position in buttons_ is its option index in the model: the click handler and
    // SyncFromModel both rely on the two staying in step.
    for (int i = 0; i < model_.Botones(); ++i) {
        auto* button = new QPushButton(frame_);
        button->setObjectName(QString("Boton%1").arg(i));
        button->setAutoDefault(true);
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, i] { Deliver([this, i] { model_.Boton_Click(i); }); });
        buttons_.push_back(button);
    }
    // Needs every widget above to exist, since it touches them all. Being called from the
    // constructor, it runs this class's version, not one of a further subclass.
    SyncFromModel();
    Place(owner);
}

QPushButton* QtMsgBoxDialog::Button(int index) const {
    if (index < 0 || index >= ButtonCount()) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

bool QtMsgBoxDialog::ModelShowing() const { return model_.Showing(); }

void QtMsgBoxDialog::SyncFromModel() {
    setWindowTitle(QString::fromStdString(model_.Caption));
    logo_->setEnabled(model_.cmdLogo.Enabled);
    logo_->setVisible(model_.cmdLogo.Visible);
    message_->setGeometry(Geometry(model_.MsgDlg));
    message_->setText(QString::fromStdString(model_.MsgDlg.Caption));
    frame_->setGeometry(Geometry(model_.FraBotones));
    shape_->setGeometry(Geometry(model_.ShapeBt));
    // The shape and the buttons are siblings inside frame_, so only the stacking order keeps the
    // border behind the buttons.
    shape_->lower();
    for (int i = 0; i < ButtonCount(); ++i) {
        const auto& b = model_.Boton[static_cast<std::size_t>(i)];
        QPushButton* button = buttons_[static_cast<std::size_t>(i)];
        button->setGeometry(Geometry(b));
        button->setText(QString::fromStdString(b.Caption));
        button->setVisible(b.Visible);
        button->setEnabled(b.Enabled);
        button->setDefault(b.Default);
    }
    // Focusing a button may trigger the event filter, which finds the model's focus already there
    // and does nothing, so the two sides do not chase each other. Without a usable index the
    // window itself takes the focus.
    if (const auto focus = model_.FocusButton(); focus && *focus < ButtonCount())
        buttons_[static_cast<std::size_t>(*focus)]->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void QtMsgBoxDialog::OnShown() {
    Deliver([this] { model_.Activate(); });
    if (!Finished()) SyncFromModel();
}

// QDialog's own reject is not called, so Escape never hides the window by itself: the display ends
// only when the click raises an error or leaves the model not showing.
void QtMsgBoxDialog::reject() {
    // Escape: the cancel button, when the box has one.
    if (const auto cancel = model_.CancelButton()) Deliver([this, c = *cancel] { model_.Boton_Click(c); });
}

void QtMsgBoxDialog::closeEvent(QCloseEvent* event) {
    if (model_.Showing()) Deliver([this] { model_.Unload(util::FrmMsgBox::vbFormControlMenu); });
    // Showing is asked again because Unload may leave the model up, and then the window must stay
    // too. If Unload raised an error, Deliver has already ended the display and RunModal does the
    // hiding.
    if (model_.Showing())
        event->ignore();
    else
        event->accept();
}

bool QtMsgBoxDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < ButtonCount(); ++i) {
            if (buttons_[static_cast<std::size_t>(i)] != watched || model_.FocusButton() == i) continue;
            // The model follows the focus; a button it cannot give the focus to keeps the old one.
            try {
                model_.SetFocus(i);
            } catch (const runtime::Error&) {
            }
        }
    }
    // The focus event is only observed here and is passed on, so Qt's own focus handling still
    // takes place.
    return QtModalDialog::eventFilter(watched, event);
}

} // namespace velmora::ui::qt
