#pragma once
// QtModalDialog is the base of the Qt windows that render the library's dialog models (the option
// message box, the SQL viewer, the lookup chooser): it runs the modal display until the model has
// hidden or unloaded itself, hands the user's actions to the model's event handlers, and carries an
// error a handler raised out of Qt's event loop (which must not see exceptions) to the caller of
// RunModal. The window is built by a subclass from the model's geometry in twips, at 15 twips per
// pixel. QtBackend creates one on its stack for each modal display; the model outlives it.
#include <exception>

#include <QDialog>

namespace velmora::ui::qt {

class QtModalDialog : public QDialog {
    Q_OBJECT

public:
    // Twips per pixel (96 dots per inch).
    static constexpr int TwipsPerPixel = 15;
    // A length in twips as pixels, rounded to the nearest; never below 0.
    static int Pixels(int twips) noexcept;

    // Shows the window modally (application modal) and returns when the model is no longer
    // showing. A model that is not showing at the start is not shown. An error a handler raised
    // ends the display and is raised again here, once the window is hidden.
    void RunModal();

protected:
    QtModalDialog(QWidget* owner, Qt::WindowFlags flags);

    // Whether the model's modal display goes on.
    virtual bool ModelShowing() const = 0;
    // Brings the window up to date with the model (captions, states, focus, current cell).
    virtual void SyncFromModel() {}
    // Runs once the window is on screen, before the user can act (the model's Activate event).
    virtual void OnShown() {}

    // Runs one of the model's handlers. An error it raises is kept for RunModal and ends the
    // display; so does a model that is no longer showing afterwards. Nothing runs once an error is
    // kept.
    template <class Handler>
    void Deliver(Handler&& handler) {
        if (error_) return;
        try {
            handler();
        } catch (...) {
            error_ = std::current_exception();
        }
        if (error_ || !ModelShowing()) Finish();
    }
    // Ends the modal display (also before it has begun).
    void Finish();
    // True once the display has ended.
    bool Finished() const noexcept { return finished_; }

    // Places the window: centred on `owner` when given, else on the screen; `top` (pixels from the
    // top of the screen) when given instead of centring vertically.
    void Place(QWidget* owner, int top = -1);

private:
    std::exception_ptr error_;
    bool finished_ = false;
    bool running_ = false;
};

} // namespace velmora::ui::qt
