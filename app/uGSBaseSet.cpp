/*
 * Edits the income-tax bracket table TGSModel and the tax-free threshold in TPara from one modal
 * window. ShowGSBaseSet builds the form, calls ReadyData to open the brackets ordered by ClassIdx
 * and load the threshold, then shows it. The grid is read-only, so brackets change only through
 * EditGSModel in add or edit mode, and deleting always removes the last row. The threshold is
 * written straight to TPara whenever its edit box is left holding a number. The bracket list can
 * be previewed for printing or sent to a workbook.
 */
#include "app/uGSBaseSet.h"
#include "app/ExcelExport.h"
#include "app/AppMessages.h"
#include "app/FormControls.h"
#include "app/MaskedNumber.h"
#include "app/uDM.h"
#include "app/uGSBaseSetEdit.h"
#include "app/uPreview.h"
#include "app/uPub.h"
#include "dbgrid/DBGridX.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Upper bound on the bracket count that cmdAddClick checks; with 9 rows open, adding is refused
// with a message.
constexpr Integer MaxBrackets = 9;

}  // namespace

TfrmGSBaseSet::TfrmGSBaseSet(TComponent* AOwner) : TForm(AOwner) {
  SetName(QStringLiteral("frmGSBaseSet"));
  SetCaption(QStringLiteral("个税计算规则设置"));
  SetPosition(poScreenCenter);
  SetClientWidth(560);
  SetClientHeight(360);

  auto* LimitLabel = PlaceControl<TLabel>(this, QStringLiteral("lblGSLimit"), 12, 16, 100, 16);
  LimitLabel->SetCaption(QStringLiteral("个税不征收上限"));
  EditGSLimit = PlaceControl<TMaskEdit>(this, QStringLiteral("EditGSLimit"), 116, 12, 110, 22);
  EditGSLimit->SetEditMask(QStringLiteral("9999999.99;1;_"));
  EditGSLimit->SetMaxLength(10);
  EditGSLimit->OnExit = [this](TObject*) { EditGSLimitExit(); };

  dsGSModel = new TADODataSet(this);
  dsGSModel->SetName(QStringLiteral("dsGSModel"));
  dsGSModel->SetConnection(DM->ADOLocal);
  dsGSModel->SetCursorType(ctStatic);
  dsGSModel->SetLockType(ltOptimistic);
  DataSource1 = new TDataSource(this);
  DataSource1->SetDataSet(dsGSModel);
  DBGridEh1 = PlaceControl<TDBGridX>(this, QStringLiteral("DBGridEh1"), 8, 44, 544, 260);
  DBGridEh1->SetDataSource(DataSource1);
  DBGridEh1->SetReadOnly(true);
  // Whole-row selection and no in-place editing: the grid only picks the row that the edit command
  // acts on.
  DBGridEh1->SetOptions(DBGridEh1->Options() + TDBGridOptions{dgRowSelect, dgAlwaysShowSelection} -
                        TDBGridOptions{dgEditing});
  DBGridEh1->SetFooterRowCount(1);
  // Each tuple gives field, title, width and visibility; YNSTotalNJ is bound but hidden and has no
  // title.
  for (const auto& [Field, Title, Width, Shown] :
       {std::tuple{"ClassIdx", "等级", 50, true}, std::tuple{"YNSTotal", "全月应纳税所得额<=", 150, true},
        std::tuple{"YNSTotalNJ", "", 100, false}, std::tuple{"SLRate", "税率(%)", 90, true},
        std::tuple{"SQKCS", "速算扣除数", 120, true}}) {
    TColumnX* Column = DBGridEh1->Columns()->Add();
    Column->SetFieldName(QString::fromUtf8(Field));
    Column->Title()->SetCaption(QString::fromUtf8(Title));
    Column->SetWidth(Width);
    Column->SetVisible(Shown);
  }

  const auto Command = [this](const String& Name, const String& Caption, Integer Left) {
    auto* Button = PlaceControl<TButton>(this, Name, Left, 318, 84, 28);
    Button->SetCaption(Caption);
    return Button;
  };
  cmdPrint = Command(QStringLiteral("cmdPrint"), QStringLiteral("打印明细表"), 8);
  cmdPrint->OnClick = [this](TObject*) { PreviewGrid(Caption(), DBGridEh1, dsGSModel); };
  cmdExcel = Command(QStringLiteral("cmdExcel"), QStringLiteral("发送Excel"), 98);
  cmdExcel->OnClick = [this](TObject*) { cmdExcelClick(); };
  cmdAdd = Command(QStringLiteral("cmdAdd"), QStringLiteral("新增(&A)"), 198);
  cmdAdd->OnClick = [this](TObject*) { cmdAddClick(); };
  cmdEdit = Command(QStringLiteral("cmdEdit"), QStringLiteral("修改(&E)"), 286);
  cmdEdit->OnClick = [this](TObject*) { cmdEditClick(); };
  cmdDelete = Command(QStringLiteral("cmdDelete"), QStringLiteral("删除(&D)"), 374);
  cmdDelete->OnClick = [this](TObject*) { cmdDeleteClick(); };
  cmdClose = Command(QStringLiteral("cmdClose"), QStringLiteral("关闭(&X)"), 468);
  cmdClose->SetCancel(true);
  // Escape or this button ends the modal loop with mrCancel; the window has no separate save step.
  cmdClose->SetModalResult(mrCancel);
}

