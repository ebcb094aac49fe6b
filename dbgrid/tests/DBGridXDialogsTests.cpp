// The custom filter dialog and the find dialog, driven as the user would while they are
// shown modally.
#include "DBGridXTestSupport.h"
#include "RowModeGrid.h"
#include "dbgrid/DBGridXFilterEdit.h"
#include "dbgrid/DBGridXFindDlgs.h"
#include "dbgrid/DBGridXGlobals.h"
#include "dbgrid/DBGridXSimpleFilterDlg.h"
#include <QKeyEvent>
#include <QTimer>

using dbgridtest::TGridForm;

namespace {

// Synthetic keys sent to a control's window, as the user types them.
void PressKey(TWinControl* Control, int Key, const QString& Text = QString(),
              Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  // QApplication::sendEvent delivers synchronously, so the control has handled both the press and
  // the release before PressKey returns. Text is what a typed character carries; it stays empty
  // for bare keys such as Ctrl.
  QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
  QApplication::sendEvent(Control->Handle(), &press);
  QKeyEvent release(QEvent::KeyRelease, Key, Modifiers, Text);
  QApplication::sendEvent(Control->Handle(), &release);
}

// Scans the screen's forms for the first one of type TFormClass that is modal at the moment. A
// form of the same class that is open but not modal is skipped. Returns nullptr if there is no
// such form.
template <class TFormClass>
TFormClass* OpenModalForm() {
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    if (auto* form = dynamic_cast<TFormClass*>(Screen->Forms(i)); form && form->Modal()) return form;
  return nullptr;
}

// Runs Steps on the modal form once its loop runs; a form the steps leave open is cancelled.
template <class TFormClass>
void WhenModal(std::function<void(TFormClass*)> Steps) {
  // A zero-delay single shot fires only once control is back in an event loop. The show call made
  // after WhenModal runs such a loop, so Steps act on the dialog while the test is still blocked
  // inside that call. WhenModal must therefore be called before the show call, not after it.
  QTimer::singleShot(0, [Steps] {
    TFormClass* form = OpenModalForm<TFormClass>();
    if (!form) {
      // ADD_FAILURE records a non-fatal failure, because a fatal gtest assertion cannot end the
      // test from inside the timer lambda.
      ADD_FAILURE() << "the expected modal form is not open";
      return;
    }
    Steps(form);
    // Only a form that is still modal and has no result gets mrCancel, so steps that clicked OK or
    // Cancel keep their own result. This also ends the modal loop when a failed expectation cut
    // the steps short.
    if (form->Modal() && form->ModalResult() == mrNone) form->SetModalResult(mrCancel);
  });
}

// A 500 by 200 grid form bound to its query. Exceptions the application would show are collected
// in Errors instead, so a test can require that none or exactly one was raised.
struct TDialogForm : TGridForm {
  TDialogForm() : TGridForm(500, 200) {
    InitializeGridUnit();
    Bind();
    // The old handler is saved here and put back by the destructor, so each fixture leaves the
    // global Application hook as it found it.
    FPrevious = Application->OnException;
    Application->OnException = [this](TObject*, const Exception& E) { Errors << E.Message(); };
  }
  ~TDialogForm() { Application->OnException = FPrevious; }
  TColumnX* Column(Integer Index) { return Grid->Columns()->Items(Index); }
  QStringList Errors;
private:
  TExceptionEvent FPrevious;
};

// Indexes the dialog's operator text table by code, so that combo box items can be looked up by
// their displayed text.
String OperatorText(Integer Code) { return QString::fromUtf8(SSimpleFilterOperatorTexts[Code]); }

}  // namespace

