/*
 * Checks the data-aware combo box in plain mode and in key mode, where KeyItems pairs a key with
 * each item, so the box shows an item but its Value and field hold the key. UnboundCombo and
 * TallComboWithImage build a focused, unbound box on the pay-table form; f.Place binds one to a
 * field of the table. The tests drive the box through the dbedits helpers for keys, typing, clicks
 * and the wheel. They then read its edit text, item index, Value, field and drop-down list.
 * Table-driven tests run each case on a fresh form, with SCOPED_TRACE naming the case.
 */
#include "DBCtrlsXTestSupport.h"
#include "grid/DBCtrlsX.h"
#include "grid/MRUListX.h"
#include "grid/PopupListboxX.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Hints.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <functional>

using dbedits::TPayTableForm;

namespace {

// An empty Keys gives a plain box; any keys put it in key mode. The focus is set last so that key
// presses in the tests reach the box.
TDBComboBoxX* UnboundCombo(TPayTableForm& f, const QStringList& Items, const QStringList& Keys = {}) {
  auto* combo = new TDBComboBoxX(f.Form);
  combo->SetBounds(0, 30, 150, 21);
  combo->SetParent(f.Form);
  for (const QString& item : Items) combo->Items()->Add(item);
  for (const QString& key : Keys) combo->KeyItems()->Add(key);
  combo->SetFocus();
  return combo;
}

// An unbound box 60 pixels high with room for 16 x 16 Images beside its text.
TDBComboBoxX* TallComboWithImage(TPayTableForm& f, TImageList& Images) {
  // The images' size sets how wide the image area beside the text is.
  Images.SetSize(16, 16);
  TDBComboBoxX* combo = UnboundCombo(f, {});
  combo->SetImages(&Images);
  // AutoSize is turned off before the height is set, so the 60 pixels are kept.
  combo->SetAutoSize(false);
  combo->SetHeight(60);
  return combo;
}

}  // namespace

TEST(DBComboBoxX, TypingCompletesToTheFirstMatchingItem) {
  TPayTableForm f;
  TDBComboBoxX* combo = UnboundCombo(f, {"abc", "abd", "xyz", "1.50"});
  // "a" completes to the first match, "abc", and selects the completed "bc", so the next character
  // replaces that selection.
  dbedits::Type(combo, "a");
  EXPECT_EQ(combo->EditText(), "abc");
  EXPECT_EQ(combo->SelText(), "bc");
  EXPECT_EQ(combo->ItemIndex(), 0);
  // "d" replaces "bc" to give "ad", which matches no item, so the index is -1.
  dbedits::Type(combo, "d");
  EXPECT_EQ(combo->EditText(), "ad");
  EXPECT_EQ(combo->ItemIndex(), -1);
  // Backspace deletes "d" and then "b" gives "ab", which completes to "abc" with only "c"
  // selected.
  dbedits::Type(combo, "\bb");
  EXPECT_EQ(combo->EditText(), "abc");
  EXPECT_EQ(combo->SelText(), "c");

  // With all the text selected, "1" completes to "1.50" and selects ".50".
  combo->SelectAll();
  dbedits::Type(combo, "1");
  EXPECT_EQ(combo->EditText(), "1.50");
  // The "." replaces the selected ".50", even though "1.50" would still match.
  dbedits::Type(combo, ".");
  EXPECT_EQ(combo->EditText(), "1.") << "a full stop is typed, not completed";

  // The character completed is the one the box takes, in the box's letter case.
  TDBComboBoxX* upper = UnboundCombo(f, {"QRS"});
  // With upper case set, a typed "q" enters the box as "Q", which matches "QRS".
  upper->SetCharCase(ecUpperCase);
  dbedits::Type(upper, "q");
  EXPECT_EQ(upper->EditText(), "QRS");
  EXPECT_EQ(upper->SelText(), "RS");
}

