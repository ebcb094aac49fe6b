/*
 * Maps an edit's input-method mode onto its window's input-method switch and Latin-preference
 * hint, and says whether the locale in force is Chinese, Japanese or Korean; that locale is the
 * system's unless a test override is set.
 */
#include "platform/ui/InputMethod.h"
#include "platform/ui/Controls.h"
#include <QGuiApplication>
#include <QInputMethod>
#include <QLocale>
#include <optional>

void ActivateIme(TWinControl* Control, TImeMode Mode, const String&) {
  if (!Control || !Control->HandleAllocated()) return;
  QWidget* widget = Control->Handle();
  widget->setAttribute(Qt::WA_InputMethodEnabled, Mode != imDisable);
  // The Latin preference is cleared first, so leaving an alphanumeric mode for any other mode
  // drops it.
  Qt::InputMethodHints hints = widget->inputMethodHints() & ~Qt::ImhPreferLatin;
  if (Mode == imClose || Mode == imSAlpha || Mode == imAlpha) hints |= Qt::ImhPreferLatin;
  widget->setInputMethodHints(hints);
  // Only the focused window is served by the input method, so only then is it told to re-read both
  // settings.
  if (widget->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

namespace {

// Empty until OverrideSystemLocale sets it; empty means QLocale::system() is used.
std::optional<QLocale>& LocaleOverride() {
  static std::optional<QLocale> locale;
  return locale;
}

}  // namespace

bool SystemLocaleIsFarEast() {
  const QLocale::Language language = LocaleOverride().value_or(QLocale::system()).language();
  return language == QLocale::Chinese || language == QLocale::Japanese || language == QLocale::Korean;
}

void OverrideSystemLocale(const String& Name) {
  if (Name.isEmpty()) LocaleOverride().reset();
  else LocaleOverride() = QLocale(Name);
}
