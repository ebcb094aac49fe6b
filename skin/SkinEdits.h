#pragma once
// Edits and combo boxes: the control paints its content, then the painter draws over its
// border: a flat line for edits, the skin's composed combo box for combo boxes.
#include "skin/SkinControl.h"
#include <memory>

class QObject;

class TSkinScrollbarH;
class TSkinUpDown;

// A spin edit's buttons are drawn by an up-down painter the edit painter makes once.
class TSkinEdit : public TSkinControl {
public:
  TSkinEdit();
  ~TSkinEdit() override;
  String ClassName() const override { return QStringLiteral("TSkinEdit"); }
  void AfterMessage(TMessage& Message) override;
  void DrawSkin(TCanvas* Canvas, const TRect& R) override;
  TSkinUpDown* UpDown() const { return FUpDown.get(); }

private:
  // The buttons of a spin edit in client coordinates, or an empty rectangle.
  TRect SpinButtons() const;
  std::unique_ptr<TSkinUpDown> FUpDown;
};

// The button shows pressed from a left press on the box (its button or its text) until the
// mouse is released there or the list it opened closes: the release that picks an item from
// the list goes to the list, never to the box.
class TSkinComBox : public TSkinControl {
public:
  TSkinComBox();
  ~TSkinComBox() override;
  String ClassName() const override { return QStringLiteral("TSkinComBox"); }
  void AttachControl(TControl* Control, TSkinForm* Form, TSkinData* Skin, bool Recolour) override;
  void Detach() override;
  void SkinChanged() override;
  void AfterMessage(TMessage& Message) override;
  void DrawSkin(TCanvas* Canvas, const TRect& R) override;
  // Frame of the combo image: 1 normal, 2 pressed, 3 disabled, 4 focused or hot.
  Integer StateFrame() const;
  void SetPressed(bool Value);
  // The covers of a simple combo box's list, or nullptr.
  TSkinScrollbarH* ListScrollbars() const { return FListScrollbars.get(); }

private:
  // An editable box's text field takes the presses on the text: the painter hears them too.
  void WatchEdit();
  bool FHot = false;
  bool FPressed = false;
  std::unique_ptr<QObject> FEditWatcher;
  std::unique_ptr<TSkinScrollbarH> FListScrollbars;
};