TEST(DBComboBoxX, ACharacterTheBoxDidNotTakeCompletesNoLaterChange) {
  // Typed into a full or read-only box, the character changes nothing; the text set after it
  // stays as it is set.
  struct Case { const char* name; std::function<void(TDBComboBoxX*)> before, after; };
  // "full" fills a box limited to one character and puts the caret at the end, so "q" is refused;
  // "read-only" refuses it outright. Each after step lifts the limit again.
  const Case cases[] = {
      {"full", [](TDBComboBoxX* c) { c->SetText("x"); c->SetMaxLength(1); c->SetSelStart(1); },
       [](TDBComboBoxX* c) { c->SetMaxLength(0); }},
      {"read-only", [](TDBComboBoxX* c) { c->SetReadOnly(true); }, [](TDBComboBoxX* c) { c->SetReadOnly(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPayTableForm f;
    TDBComboBoxX* combo = UnboundCombo(f, {"abc", "xyz"});
    c.before(combo);
    dbedits::Type(combo, "q");
    c.after(combo);
    // Had the refused "q" left a completion pending, this "a" could turn into "abc".
    combo->SetText("a");
    EXPECT_EQ(combo->EditText(), "a");
  }
}

TEST(DBComboBoxX, KeyModeShowsTheItemOfTheFieldsKeyAndStoresTheKey) {
  TPayTableForm f;
  auto* combo = f.Place<TDBComboBoxX>("flag");
  for (const char* item : {"Yes", "No"}) combo->Items()->Add(item);
  for (const char* key : {"Y", "N"}) combo->KeyItems()->Add(key);
  // The first record's "flag" holds "Y", so the box shows "Yes" and its Value is "Y".
  EXPECT_EQ(combo->EditText(), "Yes");
  EXPECT_EQ(combo->Value().AsString(), "Y");

  combo->SetFocus();
  dbedits::PressKey(combo, Qt::Key_Down);
  EXPECT_EQ(combo->EditText(), "No");
  dbedits::PressKey(combo, Qt::Key_Down);
  // Down on the last usable item stays where it is.
  EXPECT_EQ(combo->EditText(), "No") << "nothing after the last item";
  dbedits::PressKey(combo, Qt::Key_Up);
  EXPECT_EQ(combo->EditText(), "Yes");
  combo->SelectAll();
  // In key mode a typed character searches the items: "n" finds "No".
  dbedits::Type(combo, "n");
  EXPECT_EQ(combo->EditText(), "No");
  EXPECT_EQ(combo->ItemIndex(), 1);
  // Leaving stores the key "N", not the text "No".
  f.Leave();
  EXPECT_EQ(f.Field("flag")->AsString(), "N");

  // The second record's flag holds a key that is in no KeyItems entry.
  f.Query.Next();
  EXPECT_EQ(combo->EditText(), "") << "a key without an item shows nothing";
  EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST(DBComboBoxX, EveryPasteInKeyModeSearchesTheItemsForTheClipboardsText) {
  struct Case {
    const char* name;
    std::function<void(TDBComboBoxX*)> paste;
  };
  // Three routes to a paste; Ctrl+V carries the control character 0x16 as its text.
  for (const Case& c : std::initializer_list<Case>{
         {"Ctrl+V", [](TDBComboBoxX* b) { dbedits::PressKey(b, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier); }},
         {"Shift+Insert", [](TDBComboBoxX* b) { dbedits::PressKey(b, Qt::Key_Insert, QString(), Qt::ShiftModifier); }},
         {"from code", [](TDBComboBoxX* b) { b->PasteFromClipboard(); }},
       }) {
    SCOPED_TRACE(c.name);
    TPayTableForm f;
    auto* combo = f.Place<TDBComboBoxX>("flag");
    for (const char* item : {"Yes", "No"}) combo->Items()->Add(item);
    for (const char* key : {"Y", "N"}) combo->KeyItems()->Add(key);
    // The item the search finds is chosen, not typed: the recent values stay closed.
    combo->MRUList()->SetActive(true);
    combo->MRUList()->Items()->Add(QStringLiteral("No"));
    combo->SetFocus();
    combo->SelectAll();
    // The clipboard's "No" is searched among the items and becomes the key "N".
    Clipboard()->SetAsText(QStringLiteral("No"));
    c.paste(combo);
    EXPECT_EQ(combo->EditText(), "No");
    EXPECT_EQ(combo->Value().AsString(), "N");
    EXPECT_FALSE(combo->RecentListOpen());
  }
}

TEST(DBComboBoxX, KeyModeOffersOnlyItemsThatHaveAKey) {
  TPayTableForm f;
  TDBComboBoxX* combo = UnboundCombo(f, {"one", "two", "three"}, {"1", "2"});
  // "three" has no key, so only two items count.
  EXPECT_EQ(combo->UsableItemCount(), 2);
  // The first Down chooses "one", the second "two", and the third finds nothing further.
  for (int i = 0; i < 3; ++i) dbedits::PressKey(combo, Qt::Key_Down);
  EXPECT_EQ(combo->EditText(), "two");
  combo->SelectAll();
  // "th" could only match "three", which has no key, so the text stays "two".
  dbedits::Type(combo, "th");
  EXPECT_EQ(combo->EditText(), "two") << "an item without a key is never found";
}

TEST(DBComboBoxX, DeleteClearsAKeyUnlessTheFieldIsRequired) {
  TPayTableForm f;
  TDBComboBoxX* unbound = UnboundCombo(f, {"Yes", "No"}, {"Y", "N"});
  dbedits::PressKey(unbound, Qt::Key_Down);
  ASSERT_EQ(unbound->Value().AsString(), "Y");
  // On an unbound box, Delete clears the key to null.
  dbedits::PressKey(unbound, Qt::Key_Delete);
  EXPECT_TRUE(unbound->Value().IsNull());

  // The field is made required before the box is bound to it. Delete then leaves the first
  // record's key "Y" in place.
  f.Field("flag")->SetRequired(true);
  auto* bound = f.Place<TDBComboBoxX>("flag");
  for (const char* item : {"Yes", "No"}) bound->Items()->Add(item);
  for (const char* key : {"Y", "N"}) bound->KeyItems()->Add(key);
  bound->SetFocus();
  dbedits::PressKey(bound, Qt::Key_Delete);
  EXPECT_EQ(bound->Value().AsString(), "Y");
}

// Delete in key mode goes the way of every key first: OnKeyDown, then a button whose
// shortcut it is; only a Delete both let pass clears the key.
TEST(DBComboBoxX, KeyModeDeletePassesOnKeyDownAndTheButtonShortcutsBeforeItClearsTheKey) {
  TPayTableForm f;
  TDBComboBoxX* combo = UnboundCombo(f, {"Yes", "No"}, {"Y", "N"});
  QStringList heard;
  bool stopInOnKeyDown = false;
  combo->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    heard << QStringLiteral("OnKeyDown %1").arg(Key);
    // Setting Key to 0 stops the key before the box acts on it.
    if (stopInOnKeyDown) Key = 0;
  };
  // The text OnKeyDown records for Delete, which uses VK_DELETE's numeric code.
  const QString deleteDown = QStringLiteral("OnKeyDown %1").arg(VK_DELETE);

  dbedits::PressKey(combo, Qt::Key_Down);
  ASSERT_EQ(combo->Value().AsString(), "Y");
  stopInOnKeyDown = true;
  dbedits::PressKey(combo, Qt::Key_Delete);
  EXPECT_TRUE(heard.contains(deleteDown));
  EXPECT_EQ(combo->Value().AsString(), "Y") << "OnKeyDown stopped the key";

  stopInOnKeyDown = false;
  auto* extra = static_cast<TEditButtonX*>(combo->EditButtons()->Add());
  // An added button with Delete as its shortcut; its handler sets Handled, so the key goes no
  // further.
  extra->SetShortCut(ShortCut(VK_DELETE, TShiftState{}));
  extra->OnClick = [&](TObject*, bool& Handled) {
    heard << QStringLiteral("button");
    Handled = true;
  };
  heard.clear();
  dbedits::PressKey(combo, Qt::Key_Delete);
  EXPECT_EQ(heard, (QStringList{deleteDown, QStringLiteral("button")}));
  EXPECT_EQ(combo->Value().AsString(), "Y") << "the button took the key";

  // With the shortcut removed, Delete passes OnKeyDown and no button claims it, so the key is
  // cleared.
  extra->SetShortCut(0);
  heard.clear();
  dbedits::PressKey(combo, Qt::Key_Delete);
  EXPECT_EQ(heard, QStringList{deleteDown});
  EXPECT_TRUE(combo->Value().IsNull());
}

// A box that drops down on typing lets OnKeyPress see the character first; a character it
// stops opens nothing.
TEST(DBComboBoxX, AutoDropOpensTheListOnlyForACharacterOnKeyPressLetsThrough) {
  // Runs once in plain mode and once in key mode.
  for (const bool keyMode : {false, true}) {
    SCOPED_TRACE(keyMode ? "key mode" : "plain");
    TPayTableForm f;
    TDBComboBoxX* combo = UnboundCombo(f, {"Yes", "No"}, keyMode ? QStringList{"Y", "N"} : QStringList{});
    // AutoDrop makes typing open the list.
    combo->DropDownBox()->AutoDrop = true;
    std::vector<bool> openWhenSeen;
    combo->OnKeyPress = [&](TObject*, QChar& Key) {
      openWhenSeen.push_back(combo->ListVisible());
      // Setting the character to a null QChar stops it.
      if (Key == u'x') Key = QChar();
    };
    dbedits::Type(combo, "x");
    EXPECT_EQ(openWhenSeen, std::vector<bool>{false});
    EXPECT_FALSE(combo->ListVisible()) << "a stopped character";
    // "N" passes OnKeyPress while the list is still closed, then opens the list. The text becomes
    // "No" in either mode.
    dbedits::Type(combo, "N");
    EXPECT_EQ(openWhenSeen, (std::vector<bool>{false, false})) << "OnKeyPress sees the character before the list opens";
    EXPECT_TRUE(combo->ListVisible());
    EXPECT_EQ(combo->EditText(), "No");
  }
}

TEST(DBComboBoxX, TheListDropsDownWithTheItemSelectedAndReturnTakesItsChoice) {
  TPayTableForm f;
  TDBComboBoxX* combo = UnboundCombo(f, {"Yes", "No", "Maybe"}, {"Y", "N", "M"});
  // A Down before opening chooses "Yes", so the list drops down with index 0 selected.
  dbedits::PressKey(combo, Qt::Key_Down);
  dbedits::PressKey(combo, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(combo->ListVisible());
  EXPECT_EQ(combo->DropDownList()->ItemIndex(), 0);
  EXPECT_GE(combo->DropDownList()->Width(), combo->Width());
  // Two Downs in the open list reach "Maybe" at index 2, and the box's value stays put until
  // Return.
  dbedits::PressKey(combo, Qt::Key_Down);
  dbedits::PressKey(combo, Qt::Key_Down);
  EXPECT_EQ(combo->EditText(), "Yes") << "moving in the list does not change the value yet";
  dbedits::PressKey(combo, Qt::Key_Return, "\r");
  EXPECT_FALSE(combo->ListVisible());
  EXPECT_EQ(combo->Value().AsString(), "M");

  // Reopens, moves Up, and closes with Escape.
  dbedits::PressKey(combo, Qt::Key_Down, QString(), Qt::AltModifier);
  dbedits::PressKey(combo, Qt::Key_Up);
  dbedits::PressKey(combo, Qt::Key_Escape, "\x1b");
  EXPECT_FALSE(combo->ListVisible());
  EXPECT_EQ(combo->Value().AsString(), "M") << "Escape keeps the value";

  dbedits::PressKey(combo, Qt::Key_Down, QString(), Qt::AltModifier);
  // Setting the index to -1 from code while the list is open.
  combo->SelectedItemIndex(-1);
  EXPECT_EQ(combo->DropDownList()->ItemIndex(), -1) << "the open list follows the item chosen from code";
}

TEST(DBComboBoxX, AnItemChosenWithoutTypingLeavesTheRecentValuesClosed) {
  struct Case {
    const char* name;
    bool keyMode;
    std::function<void(TDBComboBoxX*)> choose;
    const char* text;
  };
  // The recent values hold "abc", "a" and "Lisa", so typing would offer some. Each case chooses an
  // item without typing.
  for (const Case& c : std::initializer_list<Case>{
         {"by code", false, [](TDBComboBoxX* b) { b->SelectedItemIndex(0); }, "abc"},
         {"a key given by code", true, [](TDBComboBoxX* b) { b->SetValue(Variant(QStringLiteral("L"))); }, "Lisa"},
         {"from the open list",
          false,
          [](TDBComboBoxX* b) {
            dbedits::PressKey(b, Qt::Key_Down, QString(), Qt::AltModifier);
            ASSERT_TRUE(b->DroppedDown());
            dbedits::PressKey(b, Qt::Key_Down);
            dbedits::PressKey(b, Qt::Key_Return, QStringLiteral("\r"));
          },
          "abc"},
         {"stepped with Down", false, [](TDBComboBoxX* b) { dbedits::PressKey(b, Qt::Key_Down); }, "abc"},
       }) {
    SCOPED_TRACE(c.name);
    TPayTableForm f;
    // In key mode "abc" has key "A" and "Lisa" has key "L", so the value "L" shows "Lisa".
    TDBComboBoxX* combo = UnboundCombo(f, {"abc", "Lisa"}, c.keyMode ? QStringList{"A", "L"} : QStringList{});
    combo->MRUList()->SetActive(true);
    for (const char* value : {"abc", "a", "Lisa"}) combo->MRUList()->Items()->Add(value);
    c.choose(combo);
    EXPECT_EQ(combo->Text(), c.text);
    EXPECT_FALSE(combo->RecentListOpen());
  }
}

TEST(DBComboBoxX, TheListShowsItsSizeGripOnlyWhenTheBoxIsSizable) {
  for (const bool sizable : {false, true}) {
    SCOPED_TRACE(sizable ? "sizable" : "fixed");
    TPayTableForm f;
    TDBComboBoxX* combo = UnboundCombo(f, {"Yes", "No"});
    // Sizable is set before the list opens.
    combo->DropDownBox()->Sizable = sizable;
    dbedits::PressKey(combo, Qt::Key_Down, QString(), Qt::AltModifier);
    ASSERT_TRUE(combo->ListVisible());
    EXPECT_EQ(combo->DropDownList()->SizeGrip()->Visible(), sizable);
    EXPECT_EQ(combo->DropDownList()->SizeGrip()->Showing(), sizable);
  }
}

TEST(DBComboBoxX, AFieldsEditMaskLeavesWithTheField) {
  struct Case {
    const char* name;
    std::function<void(TPayTableForm&, TDBComboBoxX*)> dropField;
  };
  for (const Case& c : std::initializer_list<Case>{
         {"data set closed", [](TPayTableForm& f, TDBComboBoxX*) { f.Query.Close(); }},
         {"unbound",
          [](TPayTableForm&, TDBComboBoxX* Combo) {
            Combo->SetDataField(String());
            Combo->SetDataSource(nullptr);
          }},
       }) {
    SCOPED_TRACE(c.name);
    TPayTableForm f;
    // The mask is set on the field; binding the box copies it to the box, as the ASSERT shows.
    f.Field("note")->SetEditMask("!>LL;0;_");
    auto* combo = f.Place<TDBComboBoxX>("note");
    ASSERT_EQ(combo->EditMask(), "!>LL;0;_");
    // Closes the data set or unbinds the box, according to the case.
    c.dropField(f, combo);
    EXPECT_EQ(combo->EditMask(), "");
  }
}

TEST(DBComboBoxX, AnOpenListTakesMovesWithAltUnlessTheyPressAButtonAndTypedCharactersStayText) {
  TPayTableForm f;
  // "(a)" begins with "(", which the typing check at the end relies on.
  TDBComboBoxX* combo = UnboundCombo(f, {"(a)", "b", "c", "d", "e"});
  auto* extra = static_cast<TEditButtonX*>(combo->EditButtons()->Add());
  // Alt+PageDown is the extra button's shortcut, so the open list must not take that key.
  extra->SetShortCut(ShortCut(VK_NEXT, TShiftState{ssAlt}));
  Integer extraClicks = 0;
  extra->OnClick = [&](TObject*, bool& Handled) {
    ++extraClicks;
    Handled = true;
  };
  dbedits::PressKey(combo, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(combo->ListVisible());
  // The list opens with nothing chosen; the first Down reaches index 0 and the second index 1.
  dbedits::PressKey(combo, Qt::Key_Down);
  dbedits::PressKey(combo, Qt::Key_Down);
  ASSERT_EQ(combo->DropDownList()->ItemIndex(), 1);
  struct Case { int key; Qt::KeyboardModifiers modifiers; Integer index; Integer clicks; };
  // Alt+Up moves to 0, Alt+Ctrl+End to the last index, 4, and Alt+PageUp stays at 0. Alt+PageDown
  // clicks the button instead and leaves the index at 0. The list stays open after every one.
  for (const Case& c : {Case{Qt::Key_Up, Qt::AltModifier, 0, 0},
                        Case{Qt::Key_End, Qt::AltModifier | Qt::ControlModifier, 4, 0},
                        Case{Qt::Key_PageUp, Qt::AltModifier, 0, 0},
                        Case{Qt::Key_PageDown, Qt::AltModifier, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " modifiers " << c.modifiers);
    dbedits::PressKey(combo, c.key, QString(), c.modifiers);
    EXPECT_TRUE(combo->ListVisible());
    EXPECT_EQ(combo->DropDownList()->ItemIndex(), c.index);
    EXPECT_EQ(extraClicks, c.clicks) << "a button's shortcut presses the button, not the list";
  }
  // '(' and '&' carry the codes of Down and Up, yet they are typed, not moves in the list.
  dbedits::Type(combo, "(");
  // "(" is typed and completes to "(a)", which selects index 0 of the list.
  EXPECT_EQ(combo->EditText(), "(a)");
  EXPECT_EQ(combo->DropDownList()->ItemIndex(), 0);
  // Selecting all lets "&" replace the text; it matches no item.
  combo->SelectAll();
  dbedits::Type(combo, "&");
  EXPECT_EQ(combo->EditText(), "&");
  // Alt+Down now closes the list.
  dbedits::PressKey(combo, Qt::Key_Down, QString(), Qt::AltModifier);
  EXPECT_FALSE(combo->ListVisible()) << "the main button's Alt+Down closes the list";
}

TEST(DBComboBoxX, AClickOnAKeyModeTextOpensTheListAndTheNextClickClosesIt) {
  TPayTableForm f;
  TDBComboBoxX* combo = UnboundCombo(f, {"Yes", "No"}, {"Y", "N"});
  // Leave first, so the click must also give the box the focus.
  f.Leave();
  dbedits::Click(combo, TPoint(5, 5));
  EXPECT_TRUE(combo->Focused());
  EXPECT_TRUE(combo->ListVisible()) << "the release of the opening press leaves it open";
  // A second click on the text closes the list it opened.
  dbedits::Click(combo, TPoint(5, 5));
  EXPECT_FALSE(combo->ListVisible());

  TPopupMenu menu(nullptr);
  TComponent* shownFor = nullptr;
  menu.OnPopup = [&](TObject*) { shownFor = menu.PopupComponent(); };
  combo->SetPopupMenu(&menu);
  // A right-button click asks for the context menu and leaves the list closed.
  dbedits::Click(combo, TPoint(5, 5), Qt::RightButton);
  EXPECT_EQ(shownFor, combo) << "a right-button release asks for the context menu";
  EXPECT_FALSE(combo->ListVisible());
}

TEST(DBComboBoxX, OnlyAPressOnAKeyModeTextOpensTheListNotOneOnTheItemsImage) {
  TPayTableForm f;
  TImageList images(f.Form);
  TDBComboBoxX* combo = TallComboWithImage(f, images);
  combo->Items()->Add("Yes");
  combo->KeyItems()->Add("Y");
  // A non-empty image area makes the two press points differ.
  ASSERT_GT(combo->ImageArea().Width(), 0);
  struct Case {
    const char* where;
    TPoint at;
    bool opens;
  };
  // Both points are at half the client height; only their x differs.
  const Integer middle = combo->ClientHeight() / 2;
  for (const Case& c : std::initializer_list<Case>{{"the image", TPoint(combo->ImageArea().Left + 2, middle), false},
                                                   {"the text", TPoint(combo->TextAreaRect().Left + 2, middle), true}}) {
    // Each case starts without the focus, and Escape closes a list that opened, so the next case
    // starts from a closed box.
    f.Leave();
    dbedits::Click(combo, c.at);
    EXPECT_EQ(combo->ListVisible(), c.opens) << c.where;
    if (combo->ListVisible()) dbedits::PressKey(combo, Qt::Key_Escape, QStringLiteral("\x1b"));
  }
}

TEST(DBComboBoxX, TheWheelScrollsAnOpenListInsteadOfSteppingTheItem) {
  TPayTableForm f;
  QStringList items;
  // Twelve items shown four rows at a time, so the open list has rows to scroll.
  for (int i = 0; i < 12; ++i) items << QStringLiteral("item %1").arg(i);
  TDBComboBoxX* combo = UnboundCombo(f, items);
  combo->DropDownBox()->Rows = 4;
  dbedits::PressKey(combo, Qt::Key_Down, QString(), Qt::AltModifier);
  ASSERT_TRUE(combo->ListVisible());
  // A wheel delta of -120 scrolls the list down one row, to top index 1. The box's item and text
  // stay empty.
  dbedits::Wheel(combo, -120);
  EXPECT_EQ(combo->DropDownList()->TopIndex(), 1);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_TRUE(combo->EditText().isEmpty());
}

TEST(DBComboBoxX, ItemsShowTheirImagesInTheListAndTheEdit) {
  TPayTableForm f;
  TImageList images(f.Form);
  // Images 30 pixels high make the list's rows 30 pixels tall.
  images.SetSize(8, 30);
  TDBComboBoxX* combo = UnboundCombo(f, {"Yes", "No", "Maybe"}, {"Y", "N", "M"});
  combo->SetImages(&images);
  EXPECT_TRUE(combo->EditImage()->Visible());
  // Maps item i to image 10 + i, so item 0 shows image 10.
  combo->OnGetItemImageIndex = [](TObject*, Integer ItemIndex, Integer& ImageIndex) { ImageIndex = 10 + ItemIndex; };
  dbedits::PressKey(combo, Qt::Key_Down);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->EditImage()->ImageIndex(), 10);
  dbedits::PressKey(combo, Qt::Key_Down, QString(), Qt::AltModifier);
  TPopupListboxX* list = combo->DropDownList();
  EXPECT_EQ(list->Images(), &images);
  EXPECT_EQ(list->ItemHeight(), 30) << "rows as tall as the images";
  Integer listImage = -1;
  ASSERT_TRUE(list->OnGetImageIndex);
  // The list asks the same handler: item 2 gives 12.
  list->OnGetImageIndex(list, 2, listImage);
  EXPECT_EQ(listImage, 12);
}

TEST(DBComboBoxX, AWrappingBoxStepsItemsOnlyWhenItsWholeTextIsSelected) {
  TPayTableForm f;
  TDBComboBoxX* combo = UnboundCombo(f, {"abc", "abd"});
  combo->SetWordWrap(true);
  dbedits::Type(combo, "abc");
  // The caret is at 1 with nothing selected, so Down does not step a wrapping box.
  combo->SetSelStart(1);
  dbedits::PressKey(combo, Qt::Key_Down);
  EXPECT_EQ(combo->EditText(), "abc");
  // With the whole text selected, Down steps from "abc" to "abd".
  combo->SelectAll();
  dbedits::PressKey(combo, Qt::Key_Down);
  EXPECT_EQ(combo->EditText(), "abd");
}

TEST(DBComboBoxX, AWrappingBoxWrapsTypedWordsInsideItsTextAreaAndLeavesReturnToTheForm) {
  TPayTableForm f;
  bool defaultClicked = false;
  // A default button elsewhere on the form, for the Return check below.
  auto* ok = new TButton(f.Form);
  ok->SetBounds(200, 150, 75, 25);
  ok->SetParent(f.Form);
  ok->SetDefault(true);
  ok->OnClick = [&](TObject*) { defaultClicked = true; };
  TImageList images(f.Form);
  TDBComboBoxX* combo = TallComboWithImage(f, images);
  combo->SetWordWrap(true);
  combo->SetFocus();
  const QString typed = QStringLiteral("基本工资 岗位津贴 绩效奖金");
  // The 60-pixel box with an image is too narrow for the three words on one line.
  dbedits::Type(combo, typed);
  ASSERT_EQ(combo->EditText(), typed);
  EXPECT_GE(combo->Perform(EM_GETLINECOUNT), 2);

  auto* window = qobject_cast<QPlainTextEdit*>(combo->Handle());
  ASSERT_TRUE(window) << "a wrapping box has a multi-line window";
  // Every caret position lies inside the text area: none under the image or the button.
  const TRect area = combo->TextAreaRect();
  // The text area's corners in screen coordinates, to compare with caret positions mapped to the
  // screen.
  const TPoint areaLeft = combo->ClientToScreen(area.TopLeft()), areaRight = combo->ClientToScreen(area.BottomRight());
  QTextCursor caret(window->document());
  // -1 until a caret is found on a line below the first.
  qsizetype secondLineStart = -1;
  QRect secondLineCaret;
  // Every position from 0 up to and including the end of the text.
  for (int i = 0; i <= typed.size(); ++i) {
    caret.setPosition(i);
    const QRect r = window->cursorRect(caret);
    const int x = window->viewport()->mapToGlobal(r.topLeft()).x();
    EXPECT_GE(x, areaLeft.X) << i;
    EXPECT_LE(x, areaRight.X) << i;
    // The first position whose caret top is below the caret at position 0 starts the second line.
    if (secondLineStart < 0 && i > 0 && r.top() > window->cursorRect(QTextCursor(window->document())).top()) {
      secondLineStart = i;
      secondLineCaret = r;
    }
  }
  ASSERT_GT(secondLineStart, 0) << "the words go on on a second line";

  // A click on the second line puts the caret where it was pressed.
  const QPoint press(secondLineCaret.left() + 2, secondLineCaret.center().y());
  // The press lands 2 pixels right of that caret, at half its height, on the viewport that the
  // multi-line window draws in.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, press, window->viewport()->mapToGlobal(press), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->viewport(), &e);
  }
  // The caret lands at the start of the second line.
  EXPECT_EQ(combo->SelStart(), secondLineStart);

  // Return adds no line and reaches the default button.
  dbedits::PressKey(combo, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(combo->EditText(), typed) << "Return is no line break";
  EXPECT_TRUE(defaultClicked) << "Return goes to the form's default button";

  // Turning wrap off replaces the multi-line window and keeps the text.
  combo->SetWordWrap(false);
  EXPECT_FALSE(qobject_cast<QPlainTextEdit*>(combo->Handle())) << "back to a single-line window";
  EXPECT_EQ(combo->EditText(), typed);
}

TEST(DBComboBoxX, TheRequiredMarkRunsUnderTheTextAreaOnlyWrappedOrNot) {
  TPayTableForm f;
  TImageList images(f.Form);
  TDBComboBoxX* combo = TallComboWithImage(f, images);
  // With highlighting on, the box draws its required mark in red.
  combo->SetHighlightRequired(true);
  for (const bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapped" : "one line");
    combo->SetWordWrap(wrap);
    ASSERT_EQ(qobject_cast<QPlainTextEdit*>(combo->Handle()) != nullptr, wrap);
    const TRect area = combo->TextAreaRect();
    ASSERT_GT(area.Left, 0) << "the image is beside the text";
    ASSERT_LT(area.Right, combo->ClientWidth()) << "and the button";
    // Pending paints are processed before the grab.
    QApplication::processEvents();
    // The red dots are the mark's: nothing else in the box is red.
    const QImage img = combo->Handle()->grab().toImage();
    // Finds the leftmost and rightmost columns that hold a pure red pixel.
    int first = img.width(), last = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixelColor(x, y) == QColor(Qt::red)) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    // The grab is of the whole window, so the text area is shifted by the client rect's offset
    // within that window.
    const Integer inWindow = combo->ClientRectInWindow().Left;
    ASSERT_GE(last, 0) << "the mark shows";
    EXPECT_GE(first, inWindow + area.Left) << "not under the image";
    EXPECT_LT(last, inWindow + area.Right) << "nor under the button";
    // The mark must span the text area's width, less 8 pixels.
    EXPECT_GE(last - first, area.Width() - 8) << "along the text area";
  }
}

TEST(DBComboBoxX, AWrappedTextGetsItsTooltipOnlyWhenItsLinesOverflowTheTextArea) {
  TPayTableForm f;
  TDBComboBoxX* combo = UnboundCombo(f, {});
  combo->SetTooltips(true);
  combo->SetAutoSize(false);
  TBitmap scratch(1, 1);
  scratch.Canvas()->Font()->Assign(combo->Font());
  // One line's height in the box's font, measured on a scratch bitmap.
  const Integer lineHeight = scratch.Canvas()->TextHeight(QStringLiteral("工"));
  // Keeps the box's border and gives it a client area three lines and 2 pixels high.
  combo->SetHeight(combo->Height() - combo->ClientHeight() + 3 * lineHeight + 2);
  const QString threeWords = QStringLiteral("基本工资 岗位津贴 绩效奖金");
  // Four copies of the three words, joined by single spaces: twelve words.
  const QString manyWords = (threeWords + u' ').repeated(4).trimmed();
  struct Case { bool wrap; QString text; bool tip; };
  // On one line, the three words overflow the width, so a tip shows. Wrapped, they fit within
  // three lines, so none shows. Wrapped, the twelve words overflow the height, so a tip shows.
  for (const Case& c : {Case{false, threeWords, true}, Case{true, threeWords, false}, Case{true, manyWords, true}}) {
    SCOPED_TRACE(c.text.toStdString() + (c.wrap ? " wrapped" : " on one line"));
    combo->SetWordWrap(c.wrap);
    combo->SetText(c.text);
    ASSERT_GT(scratch.Canvas()->TextWidth(threeWords), combo->TextAreaRect().Width()) << "more than one line";
    THintInfo info;
    // CM_HINTSHOW returns 0 and fills HintStr when the tip shows, and 1 when it does not.
    EXPECT_EQ(combo->Perform(CM_HINTSHOW, 0, LPARAM(&info)), c.tip ? 0 : 1);
    EXPECT_EQ(info.HintStr, c.tip ? c.text : String());
  }
}

TEST(DBComboBoxX, TheConfirmingHandlerCanTurnAnAcceptedCloseUpDown) {
  TPayTableForm f;
  TDBComboBoxX* combo = UnboundCombo(f, {"Yes", "No"}, {"Y", "N"});
  bool confirmAsked = false, closedAccepted = true;
  // Records the Accept it received, true after Return, and then refuses. OnCloseUp gets false, so
  // the value stays null.
  combo->OnConfirmCloseUp = [&](TObject*, bool& Accept) {
    confirmAsked = Accept;
    Accept = false;
  };
  combo->OnCloseUp = [&](TObject*, bool Accept) { closedAccepted = Accept; };
  dbedits::PressKey(combo, Qt::Key_Down, QString(), Qt::AltModifier);
  dbedits::PressKey(combo, Qt::Key_Down);
  dbedits::PressKey(combo, Qt::Key_Return, "\r");
  EXPECT_FALSE(combo->ListVisible());
  EXPECT_TRUE(confirmAsked);
  EXPECT_FALSE(closedAccepted);
  EXPECT_TRUE(combo->Value().IsNull());
}

TEST(DBComboBoxX, APressDraggedIntoTheOpenListChoosesTheItemWhereItComesUp) {
  // From the arrow of a plain box, and from the text of a key-mode box, which opens on a press.
  // A key-mode box pressed while another control has the focus takes the focus with the press.
  struct Case { const char* name; bool keyMode; bool focusElsewhere; };
  // Each case presses at its own point, then drags into the list and releases on item 2.
  for (const Case& c : {Case{"arrow", false, false}, Case{"key-mode text", true, false},
                        Case{"key-mode text, unfocused", true, true}}) {
    SCOPED_TRACE(c.name);
    TPayTableForm f;
    TDBComboBoxX* combo = c.keyMode ? UnboundCombo(f, {"Yes", "No", "Maybe"}, {"Y", "N", "M"})
                                    : UnboundCombo(f, {"Yes", "No", "Maybe"});
    // Another box takes the focus, since UnboundCombo focuses the box it makes.
    if (c.focusElsewhere) UnboundCombo(f, {});
    ASSERT_EQ(combo->Focused(), !c.focusElsewhere);
    // A plain box is pressed at the middle of its button 0; a key-mode box at (5, 5) in its text.
    const TPoint pressed = c.keyMode ? TPoint(5, 5) : dbedits::MiddleOf(combo->ButtonControl(0));
    SetCursorPos(combo->ClientToScreen(pressed));
    dbedits::MouseEvent(combo, QEvent::MouseMove, pressed, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(CursorShape(), crArrow) << "over the button, and over all of a key-mode box";
    dbedits::MouseEvent(combo, QEvent::MouseButtonPress, pressed);
    ASSERT_TRUE(combo->ListVisible());
    TPopupListboxX* list = combo->DropDownList();
    const TRect item = list->ItemRect(2);
    const TPoint screen = list->ClientToScreen(TPoint((item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2));
    // Moves to the centre of item 2 with the left button held, in the combo's coordinates.
    dbedits::MouseEvent(combo, QEvent::MouseMove, combo->ScreenToClient(screen), Qt::NoButton, Qt::LeftButton);
    QWidget* grabber = QWidget::mouseGrabber();
    // From here the mouse grabber lies inside the list, so the release goes to it.
    ASSERT_TRUE(grabber && list->Handle()->isAncestorOf(grabber)) << "the list follows the mouse from here";
    EXPECT_TRUE(combo->ListVisible());
    const QPointF local = grabber->mapFromGlobal(QPointF(screen.X, screen.Y));
    // The release is at the same screen point, mapped into the grabber's coordinates.
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(screen.X, screen.Y), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(grabber, &release);
    // The release ends the grab and closes the list on "Maybe".
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(combo->ListVisible());
    EXPECT_EQ(combo->EditText(), "Maybe");
    EXPECT_EQ(f.Exceptions, QStringList());
  }
}

TEST(DBComboBoxX, KeyModeSearchesACharacterBeyondTheBasicPlaneWhole) {
  // Both characters open with the same first half.
  const QString first = QString::fromUcs4(U"\U00020000甲"), second = QString::fromUcs4(U"\U00020001乙");
  TPayTableForm f;
  TDBComboBoxX* combo = UnboundCombo(f, {first, second}, {"1", "2"});
  // The same character arrives once as a key event's text and once as an input-method commit.
  for (const bool byInputMethod : {false, true}) {
    SCOPED_TRACE(byInputMethod ? "input method" : "key");
    // Each pass starts with no key and the whole text selected.
    combo->SetValue(Variant::Null());
    combo->SelectAll();
    const QString typed = QString::fromUcs4(U"\U00020001");
    if (byInputMethod) {
      QInputMethodEvent commit;
      commit.setCommitString(typed);
      QApplication::sendEvent(combo->Handle(), &commit);
    } else {
      dbedits::PressKey(combo, 0, typed);
    }
    // Searching the whole character finds the second item, not the first.
    EXPECT_EQ(combo->EditText(), second);
    EXPECT_EQ(combo->Value().AsString(), "2");
  }
}

TEST(DBComboBoxX, ClearEmptiesTheKeyOfAKeyModeBoxAndTheTextOfAPlainOne) {
  struct Case {
    const char* name;
    bool keyMode;
  };
  for (const Case& c : {Case{"key mode", true}, Case{"plain", false}}) {
    SCOPED_TRACE(c.name);
    TPayTableForm f;
    auto* combo = f.Place<TDBComboBoxX>("flag");
    // The items equal the field's "Y" and "N", so a plain box shows the same text as a key-mode
    // one.
    for (const char* item : {"Y", "N"}) combo->Items()->Add(item);
    if (c.keyMode)
      for (const char* key : {"Y", "N"}) combo->KeyItems()->Add(key);
    combo->SetFocus();
    ASSERT_EQ(combo->EditText(), "Y");
    combo->Clear();
    EXPECT_EQ(combo->EditText(), "");
    EXPECT_EQ(combo->ItemIndex(), -1);
    // After Clear the value reads as an empty string in both modes.
    EXPECT_TRUE(VarToStr(combo->Value()).isEmpty());
    EXPECT_EQ(f.Field("flag")->AsString(), "") << "the field holds no key any more";
  }
}

TEST(DBComboBoxX, AKeyModeBoxKeepsItsWindowReadOnlyWhereEnteringOpensTheWindow) {
  // The test runs under the "zh_CN" locale, which TPinnedLocale keeps in force for its scope.
  dbedits::TPinnedLocale chinese("zh_CN");
  TPayTableForm f;
  auto* combo = f.Place<TDBComboBoxX>("flag");
  for (const char* item : {"Yes", "No"}) combo->Items()->Add(item);
  for (const char* key : {"Y", "N"}) combo->KeyItems()->Add(key);
  combo->SetFocus();
  // The cast reads the ReadOnly of the inner edit class.
  EXPECT_TRUE(static_cast<TCustomEdit*>(combo)->ReadOnly()) << "the shown item is never typed over";
  dbedits::Type(combo, "n");
  EXPECT_EQ(combo->EditText(), "No") << "characters still search the items";
}

// An empty field is keyed by an empty text, so an empty key names the item it shows, whether
// the box is browsing or focused.
TEST(DBComboBoxX, AnEmptyFieldShowsTheItemOfAnEmptyKey) {
  for (const bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "focused" : "browsing");
    TPayTableForm f;
    auto* combo = f.Place<TDBComboBoxX>("note");
    for (const char* item : {"None", "A"}) combo->Items()->Add(item);
    // The empty key belongs to "None" and the key "a" to "A".
    for (const char* key : {"", "a"}) combo->KeyItems()->Add(key);
    if (focused) combo->SetFocus();
    // The first record's "note" holds "a".
    ASSERT_EQ(combo->EditText(), "A");
    f.Query.Next();
    // The second record's "note" is null, which is keyed by the empty text.
    ASSERT_TRUE(f.Field("note")->IsNull());
    EXPECT_EQ(combo->EditText(), "None");
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_FALSE(combo->Value().IsNull());
    EXPECT_EQ(combo->Value().AsString(), "");
  }
}

TEST(DBComboBoxX, KeysAreCaseSensitiveInTheLibrarysStringList) {
  TPayTableForm f;
  auto* combo = f.Place<TDBComboBoxX>("note");
  // The keys live in the library's TStringListX, where "A" and "a" are different keys.
  EXPECT_EQ(combo->KeyItems()->ClassName(), "TStringListX");
  for (const char* item : {"upper", "lower"}) combo->Items()->Add(item);
  for (const char* key : {"A", "a"}) combo->KeyItems()->Add(key);
  EXPECT_EQ(combo->EditText(), "lower") << "the field holds 'a'";
  combo->SetFocus();
  // Up moves from "lower", index 1, to "upper", index 0; leaving then stores its key "A".
  dbedits::PressKey(combo, Qt::Key_Up);
  ASSERT_EQ(combo->EditText(), "upper");
  f.Leave();
  EXPECT_EQ(f.Field("note")->AsString(), "A");
}
