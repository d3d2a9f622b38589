/*
 * Pairs loading with unloading around the screen's mouse pointer: one saves it and sets the arrow,
 * the other restores it, and loaded_ keeps the two matched.
 */
#include "velmora/util/OutSQL.h"

#include "velmora/context/mApp.h"
#include "velmora/ui/Backend.h"

namespace velmora::util {

void OutSQL::Load() {
    // Without this return, the Load inside Show would save the arrow over the caller's pointer
    // when the viewer is already loaded.
    if (loaded_) return;
    ui::Backend& screen = context::mApp::Current().UI();
    PunteroMouse = static_cast<std::int16_t>(screen.MousePointer());
    screen.MousePointer(ui::vbDefault);
    Descargado = false;
    TxtSQL.Text = Sentencia;
    loaded_ = true;
}

void OutSQL::Show() {
    Load();
    visible_ = true;
}

void OutSQL::Hide() { visible_ = false; }

void OutSQL::OKButton_Click(int) { Unload(vbFormCode); }

void OutSQL::QueryUnload(int&, int) {}

void OutSQL::Unload(int UnloadMode) {
    if (!loaded_) return;
    int cancel = 0;
    QueryUnload(cancel, UnloadMode);
    if (cancel != 0) return;
    // Comes before the flags change, so after an error here Unload can be called again.
    context::mApp::Current().UI().MousePointer(PunteroMouse);  // the Unload event
    Descargado = true;
    visible_ = false;
    loaded_ = false;
}

std::optional<int> OutSQL::DefaultButton() const {
    // The lowest marked index wins; the designed single button gives 0.
    for (std::size_t i = 0; i < OKButton.size(); ++i)
        if (OKButton[i].Default) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> OutSQL::CancelButton() const {
    for (std::size_t i = 0; i < OKButton.size(); ++i)
        if (OKButton[i].Cancel) return static_cast<int>(i);
    return std::nullopt;
}

} // namespace velmora::util