TEST(CustomFilterDialog, OperatorsRoundTripThroughTheColumnFilter) {
  TDialogForm f;
  struct Case {
    Integer Column;
    Integer Code1;
    const char* Value1;
    bool Or;
    Integer Code2;
    const char* Value2;
    const char* Text;
  };
  // Each case picks two operators and values and the AND/OR choice, clicks OK, then compares the
  // column filter's text. For example, column 2 with code 3 and "1500" gives ">1500". Codes 4 and
  // 6 with 1000 and 3000 joined by AND give ">=1000 AND <=3000". A second code of 0 leaves out the
  // second condition.
  for (const Case& c : std::initializer_list<Case>{
           {2, 3, "1500", false, 0, "", ">1500"},
           {2, 4, "1000", false, 6, "3000", ">=1000 AND <=3000"},
           {1, 7, "Zh", false, 0, "", "~Zh%"},
           {1, 10, "ng", true, 11, "an", "!~%ng OR ~%an%"},
           {1, 12, "(a)", false, 0, "", "!~'%(a)%'"},
           {1, 13, "L_", false, 0, "", "~L_"},
           {1, 15, "Li,Wang", false, 0, "", "in(Li,Wang)"},
           {1, 16, "Li", false, 0, "", "!in(Li)"},
           {1, 17, "ignored", true, 18, "", "=Null OR <>Null"},
           {1, 1, "O'Brien", false, 0, "", "=O'Brien"}}) {
    // The expected expression. FilterText must give back the same text when the dialog is opened
    // again.
    const String typed = QString::fromUtf8(c.Text);
    // The steps capture c by reference. This is sound because ShowCustomFilterDialog does not
    // return until the queued steps have run inside its modal loop.
    WhenModal<TDBGridXSimpleFilterDialog>([&](TDBGridXSimpleFilterDialog* d) {
      d->SelectOperator(d->ComboBox1, c.Code1);
      d->DBComboBoxEh1->SetText(QString::fromUtf8(c.Value1));
      d->SelectOperator(d->ComboBox2, c.Code2);
      d->DBComboBoxEh2->SetText(QString::fromUtf8(c.Value2));
      (c.Or ? d->rbOr : d->rbAnd)->SetChecked(true);
      d->bOk->Click();
    });
    // True only when OK closed the dialog; the message names the failing case.
    EXPECT_TRUE(ShowCustomFilterDialog(f.Column(c.Column))) << c.Text;
    EXPECT_EQ(f.Column(c.Column)->STFilter()->ExpressionStr(), typed);

    // Opened again, the dialog shows the stored condition as it was composed.
    WhenModal<TDBGridXSimpleFilterDialog>([&](TDBGridXSimpleFilterDialog* d) {
      EXPECT_EQ(d->OperatorCode(d->ComboBox1), c.Code1) << c.Text;
      // The "=Null" case, code 17, was typed with the value "ignored", so the value box is not
      // compared for it.
      if (c.Code1 != 17) {
        EXPECT_EQ(d->DBComboBoxEh1->Text(), QString::fromUtf8(c.Value1)) << c.Text;
      }
      EXPECT_EQ(d->OperatorCode(d->ComboBox2), c.Code2) << c.Text;
      EXPECT_EQ(d->rbOr->Checked(), c.Or) << c.Text;
      EXPECT_EQ(d->FilterText(), typed);
      d->bCancel->Click();
    });
    // Cancel returns false and leaves the stored filter as it was.
    EXPECT_FALSE(ShowCustomFilterDialog(f.Column(c.Column)));
    // Cleared so that each case opens the dialog on a column without a filter.
    f.Column(c.Column)->STFilter()->Clear();
  }
  EXPECT_TRUE(f.Errors.isEmpty()) << f.Errors.join(u'\n').toStdString();
}

