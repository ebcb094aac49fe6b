/*
 * Builds and runs a modal dialog that edits a column's two-condition filter. Prepare fills both
 * operator lists for the field's type and loads the column's current expression into them, and
 * ShowCustomFilterDialog shows the one shared dialog. Each list position maps through FCodes to a
 * code 0..18 that indexes both the operator texts and ConditionPrefixes. LoadCondition turns an
 * expression operator into a code and a value, and on OK, FilterText turns both rows back into
 * text for the column's filter. Prepare must run before each showing, since the close handler and
 * ConditionText use the FColumn it sets.
 */
#include "dbgrid/DBGridXSimpleFilterDlg.h"
#include "dbgrid/DBGridXFilterEdit.h"

// Indexed by operator code 0..18, the same codes as ConditionPrefixes; code 0 is the empty choice.
const char* const SSimpleFilterOperatorTexts[19] = {
    "",          "等于",     "不等于",   "大雨",        "大于等于",        "小于",        "小于等于",
    "begins with", "does not begin with", "ends with", "does not end with", "contains", "does not contain",
    "包含",      "不包含",   "in list",  "not in list", "空格",            "非空格"};

namespace {

// The operator text each code writes before its value.
const char* const ConditionPrefixes[19] = {"",   "=",  "<>", ">",  ">=", "<",   "<=",    "~",     "!~", "~",
                                           "!~", "~",  "!~", "~",  "!~", "in",  "!in",   "=Null", "<>Null"};

TSTValueKindX FieldValueKind(TField* Field) {
  return Field ? STValueKindOfFieldType.at(Field->DataType()) : stvkOtherX;
}

// The kind of the values the column shows: texts where key and pick lists stand for the values.
TSTValueKindX ColumnValueKind(TColumnX* Column) {
  // Both lists must be non-empty; a column with only one of them still goes by its field.
  if (Column->KeyList()->Count() > 0 && Column->PickList()->Count() > 0) return stvkTextX;
  return FieldValueKind(Column->Field());
}

// One dialog per process, made on first use by ShowCustomFilterDialog and owned by Application;
// returning a reference lets that caller store it here.
TDBGridXSimpleFilterDialog*& SimpleFilterDialog() {
  static TDBGridXSimpleFilterDialog* dialog = nullptr;
  return dialog;
}

}  // namespace

