/*
 * Holds one offer flag and one quit handler for the whole process, and a dialog that asks before
 * the handler runs. Open activates the dialog at alpha zero and OnFrame fades it in; No
 * deactivates it at once, without a fade. The dialog's own active flag is the open state.
 */
#include "menus/quit_dialog.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace wm {
namespace {

constexpr float kFadeSeconds = 0.15f;

bool& Offered() {
  static bool offered = true;
  return offered;
}

std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

void SetQuitOffered(bool offered) { Offered() = offered; }
bool QuitOffered() { return Offered(); }
void SetQuitHandler(std::function<void()> quit) { Handler() = std::move(quit); }

std::span<const Operation> QuitDialog::Operations() const {
  static const Operation ops[] = {
      WM_OP(QuitDialog, Open),
      WM_OP(QuitDialog, Yes),
      WM_OP(QuitDialog, No),
  };
  return ops;
}

bool QuitDialog::isOpen() const { return dialog && dialog->activeSelf(); }

void QuitDialog::Open() {
  // Asking again while open changes nothing, so a repeated press does not restart the fade.
  if (!dialog || !QuitOffered() || isOpen()) return;
  shown_ = 0;
  if (FadeGroup* fade = dialog->Get<FadeGroup>()) fade->alpha = 0;
  dialog->SetActive(true);
}

void QuitDialog::Yes() {
  if (!isOpen()) return;
  // Tested first because calling an empty std::function throws.
  if (Handler()) Handler()();
}

void QuitDialog::No() {
  if (dialog) dialog->SetActive(false);
}

void QuitDialog::OnActivate() {
  if (quitButton) quitButton->SetActive(QuitOffered());
}

void QuitDialog::OnFrame() {
  // The offer may be turned off after the scene was made (a page that embeds the game).
  if (quitButton && quitButton->activeSelf() != QuitOffered()) quitButton->SetActive(QuitOffered());
  if (!isOpen() || shown_ >= 1) return;
  // A 0.03 s frame adds 0.2, so five such frames reach full opacity.
  shown_ = std::min(1.0f, shown_ + engine().frameTime() / kFadeSeconds);
  if (FadeGroup* fade = dialog->Get<FadeGroup>()) fade->alpha = shown_;
}

}  // namespace wm