// A stored pattern loads as the operator its wildcards stand for, the wildcards taken off the
// value; a lone "%" is a leading and a trailing one at once.
TEST(CustomFilterDialog, AStoredPatternLoadsAsTheOperatorOfItsWildcards) {
  TDialogForm f;
  struct Case {
    const char* Stored;
    Integer Code;
    const char* Shown;
  };
  for (const Case& c : std::initializer_list<Case>{{"~Zh%", 7, "Zh"},
                                                   {"!~Zh%", 8, "Zh"},
                                                   {"~%ng", 9, "ng"},
                                                   {"!~%ng", 10, "ng"},
                                                   {"~%an%", 11, "an"},
                                                   {"!~%an%", 12, "an"},
                                                   {"~%", 11, ""},
                                                   {"!~%", 12, ""},
                                                   {"~L_", 13, "L_"},
                                                   {"!~L_", 14, "L_"}}) {
    // Sets the stored text directly, without the dialog, so the test checks only how the dialog
    // parses it on load.
    f.Column(1)->STFilter()->SetExpressionText(QString::fromUtf8(c.Stored));
    // The operand holds everything after the first '~' with its wildcards, so "!~%an%" keeps
    // "%an%". The dialog then strips the wildcards to show the value.
    ASSERT_EQ(VarToStr(f.Column(1)->STFilter()->Expression().FirstOperand),
              QString::fromUtf8(c.Stored).section(u'~', 1))
        << c.Stored;
    WhenModal<TDBGridXSimpleFilterDialog>([&](TDBGridXSimpleFilterDialog* d) {
      // "~%" loads as code 11 with an empty value, the same operator as "~%an%". "~L_" keeps its
      // underscore and shows "L_" under code 13.
      EXPECT_EQ(d->OperatorCode(d->ComboBox1), c.Code) << c.Stored;
      EXPECT_EQ(d->DBComboBoxEh1->Text(), QString::fromUtf8(c.Shown)) << c.Stored;
      d->bCancel->Click();
    });
    EXPECT_FALSE(ShowCustomFilterDialog(f.Column(1))) << c.Stored;
    f.Column(1)->STFilter()->Clear();
  }
  EXPECT_TRUE(f.Errors.isEmpty()) << f.Errors.join(u'\n').toStdString();
}

TEST(CustomFilterDialog, AKeyedPickColumnShowsThePickTextsOfTheKeysItFilters) {
  TDialogForm f;
  TColumnX* column = f.Column(1);
  // KeyList and PickList pair line by line: "Li" is the stored key for the first pick text and
  // "Wang" for the second.
  column->KeyList()->SetText(QStringLiteral("Li\nWang"));
  column->PickList()->SetText(QString::fromUtf8("李四\n王五"));
  struct Case {
    const char* Typed;
    Integer Code;
    const char* Shown;
    const char* Keys;
  };
  for (const Case& c : std::initializer_list<Case>{{"=李四", 1, "李四", "Li"},
                                                   {"<>王五", 2, "王五", "Wang"},
                                                   {"in(李四,王五)", 15, "李四,王五", "Li,Wang"},
                                                   {"=Zhao", 1, "Zhao", "Zhao"}}) {
    // The typed text uses pick texts, and the filter stores the matching keys. "Zhao" appears in
    // neither list, so it is stored as typed.
    column->STFilter()->SetExpressionText(QString::fromUtf8(c.Typed));
    const Variant operand = column->STFilter()->Expression().FirstOperand;
    // An "in(...)" operand is a variant array. keysOf joins its items with commas, so one string
    // comparison covers both a single value and a list.
    const auto keysOf = [](const Variant& Value) {
      QStringList keys;
      for (int i = 0; Value.IsArray() && i < Value.ArrayLength(); ++i) keys << VarToStr(Value[i]);
      return Value.IsArray() ? keys.join(u',') : VarToStr(Value);
    };
    ASSERT_EQ(keysOf(operand), QString::fromUtf8(c.Keys)) << c.Typed;
    WhenModal<TDBGridXSimpleFilterDialog>([&](TDBGridXSimpleFilterDialog* d) {
      EXPECT_EQ(d->OperatorCode(d->ComboBox1), c.Code) << c.Typed;
      EXPECT_EQ(d->DBComboBoxEh1->Text(), QString::fromUtf8(c.Shown)) << c.Typed;
      // OK stores the shown pick texts back, and the check after it proves they map to the same
      // keys again.
      d->bOk->Click();
    });
    EXPECT_TRUE(ShowCustomFilterDialog(column)) << c.Typed;
    EXPECT_EQ(keysOf(column->STFilter()->Expression().FirstOperand), QString::fromUtf8(c.Keys))
        << c.Typed << ": the shown texts read back as the same keys";
    column->STFilter()->Clear();
  }
  EXPECT_TRUE(f.Errors.isEmpty()) << f.Errors.join(u'\n').toStdString();
}

