/*
 * Shows the SQL viewer's model as a text box above a button frame and turns keys, clicks and close
 * requests into model events. The statement is loaded once, during construction; from then on text
 * flows only from the widget to the model. Enter and Escape arrive through the event filter when
 * the text box has the focus, or through keyPressEvent when they reach the dialog itself. Both
 * routes end in Press, which clicks the model's default or cancel button through Deliver.
 */
#include "velmora/ui/qt/QtSqlViewer.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "velmora/util/OutSQL.h"

namespace velmora::ui::qt {

namespace {

constexpr const char* ShapeStyle = "QFrame#ShapeBt { border: 1px solid #3a6ea5; border-radius: 8px; }";

template <class Control>
QRect Geometry(const Control& c) {
    return QRect(QtModalDialog::Pixels(c.Left), QtModalDialog::Pixels(c.Top), QtModalDialog::Pixels(c.Width),
                 QtModalDialog::Pixels(c.Height));
}

// The text with every line break (CR LF, CR alone, LF alone) as the toolkit's LF.
QString WithLineFeeds(const std::string& text) {
    QString s = QString::fromStdString(text);
    // The pairs must go first: replacing single CRs before them would turn one CR LF into two line
    // breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

bool IsEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

} // namespace

QtSqlViewer::QtSqlViewer(util::OutSQL& model)
    : QtModalDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      model_(model) {
    setObjectName("OutSQL");
    setFixedSize(Pixels(model_.Width), Pixels(model_.Height));

    text_ = new QPlainTextEdit(this);
    text_->setObjectName("TxtSQL");
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Set before textChanged is connected, so loading the statement does not write it back: the
    // model keeps its original line breaks until the user edits the text.
    text_->setPlainText(WithLineFeeds(model_.TxtSQL.Text));
    text_->installEventFilter(this);
    // Typing edits the model's text box; nothing typed is returned.
    connect(text_, &QPlainTextEdit::textChanged, this,
            [this] { model_.TxtSQL.Text = text_->toPlainText().toStdString(); });

    frame_ = new QFrame(this);
    frame_->setObjectName("FraBotones");
    frame_->setFrameShape(QFrame::NoFrame);
    shape_ = new QFrame(frame_);
    shape_->setObjectName("ShapeBt");
    shape_->setStyleSheet(ShapeStyle);

    for (std::size_t i = 0; i < model_.OKButton.size(); ++i) {
        auto* button = new QPushButton(frame_);
        button->setObjectName(QString("OKButton%1").arg(i));
        // An auto-default button would become the default on taking the focus; here the default
        // mark comes from the model alone, through SyncFromModel.
        button->setAutoDefault(false);
        const int index = static_cast<int>(i);
        connect(button, &QPushButton::clicked, this, [this, index] { Deliver([this, index] { model_.OKButton_Click(index); }); });
        buttons_.push_back(button);
    }
    SyncFromModel();
    text_->setFocus(Qt::OtherFocusReason);
    Place(nullptr);
}

QPushButton* QtSqlViewer::Button(int index) const {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

bool QtSqlViewer::ModelShowing() const { return model_.Showing(); }

// The statement itself is left out on purpose of this method's reach: only the text box's place
// and visibility are refreshed, so a sync cannot overwrite what was typed.
void QtSqlViewer::SyncFromModel() {
    setWindowTitle(QString::fromStdString(model_.Caption));
    text_->setGeometry(Geometry(model_.TxtSQL));
    text_->setVisible(model_.TxtSQL.Visible);
    frame_->setGeometry(Geometry(model_.FraBotones));
    shape_->setGeometry(Geometry(model_.ShapeBt));
    shape_->lower();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const auto& b = model_.OKButton[i];
        buttons_[i]->setGeometry(Geometry(b));
        buttons_[i]->setText(QString::fromStdString(b.Caption));
        buttons_[i]->setVisible(b.Visible);
        buttons_[i]->setEnabled(b.Enabled);
        buttons_[i]->setDefault(b.Default);
    }
}

void QtSqlViewer::Press(bool enter) {
    // Either lookup may come back empty. Nothing is clicked then, yet the callers still consume
    // the key, so it does not fall through to QDialog's own handling.
    const auto button = enter ? model_.DefaultButton() : model_.CancelButton();
    if (button) Deliver([this, b = *button] { model_.OKButton_Click(b); });
}

void QtSqlViewer::reject() { Press(false); }

void QtSqlViewer::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event)) {
        Press(true);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Press(false);
        return;
    }
    QtModalDialog::keyPressEvent(event);
}

void QtSqlViewer::closeEvent(QCloseEvent* event) {
    if (model_.Showing()) Deliver([this] { model_.Unload(util::OutSQL::vbFormControlMenu); });
    // A model that is still showing after Unload keeps its window; otherwise the close goes
    // through.
    if (model_.Showing())
        event->ignore();
    else
        event->accept();
}

bool QtSqlViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsEnter(key)) {
            // A multi-line text box on a form with a default button: Enter presses the button,
            // Ctrl+Enter starts a new line.
            if (key->modifiers() & Qt::ControlModifier)
                text_->insertPlainText(QStringLiteral("\n"));
            else
                Press(true);
            // Consumed in both cases, because the text box would otherwise handle the key as well
            // and put its own line break into the statement.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Press(false);
            return true;
        }
    }
    return QtModalDialog::eventFilter(watched, event);
}

} // namespace velmora::ui::qt