TDBGridXSimpleFilterDialog::TDBGridXSimpleFilterDialog(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("DBGridXSimpleFilterDialog"));
  SetCaption(QStringLiteral("Custom filter"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(410);
  SetClientHeight(218);

  auto label = [this](const char* Name, const char* Caption, Integer Left, Integer Top) {
    auto* l = new TLabel(this);
    l->SetName(QString::fromLatin1(Name));
    l->SetCaption(QString::fromUtf8(Caption));
    l->SetLeft(Left);
    l->SetTop(Top);
    l->SetParent(this);
    return l;
  };
  Label1 = label("Label1", "Show records where:", 6, 7);
  Bevel1 = new TBevel(this);
  Bevel1->SetName(QStringLiteral("Bevel1"));
  Bevel1->SetShape(bsTopLine);
  Bevel1->SetBounds(4, 27, 399, 9);
  Bevel1->SetParent(this);

  auto operators = [this](const char* Name, Integer Top) {
    auto* c = new TComboBox(this);
    c->SetName(QString::fromLatin1(Name));
    c->SetStyle(csDropDownList);
    c->SetBounds(8, Top, 191, 21);
    c->SetParent(this);
    return c;
  };
  // Edit1 and Edit2 are never shown; they only hold the bounds Prepare copies onto the value
  // boxes.
  auto placeholder = [this](const char* Name, Integer Top) {
    auto* e = new TEdit(this);
    e->SetName(QString::fromLatin1(Name));
    e->SetBounds(207, Top, 194, 21);
    e->SetVisible(false);
    e->SetParent(this);
    return e;
  };
  auto valueBox = [this](const char* Name) {
    auto* v = new TDBComboBoxX(this);
    v->SetName(QString::fromLatin1(Name));
    // It takes the place and height of its placeholder edit.
    v->SetAutoSize(false);
    v->DropDownBox()->Rows = 17;
    v->DropDownBox()->Sizable = true;
    v->SetParent(this);
    return v;
  };
  ComboBox1 = operators("ComboBox1", 39);
  Edit1 = placeholder("Edit1", 39);
  DBComboBoxEh1 = valueBox("DBComboBoxEh1");
  rbAnd = new TRadioButton(this);
  rbAnd->SetName(QStringLiteral("rbAnd"));
  rbAnd->SetCaption(QStringLiteral("&And"));
  rbAnd->SetBounds(38, 69, 57, 17);
  rbAnd->SetParent(this);
  rbAnd->SetChecked(true);
  rbOr = new TRadioButton(this);
  rbOr->SetName(QStringLiteral("rbOr"));
  rbOr->SetCaption(QStringLiteral("&Or"));
  rbOr->SetBounds(105, 69, 57, 17);
  rbOr->SetParent(this);
  ComboBox2 = operators("ComboBox2", 92);
  Edit2 = placeholder("Edit2", 92);
  DBComboBoxEh2 = valueBox("DBComboBoxEh2");
  Label2 = label("Label2", "Use '_' to represent any single character", 6, 131);
  Label3 = label("Label3", "Use '%' to represent any series of characters", 6, 151);

  auto button = [this](const char* Name, const char* Caption, Integer Left) {
    auto* b = new TButton(this);
    b->SetName(QString::fromLatin1(Name));
    b->SetCaption(QString::fromLatin1(Caption));
    b->SetBounds(Left, 188, 75, 25);
    b->SetParent(this);
    return b;
  };
  bOk = button("bOk", "OK", 237);
  bOk->SetDefault(true);
  bOk->SetModalResult(mrOk);
  bCancel = button("bCancel", "Cancel", 323);
  bCancel->SetCancel(true);
  bCancel->SetModalResult(mrCancel);

  // Tab order follows the on-screen flow and leaves out the hidden placeholder edits.
  Integer order = 0;
  for (TWinControl* c : std::initializer_list<TWinControl*>{ComboBox1, DBComboBoxEh1, rbAnd, rbOr, ComboBox2,
                                                           DBComboBoxEh2, bOk, bCancel})
    c->SetTabOrder(order++);

  // A text the column's filter refuses shows its error and keeps the dialog open.
  OnCloseQuery = [this](TObject*, bool& CanClose) {
    // CanClose is cleared first so an exception from SetExpressionText leaves it false; it turns
    // true once the text is accepted, or at once when the dialog closes other than with OK.
    CanClose = false;
    if (ModalResult() == mrOk) FColumn->STFilter()->SetExpressionText(FilterText());
    CanClose = true;
  };
}

// FCodes maps each list position to its code. Without like operators, codes 7..14 are left out, so
// the list has 11 entries and position 7 holds code 15. Both combo boxes share FCodes, so both
// must be filled with the same OfferLike.
void TDBGridXSimpleFilterDialog::FillOperators(TComboBox* Operators, bool OfferLike) {
  Operators->Items()->Clear();
  FCodes.clear();
  for (Integer code = 0; code < 19; ++code) {
    if (!OfferLike && code >= 7 && code <= 14) continue;
    Operators->Items()->Add(QString::fromUtf8(SSimpleFilterOperatorTexts[code]));
    FCodes.push_back(code);
  }
  Operators->SetDropDownCount(Integer(FCodes.size()));
}

// A position outside FCodes, as with nothing selected, gives code 0, the empty operator, whose
// prefix is empty.
Integer TDBGridXSimpleFilterDialog::OperatorCode(TComboBox* Operators) const {
  const Integer index = Operators->ItemIndex();
  return index >= 0 && size_t(index) < FCodes.size() ? FCodes[size_t(index)] : 0;
}

// A code the list does not offer, such as a like operator loaded for a numeric field, leaves no
// item selected; ConditionText later picks the first item.
void TDBGridXSimpleFilterDialog::SelectOperator(TComboBox* Operators, Integer Code) {
  const auto found = std::find(FCodes.begin(), FCodes.end(), Code);
  Operators->SetItemIndex(found == FCodes.end() ? -1 : Integer(found - FCodes.begin()));
}

void TDBGridXSimpleFilterDialog::Prepare(TColumnX* Column) {
  FColumn = Column;
  // The field's own type decides, whatever texts a pick list shows in its place.
  TField* field = Column->Field();
  const TSTValueKindX kind = FieldValueKind(field);
  const bool offerLike = !field || (kind != stvkNumberX && kind != stvkDateTimeX && kind != stvkBooleanX);
  FillOperators(ComboBox1, offerLike);
  FillOperators(ComboBox2, offerLike);
  // Each time, the value boxes take their placeholders' bounds, get the column's filter value list
  // when there is one, and start empty before LoadCondition fills them.
  for (auto [placeholder, box] : {std::pair{Edit1, DBComboBoxEh1}, std::pair{Edit2, DBComboBoxEh2}}) {
    box->SetBounds(placeholder->Left(), placeholder->Top(), placeholder->Width(), placeholder->Height());
    box->SetVisible(true);
    box->Items()->Clear();
    if (IMemTableDataFieldValueListX* values = Column->FilterValueList())
      box->Items()->Assign(values->GetValueList());
    box->SetText(String());
  }
  const TSTFilterExpressionX expression = Column->STFilter()->Expression();
  LoadCondition(ComboBox1, DBComboBoxEh1, expression.FirstOperator, expression.FirstOperand);
  LoadCondition(ComboBox2, DBComboBoxEh2, expression.SecondOperator, expression.SecondOperand);
  // Any junction other than OR, including none, checks And.
  rbOr->SetChecked(expression.Junction == stoOrX);
  rbAnd->SetChecked(expression.Junction != stoOrX);
}

void TDBGridXSimpleFilterDialog::LoadCondition(TComboBox* Operators, TDBComboBoxX* Value, TSTOperatorX Operator,
                                               const Variant& Operand) {
  // No operator and the null tests carry no operand text.
  String text = Operator == stoNoneX || Operator == stoIsNullX || Operator == stoIsNotNullX
                    ? String()
                    : FColumn->STFilter()->OperandText(Operator, Operand);
  // Code 0 stays for any operator not mapped below, which selects the empty choice.
  Integer code = 0;
  switch (Operator) {
    case stoEqualX: code = 1; break;
    case stoNotEqualX: code = 2; break;
    case stoGreaterX: code = 3; break;
    case stoGreaterOrEqualX: code = 4; break;
    case stoLessX: code = 5; break;
    case stoLessOrEqualX: code = 6; break;
    case stoInListX: code = 15; break;
    case stoNotInListX: code = 16; break;
    case stoIsNullX: code = 17; break;
    case stoIsNotNullX: code = 18; break;
    case stoLikeX:
    case stoNotLikeX: {
      const bool like = Operator == stoLikeX;
      const qsizetype n = text.size();
      // A '%' counts only when not doubled. "%abc%" loads as code 11 with "abc". "abc%" loads as
      // code 7 with "abc". "%%abc" has no leading wildcard, so it loads as code 13 with "%%abc"
      // unchanged.
      const bool leading = n >= 1 && text[0] == u'%' && (n < 2 || text[1] != u'%');
      const bool trailing = n >= 1 && text[n - 1] == u'%' && (n < 2 || text[n - 2] != u'%');
      // A lone "%" is both: it loads as "contains" an empty value.
      if (leading && trailing) {
        code = like ? 11 : 12;
        text = text.mid(1, std::max<qsizetype>(n - 2, 0));
      } else if (leading) {
        code = like ? 9 : 10;
        text = text.mid(1);
      } else if (trailing) {
        code = like ? 7 : 8;
        text.chop(1);
      } else {
        code = like ? 13 : 14;
      }
      break;
    }
    default: break;
  }
  Value->SetText(text);
  SelectOperator(Operators, code);
}

String TDBGridXSimpleFilterDialog::ConditionText(TComboBox* Operators, TDBComboBoxX* Value) {
  // With no operator chosen, item 0 is selected; it always holds code 0, since code 0 is never
  // left out.
  if (Operators->ItemIndex() < 0) Operators->SetItemIndex(0);
  const Integer code = OperatorCode(Operators);
  String v = Value->Text();
  const String prefix = QString::fromLatin1(ConditionPrefixes[code]);
  // The null tests ignore the value. An empty value gives just the prefix, which for code 0 is an
  // empty string; FilterText then treats that row as absent.
  if (code == 17 || code == 18 || v.isEmpty()) return prefix;
  const bool quote = (ColumnValueKind(FColumn) == stvkTextX && v.startsWith(u' ')) || v.contains(u'(') ||
                     v.contains(u')');
  // Wildcards go on before quoting, so they end up inside the quotes. Code 11 with ab gives ~%ab%,
  // and code 15 with 1,2 gives in(1,2).
  if (code == 7 || code == 8 || code == 11 || code == 12) v += u'%';
  if (code >= 9 && code <= 12) v.prepend(u'%');
  // Quotes inside a quoted value are doubled, so the value reads back as typed.
  if (quote) v = QuotedStr(v);
  if (code == 15 || code == 16) v = u'(' + v + u')';
  return prefix + v;
}

String TDBGridXSimpleFilterDialog::FilterText() {
  const String first = ConditionText(ComboBox1, DBComboBoxEh1);
  const String second = ConditionText(ComboBox2, DBComboBoxEh2);
  // An empty second condition drops the junction.
  if (second.isEmpty()) return first;
  return first + (rbOr->Checked() ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + second;
}

// Returns true only when the dialog closed with OK; by then the close handler has set the column's
// filter.
bool ShowCustomFilterDialog(TColumnX* Column) {
  TDBGridXSimpleFilterDialog*& dialog = SimpleFilterDialog();
  if (!dialog) dialog = new TDBGridXSimpleFilterDialog(Application);
  dialog->Prepare(Column);
  return dialog->ShowModal() == mrOk;
}