TEST(CustomFilterDialog, ANumberColumnOffersNoLikeItemsAndQuotedValuesKeepTheirQuotes) {
  TDialogForm f;
  // The field's type decides, also where key and pick lists show texts in place of the numbers.
  for (const bool lists : {false, true}) {
    TColumnX* base = f.Column(2);
    if (lists) {
      base->KeyList()->SetText(QStringLiteral("1000\n2000.5"));
      base->PickList()->SetText(QStringLiteral("low\nhigh"));
    }
    // A LIKE on a number column, which the dialog has no item to show.
    base->STFilter()->SetExpressionText("~5");
    WhenModal<TDBGridXSimpleFilterDialog>([&](TDBGridXSimpleFilterDialog* d) {
      // The number column's combo offers 11 items, and the code 13 text is not among them.
      EXPECT_EQ(d->ComboBox1->Items()->Count(), 11) << "lists " << lists;
      EXPECT_EQ(d->ComboBox1->Items()->IndexOf(OperatorText(13)), -1) << "lists " << lists;
      EXPECT_EQ(d->ComboBox1->Items()->IndexOf(QStringLiteral("大雨")), 3) << "lists " << lists;
      EXPECT_EQ(d->ComboBox1->ItemIndex(), -1) << "lists " << lists << ": a stored LIKE has no item here";
      if (!lists) {
        EXPECT_EQ(d->FilterText(), "5") << "and is stored back as the bare value";
      }
      d->bCancel->Click();
    });
    // The result is not checked, since the steps only cancel.
    ShowCustomFilterDialog(base);
    // Lists and filter are cleared so the second pass, and the text-column check after the loop,
    // start from a plain column.
    base->KeyList()->Clear();
    base->PickList()->Clear();
    base->STFilter()->Clear();
  }

  WhenModal<TDBGridXSimpleFilterDialog>([&](TDBGridXSimpleFilterDialog* d) {
    d->SelectOperator(d->ComboBox1, 1);
    // This differs from the "=O'Brien" case of the first test only by the leading space. Here the
    // stored text is quoted and the apostrophe is doubled, while the operand keeps the raw value.
    d->DBComboBoxEh1->SetText(QStringLiteral(" O'Brien"));
    d->bOk->Click();
  });
  ASSERT_TRUE(ShowCustomFilterDialog(f.Column(1)));
  EXPECT_EQ(f.Column(1)->STFilter()->ExpressionStr(), "=' O''Brien'");
  EXPECT_EQ(VarToStr(f.Column(1)->STFilter()->Expression().FirstOperand), " O'Brien");
}

TEST(CustomFilterDialog, ARejectedTextKeepsTheDialogOpenAndTheOldFilter) {
  TDialogForm f;
  // The filter that must survive the failed OK.
  f.Column(2)->STFilter()->SetExpressionText(">1000");
  bool stillOpen = false;
  WhenModal<TDBGridXSimpleFilterDialog>([&](TDBGridXSimpleFilterDialog* d) {
    // Code 15 with an empty value cannot be parsed. The error goes to Errors through
    // Application->OnException, and the dialog is not closed.
    d->SelectOperator(d->ComboBox1, 15);
    d->DBComboBoxEh1->SetText(QString());
    d->bOk->Click();
    // A second zero-delay shot runs after the OK click has been handled and control is back in the
    // modal loop. It records whether the dialog is still modal, then cancels it.
    QTimer::singleShot(0, [&stillOpen, d] {
      stillOpen = d->Modal();
      d->bCancel->Click();
    });
  });
  EXPECT_FALSE(ShowCustomFilterDialog(f.Column(2)));
  EXPECT_TRUE(stillOpen);
  // Exactly one exception, and it is the parse message.
  ASSERT_EQ(f.Errors.size(), 1);
  EXPECT_TRUE(f.Errors[0].startsWith("'(' expected")) << f.Errors[0].toStdString();
  EXPECT_EQ(f.Column(2)->STFilter()->ExpressionStr(), ">1000");
  // The stored filter is unchanged, both as text and as its parsed first operator.
  EXPECT_EQ(f.Column(2)->STFilter()->Expression().FirstOperator, stoGreaterX);
}