void TfrmGSBaseSet::cmdExcelClick() {
  // The grid is disabled while the export walks it and enabled again afterwards, also when the
  // export throws, because the exception is swallowed.
  DBGridEh1->SetEnabled(false);
  try {
    ExportGridToXls(Caption(), DBGridEh1);
  } catch (const Exception&) {
    // The list stays as it is; a workbook that cannot be written is not the dialog's concern.
  }
  DBGridEh1->SetEnabled(true);
}

void TfrmGSBaseSet::ReadyData() {
  try {
    dsGSModel->Close();
    dsGSModel->SetCommandText(QStringLiteral("select * from TGSModel Order by ClassIdx"));
    dsGSModel->Open();
  } catch (const Exception&) {
    // The window still opens; the list stays empty.
  }
  // Only the first value returned is used; if TPara yields no row, the edit box keeps its empty
  // mask.
  TStringList Limit;
  DM->GetDataBySQLToItems(QStringLiteral("Select GSLimit from TPara"), &Limit, true);
  if (Limit.Count() > 0)
    EditGSLimit->SetText(AlignToNumberMask(Limit.Strings(0).trimmed(), EditGSLimit->EditMask()));
}

void TfrmGSBaseSet::EditGSLimitExit() {
  const String Limit = NormalizeNumText(EditGSLimit->Text());
  bool Numeric = false;
  Limit.toDouble(&Numeric);
  // Only a number goes into the statement: the text is spliced, not bound.
  if (!Numeric) return;
  try {
    DM->ADOLocal->ExecuteSql(QStringLiteral("Update TPara Set GSLimit=") + Limit);
  } catch (const Exception&) {
    // The threshold stays as stored; the next departure tries again.
  }
}

void TfrmGSBaseSet::cmdAddClick() {
  // Does nothing when the list failed to open in ReadyData.
  if (!dsGSModel->Active()) return;
  if (dsGSModel->RecordCount() >= MaxBrackets) {
    ShowAppMessage(QStringLiteral("个税等级最多只能设置9级！"));
    return;
  }
  EditGSModel(dsGSModel, gemAdd);
}

void TfrmGSBaseSet::cmdEditClick() {
  if (!dsGSModel->Active() || dsGSModel->IsEmpty()) return;
  EditGSModel(dsGSModel, gemEdit);
}

void TfrmGSBaseSet::cmdDeleteClick() {
  if (!dsGSModel->Active() || dsGSModel->IsEmpty()) {
    ShowAppMessage(QStringLiteral("没有可删除记录！"));
    return;
  }
  // The list is ordered by ClassIdx, so this selects the highest bracket whatever row the grid
  // shows; Delete then removes that row and no other.
  dsGSModel->Last();
  if (TDialogs::MessageBox(QStringLiteral("将删除最后1条，是否继续？"), Application->Title(), MB_YESNO | MB_ICONWARNING) !=
      IDYES)
    return;
  try {
    dsGSModel->Delete();
  } catch (const Exception&) {
    // The bracket stays; the list shows it.
  }
}

// The form lives on the stack, so it is destroyed as soon as the modal loop ends.
void ShowGSBaseSet() {
  TfrmGSBaseSet Form(nullptr);
  Form.ReadyData();
  Form.ShowModal();
}