TEST(FindDialog, CtrlFOpensItAndItSearchesAsTheSettingsSay) {
  TDialogForm f;
  // With dghDialogFind, Ctrl+F on the grid opens the find dialog.
  f.Grid->SetOptionsX(f.Grid->OptionsX() + TDBGridXOptions{dghDialogFind});
  // Starting from the first record makes the RecNo values predictable.
  f.Query.First();
  std::vector<Integer> recNos;
  WhenModal<TDBGridXFindDlg>([&](TDBGridXFindDlg* d) {
    EXPECT_EQ(d->cbFindIn->Items()->Strings(d->cbFindIn->Items()->Count() - 1), "<All>");
    EXPECT_EQ(d->cbFindDirection->Text(), QStringLiteral("全局"));
    // The last item, "<All>", searches every column.
    d->cbFindIn->SelectedItemIndex(d->cbFindIn->Items()->Count() - 1);
    d->cbText->SetText(QStringLiteral("a"));
    d->bFind->Click();
    recNos.push_back(f.Query.RecNo());  // Zhang: "全局" starts from the top
    d->bFind->Click();
    recNos.push_back(f.Query.RecNo());  // then on downwards from the match: Wang
    PressKey(d, Qt::Key_Control, QString(), Qt::ControlModifier);
    d->bFind->Click();
    recNos.push_back(f.Query.RecNo());  // Ctrl turns it upwards: Zhang
    // A key without Ctrl follows. The later flag search goes down from record 1 to 3, so the
    // upward direction no longer holds there.
    PressKey(d, Qt::Key_A, QString(), Qt::NoModifier);
    d->cbText->SetText(QStringLiteral("nobody"));
    d->bFind->Click();
    recNos.push_back(f.Query.RecNo());  // no match leaves the record
    d->cbFindIn->SelectedItemIndex(d->cbFindIn->Items()->IndexOf(QStringLiteral("flag")));
    d->cbText->SetText(QStringLiteral("x"));
    d->bFind->Click();
    recNos.push_back(f.Query.RecNo());  // one column only: flag 'x' of Wang
    // "a", "nobody" and "x" were searched; "a" was searched three times but is listed once.
    EXPECT_EQ(d->cbText->Items()->Count(), 3) << "each text searched is kept once";
    d->bCancel->Click();
  });
  // KeyDown takes the key by reference, so it is passed as a variable. The call returns once the
  // steps have cancelled the dialog.
  Word key = 'F';
  f.Grid->KeyDown(key, TShiftState{ssCtrl});
  // The records traced above: 1 for Zhang, 3 for Wang, back up to 1, unchanged at 1, then 3 for
  // the flag match.
  EXPECT_EQ(recNos, (std::vector<Integer>{1, 3, 1, 1, 3}));
}

// Over a memory table shown as a tree the dialog has its full height and offers the tree
// range; over rows of any other kind both are gone and the form ends above them.
TEST(FindDialog, ItOffersTheTreeRangeOverATreeOnly) {
  InitializeGridUnit();
  // Each row mode gets a fresh grid with the find option on.
  for (const dbgridtest::TRowModeCase mode : dbgridtest::AllRowModes()) {
    dbgridtest::TRowModeGrid g(mode);
    g.Grid->SetOptionsX(g.Grid->OptionsX() + TDBGridXOptions{dghDialogFind});
    g.Grid->SetFocus();
    const bool tree = mode == dbgridtest::TRowModeCase::TreeView;
    bool shown = false;
    WhenModal<TDBGridXFindDlg>([&](TDBGridXFindDlg* d) {
      shown = true;
      EXPECT_EQ(d->Label4->Visible(), tree) << dbgridtest::RowModeName(mode);
      EXPECT_EQ(d->dbcTreeFindRange->Visible(), tree) << dbgridtest::RowModeName(mode);
      // Over a tree the client height is 150. Otherwise it equals the top of the hidden range
      // combo, so the form ends right above it.
      EXPECT_EQ(d->ClientHeight(), tree ? 150 : d->dbcTreeFindRange->Top()) << dbgridtest::RowModeName(mode);
      d->bCancel->Click();
    });
    // Unlike the previous test, the keystroke goes through the grid's window, as a user's would.
    PressKey(g.Grid, Qt::Key_F, QString(), Qt::ControlModifier);
    // shown proves the dialog opened in every mode. Without it, a mode that never opened the
    // dialog would leave only the failure reported inside the timer.
    EXPECT_TRUE(shown) << dbgridtest::RowModeName(mode);
  }
}
