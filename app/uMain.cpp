/*
 * Builds the program's main window in code and runs its list of pay months and the list of pay
 * records for the chosen month. The constructor first has the connection read the newest month's
 * rows ahead, then creates the data sets, menus, toolbar and panels, and finally FormCreate loads
 * the settings, opens the month list and fills the filter lists. Scrolling the month grid, picking
 * a filter or clearing the filters all lead through dsGZMonthAfterScroll to ReadyGZList.
 * ReadyGZList lays out the record grid's columns from the month's item sets, through ReadyGrid and
 * ApplyColumnLayout, and then reopens dsGZDetail with the filter. FColumnTitle and FColumnVisible
 * hold the layout that ApplyColumnLayout pushes onto the grid, indexed the same way as
 * RecordColumns().
 */
#include "app/uMain.h"
#include "app/AmountColumns.h"
#include "app/AppMessages.h"
#include "app/About.h"
#include "app/AppSettings.h"
#include "app/DataBackup.h"
#include "app/HelpCommands.h"
#include "app/LoginPassword.h"
#include "app/PayItemSets.h"
#include "app/RecordColumns.h"
#include "app/SkinChoice.h"
#include "app/uDM.h"
#include "app/uParaSet.h"
#include "app/uPassSet.h"
#include "app/uPub.h"
#include "platform/db/SqlText.h"
#include "platform/db/SqliteCacheSize.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/Dialogs.h"
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <optional>
#include <tuple>
#include <vector>

TfrmMainGZT* frmMainGZT = nullptr;

namespace {

// Records read when a month opens, at least: the list's screenful, when it shows more,
// is read too.
constexpr Integer FirstDetailRows = 32;

// Size sets the width only for left or right alignment and the height only for top or bottom
// alignment; alClient ignores it.
template <class TControlClass>
TControlClass* Place(TWinControl* Parent, const String& Name, TAlign Align, Integer Size = 0) {
  auto* Control = new TControlClass(Parent);
  Control->SetName(Name);
  Control->SetParent(Parent);
  if (Align == alLeft || Align == alRight) Control->SetWidth(Size);
  if (Align == alTop || Align == alBottom) Control->SetHeight(Size);
  Control->SetAlign(Align);
  return Control;
}

// Every data set here reads through the data module's local connection with a static cursor;
// callers choose only the lock type.
TADODataSet* NewDataSet(TComponent* Owner, const String& Name, TADOLockType Lock) {
  auto* DataSet = new TADODataSet(Owner);
  DataSet->SetName(Name);
  DataSet->SetConnection(DM->ADOLocal);
  DataSet->SetCursorType(ctStatic);
  DataSet->SetLockType(Lock);
  return DataSet;
}

// The running number of a list: the row's position in the current order.
void AddSortIdxField(TDataSet* DataSet) {
  // A calculated field gets its value in OnCalcFields, so each data set given this field is also
  // given SortIdxCalcFields as that handler.
  auto* Field = new TIntegerField(DataSet);
  Field->SetFieldName(QStringLiteral("SortIdx"));
  Field->SetFieldKind(fkCalculated);
  Field->SetDataSet(DataSet);
}

// The box offers the first column of Sql's rows as they are now.
void OfferRows(TComboBox* Box, const String& Sql) { DM->GetDataBySQLToItems(Sql, Box->Items(), true); }

// Shared by ReadNewestMonthAhead and FillFilterLists, so the read-ahead and the filter lists run
// the same query.
const char* const AllDepartmentsSql = "Select Distinct DepartName from TGZ order by DepartName";
const char* const AllNamesSql = "Select Distinct EmpName from TGZ order by EmpName";

// The names the name filter offers for Month.
String MonthNamesSql(const String& Month) {
  return QStringLiteral("Select Distinct EmpName from TGZ where GZMonth=") + QuotedStr(Month) +
         QStringLiteral(" order by EmpName");
}

// The connection's page cache held small while the filter lists are read, where it can be.
std::optional<TSqliteCacheSize> SmallCacheForLists() {
  // The smaller cache lasts only as long as the returned object does. Without a connection,
  // nothing is changed and nullopt is returned.
  constexpr Int64 ListCacheKiB = 256;
  try {
    if (DM->ADOLocal->Connected())
      return std::optional<TSqliteCacheSize>(std::in_place, DM->ADOLocal->Database(), ListCacheKiB);
  } catch (const Exception&) {
    // A file that cannot be read is met, and answered, by the lists' own reads.
  }
  return std::nullopt;
}

String FilterTerm(const char* Column, const String& Text) {
  // An empty box adds no condition. Otherwise the column is matched with like against
  // SqlLikeContains of the text, joined by and to the month condition.
  if (Text.isEmpty()) return String();
  return QStringLiteral(" and %1 like ").arg(QLatin1String(Column)) + SqlLikeContains(Text);
}

// The month's records as the list shows them, narrowed by Filter (FilterTerm's).
String DetailSql(const String& Month, const String& Filter) {
  // With an empty filter, this is the same query for the newest month as the one
  // ReadNewestMonthAhead reads ahead.
  return QStringLiteral("Select * from TGZ where GZMonth=") + QuotedStr(Month) + Filter +
         QStringLiteral(" order by DepartName,EmpName");
}

}  // namespace

TfrmMainGZT::TfrmMainGZT(TComponent* AOwner) : TForm(AOwner) {
  // Runs before any control exists, so the reads ahead can start while the window is being built.
  ReadNewestMonthAhead();
  SetName(QStringLiteral("frmMainGZT"));
  SetBounds(0, 0, 1024, 700);
  SetWindowState(wsMaximized);
  // The column layout starts from RecordColumns(); ReadyGrid later overwrites the titles and
  // visibility of the item columns for each month.
  for (size_t i = 0; i < RecordColumns().size(); ++i) {
    FColumnTitle[i] = RecordColumns()[i].Title;
    FColumnVisible[i] = RecordColumns()[i].Visible;
  }
  // The data sets and menus must exist before the panels, because the grids take DataSource1 and
  // DataSource2 and the toolbar and grids take the popup menus.
  CreateDataSets();
  CreateReportComponents();
  CreateMenus();
  CreateToolBar();
  CreateMonthPanel();
  CreateDetailPanel();
  SkinData1 = new TSkinData(this);
  SkinData1->SetName(QStringLiteral("SkinData1"));
  SkinData1->Loaded();
  Timer1 = new TTimer(this);
  Timer1->SetName(QStringLiteral("Timer1"));
  // The timer starts disabled; FormActivate switches it on after a start that is not the first,
  // and Timer1Timer switches it off at its first tick.
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };
  OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
  // FormActivate calls this when the login password is refused.
  EndProcess = [] { Application->Terminate(); };
  // Runs last, because it uses SkinData1 and the panels built above.
  FormCreate();
}

void TfrmMainGZT::FitDetailColumnsToTotals() {
  // The running number widens with the count, so 10 000 and more never show as a mark.
  if (DBGridEh2->Columns()->Count() > 1)
    WidenTo(DBGridEh2->Columns()->Items(1), CountColumnWidth(DBGridEh2->Columns()->Items(1), dsGZDetail->RecordCount()));
  WidenSumColumnsToTotals(DBGridEh2);
}

void TfrmMainGZT::ReadNewestMonthAhead() {
  // The newest month is shown first, without a filter: its records, and the filter lists
  // the window then fills, are read while the window is built.
  const String Month = DM->GetDataBySQL(QStringLiteral("select GZMonth from TGZMonth order by ID desc limit 1"));
  // With no month in the database, there is nothing to read ahead.
  if (Month.isEmpty()) return;
  try {
    DM->ADOLocal->ReadAhead({DetailSql(Month, String()), MonthNamesSql(Month), QString::fromLatin1(AllDepartmentsSql),
                             QString::fromLatin1(AllNamesSql)});
  } catch (const Exception&) {
    // The list reads them itself.
  }
}

void TfrmMainGZT::CreateDataSets() {
  // The month list is only browsed, so it is opened with plain optimistic locking.
  dsGZMonth = NewDataSet(this, QStringLiteral("dsGZMonth"), ltOptimistic);
  AddSortIdxField(dsGZMonth);
  dsGZMonth->OnCalcFields = [this](TDataSet* DataSet) { SortIdxCalcFields(DataSet); };
  dsGZMonth->AfterScroll = [this](TDataSet* DataSet) { dsGZMonthAfterScroll(DataSet); };
  // Batch-optimistic, so that ReCalcAll's Post calls only gather changes until UpdateBatch, and
  // DropRecordChanges can throw them all away with CancelBatch.
  dsGZDetail = NewDataSet(this, QStringLiteral("dsGZDetail"), ltBatchOptimistic);
  AddSortIdxField(dsGZDetail);
  dsGZDetail->OnCalcFields = [this](TDataSet* DataSet) { SortIdxCalcFields(DataSet); };
  // A month's records show as soon as the first screenful is read (see ReadyGZList); the
  // rest follow when the clerk's next key can wait for them. The footers total all of
  // them from the start, read apart from the rows, so their columns fit the totals at
  // once; the running number's fits the count once every record is read.
  dsGZDetail->AfterOpen = [this](TDataSet*) {
    // Each open gives new float fields, which need the amount display format set again.
    SetFloatFormat();
    if (dsGZDetail->AllRowsFetched()) FitDetailColumnsToTotals();
    else if (!DBGridEh2->SumList()->AwaitingRows()) WidenSumColumnsToTotals(DBGridEh2);
  };
  dsGZDetail->AfterFetchAll = [this](TDataSet*) {
    FitDetailColumnsToTotals();
    // Only once every row has been read can every unreadable cell of the current month be found.
    ReportUnreadableCells(CurrentMonth());
  };
  dsTmp = NewDataSet(this, QStringLiteral("dsTmp"), ltBatchOptimistic);
  dsTmp1 = NewDataSet(this, QStringLiteral("dsTmp1"), ltBatchOptimistic);
  ADOCommand1 = new TADOCommand(this);
  ADOCommand1->SetName(QStringLiteral("ADOCommand1"));
  ADOCommand1->SetConnection(DM->ADOLocal);
  DataSource1 = new TDataSource(this);
  DataSource1->SetDataSet(dsGZMonth);
  DataSource2 = new TDataSource(this);
  DataSource2->SetDataSet(dsGZDetail);
}

TMenuItem* TfrmMainGZT::MenuItem(TMenu* Menu, const String& Caption, TNotifyEvent Click) {
  // An item without a click handler is added disabled.
  auto* Item = new TMenuItem(this);
  Item->SetCaption(Caption);
  Item->OnClick = std::move(Click);
  Item->SetEnabled(bool(Item->OnClick));
  Menu->Items()->Add(Item);
  return Item;
}

void TfrmMainGZT::CreateMenus() {
  // Wraps a member handler as a TNotifyEvent bound to this window, so the menu tables below can
  // name handlers directly.
  const auto Run = [this](void (TfrmMainGZT::*Handler)(TObject*)) {
    return TNotifyEvent([this, Handler](TObject* Sender) { (this->*Handler)(Sender); });
  };
  pmMonth = new TPopupMenu(this);
  MenuItem(pmMonth, QStringLiteral("增加月度"), Run(&TfrmMainGZT::Button1Click));
  MenuItem(pmMonth, QStringLiteral("修改月度"), Run(&TfrmMainGZT::Button2Click));
  MenuItem(pmMonth, QStringLiteral("删除月度"), Run(&TfrmMainGZT::Button3Click));

  pmDetail = new TPopupMenu(this);
  MenuItem(pmDetail, QStringLiteral("增加明细"), Run(&TfrmMainGZT::Button4Click));
  MenuItem(pmDetail, QStringLiteral("修改明细"), Run(&TfrmMainGZT::Button5Click));
  MenuItem(pmDetail, QStringLiteral("删除明细"), Run(&TfrmMainGZT::Button6Click));
  MenuItem(pmDetail, QStringLiteral("发送到&Excel"), Run(&TfrmMainGZT::Excel1Click));
  MenuItem(pmDetail, QStringLiteral("发送到Exce&l（临时文件方式）"), Run(&TfrmMainGZT::Excel2Click));
  MenuItem(pmDetail, QStringLiteral("批量删除-先鼠标拖选"), Run(&TfrmMainGZT::N4Click));
  MenuItem(pmDetail, QStringLiteral("列表打印-打印选定行"), Run(&TfrmMainGZT::N6Click));

  pmPrint = new TPopupMenu(this);
  MenuItem(pmPrint, QStringLiteral("打印明细表"), Run(&TfrmMainGZT::Button7Click));
  MenuItem(pmPrint, QStringLiteral("打印工资条"), Run(&TfrmMainGZT::N7Click));
  MenuItem(pmPrint, QStringLiteral("POS工资条"), Run(&TfrmMainGZT::MenuItem3Click));

  pmSettings = new TPopupMenu(this);
  MenuItem(pmSettings, QStringLiteral("基本参数设置"), Run(&TfrmMainGZT::ParaSetClick));
  MenuItem(pmSettings, QStringLiteral("设置登陆密码"), [](TObject*) { ShowPassSet(); });
  MenuItem(pmSettings, QStringLiteral("职务字典"), Run(&TfrmMainGZT::N30Click));
  MenuItem(pmSettings, QStringLiteral("个人所得税规则"), Run(&TfrmMainGZT::N31Click));

  pmDatabase = new TPopupMenu(this);
  MenuItem1 = MenuItem(pmDatabase, QStringLiteral("数据库备份"), Run(&TfrmMainGZT::MenuItem1Click));
  MenuItem2 = MenuItem(pmDatabase, QStringLiteral("数据库还原"), Run(&TfrmMainGZT::MenuItem2Click));
  N2 = MenuItem(pmDatabase, QStringLiteral("数据清除"), Run(&TfrmMainGZT::N2Click));

  pmExport = new TPopupMenu(this);
  MenuItem(pmExport, QStringLiteral("发送Excel2010以下版本(快速)"), Run(&TfrmMainGZT::Excel20101Click));
  MenuItem(pmExport, QStringLiteral("发送Excel （较慢）"), Run(&TfrmMainGZT::Excel3Click));

  pmHelp = new TPopupMenu(this);
  MenuItem(pmHelp, QStringLiteral("动画教程"), [](TObject*) { OpenTutorial(); });
  // Added without a handler, so MenuItem disables it; it is enabled again so that its submenu
  // opens.
  TMenuItem* Skins = MenuItem(pmHelp, QStringLiteral("界面风格"), nullptr);
  Skins->SetEnabled(true);
  Integer Number = 0;
  for (const char* Name : {"沙漠", "夜色", "蓝天", "绿草", "柔和旧苹果界面"}) {
    auto* Item = new TMenuItem(this);
    Item->SetCaption(QString::fromUtf8(Name));
    // Tags 1 to 5 follow the list order and are handed to ChooseSkin as the number of the chosen
    // skin.
    Item->SetTag(++Number);
    Item->OnClick = [this, Item](TObject*) { SkinMenuClick(Item->Tag()); };
    Skins->Add(Item);
  }
  MenuItem(pmHelp, QStringLiteral("关于.."), [](TObject*) { ShowAbout(); });
}

void TfrmMainGZT::CreateToolBar() {
  ToolBar1 = Place<TToolBar>(this, QStringLiteral("ToolBar1"), alTop, 30);
  ToolBar1->SetShowCaptions(true);
  ToolBar1->SetButtonHeight(28);
  const auto Button = [this](const String& Caption, TPopupMenu* Menu, TNotifyEvent Click) {
    auto* Tool = new TToolButton(this);
    Tool->SetCaption(Caption);
    Tool->SetParent(ToolBar1);
    Tool->SetDropdownMenu(Menu);
    Tool->OnClick = std::move(Click);
    // A toolbar button is enabled when it has either a dropdown menu or a click handler.
    Tool->SetEnabled(Menu || Tool->OnClick);
    return Tool;
  };
  Button(QStringLiteral("工资编辑与打印"), pmPrint, nullptr);
  Button(QStringLiteral("工资统计"), nullptr, [this](TObject* Sender) { ToolButton10Click(Sender); });
  Button(QStringLiteral("工资项目参数设置"), nullptr, [this](TObject* Sender) { ToolButton21Click(Sender); });
  Button(QStringLiteral("系统参数设置"), pmSettings, nullptr);
  Button(QStringLiteral("发送Excel"), pmExport, nullptr);
  Button(QStringLiteral("从Excel导入"), nullptr, [this](TObject* Sender) { ToolButton7Click(Sender); });
  Button(QStringLiteral("数据库维护"), pmDatabase, nullptr);
  Button(QStringLiteral("在线升级"), nullptr, [](TObject*) { StartUpdater(); });
  Button(QStringLiteral("帮助"), pmHelp, nullptr);
  Button(QStringLiteral("关闭"), nullptr, [this](TObject* Sender) { ToolButton2Click(Sender); });
  ToolBar1->ArrangeButtons();
}

TButton* TfrmMainGZT::CommandButton(TWinControl* Parent, const String& Name, const String& Caption,
                                     TNotifyEvent Click) {
  auto* Button = new TButton(this);
  Button->SetName(Name);
  Button->SetParent(Parent);
  Button->SetCaption(Caption);
  Button->OnClick = std::move(Click);
  // As with menu items, a button without a click handler is created disabled.
  Button->SetEnabled(bool(Button->OnClick));
  return Button;
}

void TfrmMainGZT::CreateMonthPanel() {
  pnlMonths = Place<TPanel>(this, QStringLiteral("pnlMonths"), alLeft, 210);
  pnlMonths->SetBevelOuter(bvNone);
  grpMonths = Place<TGroupBox>(pnlMonths, QStringLiteral("grpMonths"), alClient);
  grpMonths->SetCaption(QStringLiteral("工资发放月度"));
  auto* Buttons = Place<TPanel>(grpMonths, QStringLiteral("pnlMonthButtons"), alTop, 34);
  Buttons->SetBevelOuter(bvNone);
  Button1 = CommandButton(Buttons, QStringLiteral("Button1"), QStringLiteral("增加月度"),
                          [this](TObject* Sender) { Button1Click(Sender); });
  Button1->SetBounds(4, 4, 70, 26);
  Button2 = CommandButton(Buttons, QStringLiteral("Button2"), QStringLiteral("修改"),
                          [this](TObject* Sender) { Button2Click(Sender); });
  Button2->SetBounds(78, 4, 56, 26);
  Button3 = CommandButton(Buttons, QStringLiteral("Button3"), QStringLiteral("删除"),
                          [this](TObject* Sender) { Button3Click(Sender); });
  Button3->SetBounds(138, 4, 56, 26);
  DBGridEh1 = Place<TDBGridX>(grpMonths, QStringLiteral("DBGridEh1"), alClient);
  DBGridEh1->SetDataSource(DataSource1);
  DBGridEh1->SetReadOnly(true);
  // The month grid selects whole rows and allows no editing.
  DBGridEh1->SetOptions(DBGridEh1->Options() + TDBGridOptions{dgRowSelect, dgAlwaysShowSelection} -
                        TDBGridOptions{dgEditing});
  DBGridEh1->SetPopupMenu(pmMonth);
  for (const auto& [Field, Title, Width] : {std::tuple{"SortIdx", "编号", 40}, std::tuple{"GZMonth", "发放月度", 120}}) {
    TColumnX* Column = DBGridEh1->Columns()->Add();
    Column->SetFieldName(QString::fromUtf8(Field));
    Column->Title()->SetCaption(QString::fromUtf8(Title));
    Column->SetWidth(Width);
  }
  // The month column is widened, where needed, to fit the month texts.
  WidenTo(DBGridEh1->Columns()->Items(1), MonthColumnWidth(DBGridEh1->Columns()->Items(1)));
  DBGridEh1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { FSavedSort.clear(); };
  Splitter1 = Place<TSplitter>(this, QStringLiteral("Splitter1"), alLeft, 4);
  Splitter1->SetLeft(pnlMonths->Width());
}

void TfrmMainGZT::CreateDetailPanel() {
  grpDetail = Place<TGroupBox>(this, QStringLiteral("grpDetail"), alClient);
  grpDetail->SetCaption(QStringLiteral("月度工资发放明细表"));

  pnlFilter = Place<TPanel>(grpDetail, QStringLiteral("pnlFilter"), alTop, 34);
  pnlFilter->SetBevelOuter(bvNone);
  Integer Left = 6;
  // Left moves 70 for each label and 140 for each box, so from 6 the three filters start at 6, 216
  // and 426, and the clear button lands at 636.
  const auto Filter = [this, &Left](const String& Name, const String& Caption) {
    auto* Label = new TLabel(this);
    Label->SetParent(pnlFilter);
    Label->SetCaption(Caption);
    Label->SetBounds(Left, 9, 70, 18);
    Left += 70;
    auto* Box = new TComboBox(this);
    Box->SetName(Name);
    Box->SetParent(pnlFilter);
    Box->SetBounds(Left, 5, 130, 24);
    Box->SetDropDownCount(20);
    // Picking an entry or pressing Enter reads the current month again, which applies the current
    // text of all three filter boxes.
    Box->OnSelect = [this](TObject*) { dsGZMonthAfterScroll(dsGZMonth); };
    Box->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
      if (Key == VK_RETURN) dsGZMonthAfterScroll(dsGZMonth);
    };
    Left += 140;
    return Box;
  };
  cmbDepart = Filter(QStringLiteral("cmbDepart"), QStringLiteral("部门："));
  cmbName = Filter(QStringLiteral("cmbName"), QStringLiteral("姓名："));
  cmbEmpCode = Filter(QStringLiteral("cmbEmpCode"), QStringLiteral("职员编码："));
  btnClearFilter = CommandButton(pnlFilter, QStringLiteral("btnClearFilter"), QStringLiteral("清除条件"),
                                 [this](TObject*) {
                                   cmbDepart->SetText(String());
                                   cmbName->SetText(String());
                                   cmbEmpCode->SetText(String());
                                   // All three boxes are cleared before the single reread, so the
                                   // list is read once rather than three times.
                                   dsGZMonthAfterScroll(dsGZMonth);
                                 });
  btnClearFilter->SetBounds(Left, 4, 80, 26);

  pnlCommands = Place<TPanel>(grpDetail, QStringLiteral("pnlCommands"), alBottom, 36);
  pnlCommands->SetBevelOuter(bvNone);
  Integer At = 4;
  // At moves by each width plus 4, so Button4 sits at 4, Button5 at 80 and Button6 at 156.
  const auto Command = [this, &At](const String& Name, const String& Caption, Integer Width, TNotifyEvent Click) {
    TButton* Button = CommandButton(pnlCommands, Name, Caption, std::move(Click));
    Button->SetBounds(At, 5, Width, 26);
    At += Width + 4;
    return Button;
  };
  Button4 = Command(QStringLiteral("Button4"), QStringLiteral("增加明细"), 72,
                    [this](TObject* Sender) { Button4Click(Sender); });
  Button5 = Command(QStringLiteral("Button5"), QStringLiteral("修改明细"), 72,
                    [this](TObject* Sender) { Button5Click(Sender); });
  Button6 = Command(QStringLiteral("Button6"), QStringLiteral("删除明细"), 72,
                    [this](TObject* Sender) { Button6Click(Sender); });
  Button7 = Command(QStringLiteral("Button7"), QStringLiteral("打印明细表"), 84,
                    [this](TObject* Sender) { Button7Click(Sender); });
  Button8 = Command(QStringLiteral("Button8"), QStringLiteral("打印工资条"), 84,
                    [this](TObject* Sender) { Button8Click(Sender); });
  Button9 = Command(QStringLiteral("Button9"), QStringLiteral("月度数据复制"), 96,
                    [this](TObject* Sender) { Button9Click(Sender); });
  Button10 = Command(QStringLiteral("Button10"), QStringLiteral("职员数据复制"), 96,
                     [this](TObject* Sender) { Button10Click(Sender); });
  Button11 = Command(QStringLiteral("Button11"), QStringLiteral("POS工资条"), 84,
                     [this](TObject* Sender) { Button14Click(Sender); });
  Button12 = Command(QStringLiteral("Button12"), QStringLiteral("生成电子工资条并EMail"), 150,
                     [this](TObject* Sender) { Button13Click(Sender); });

  CreateRecordGrid();
  ListBox1 = new TListBox(this);
  ListBox1->SetName(QStringLiteral("ListBox1"));
  ListBox1->SetParent(grpDetail);
  ListBox1->SetVisible(false);
}

void TfrmMainGZT::CreateRecordGrid() {
  DBGridEh2 = Place<TDBGridX>(grpDetail, QStringLiteral("DBGridEh2"), alClient);
  DBGridEh2->SetDataSource(DataSource2);
  DBGridEh2->SetReadOnly(true);
  // Multi-select is on here, unlike the month grid, so several records can be selected at once.
  DBGridEh2->SetOptions(DBGridEh2->Options() + TDBGridOptions{dgRowSelect, dgMultiSelect, dgAlwaysShowSelection} -
                        TDBGridOptions{dgEditing});
  DBGridEh2->SetUseMultiTitle(true);
  DBGridEh2->SetRowHeight(24);
  DBGridEh2->SetRowSizingAllowed(true);
  DBGridEh2->SetFooterRowCount(1);
  DBGridEh2->SumList()->SetActive(true);
  DBGridEh2->SetPopupMenu(pmDetail);
  // A multi-title grid lays itself out anew for every change of a column: once for all of them.
  DBGridEh2->Columns()->BeginUpdate();
  TScopeGuard OneLayout([this] { DBGridEh2->Columns()->EndUpdate(); });
  // The default columns the grid shows for the open records go first: held back, the layout
  // would drop them only at the end, and the record columns are found by their indexes.
  DBGridEh2->Columns()->Clear();
  CreateRecordColumns();
  DBGridEh2->OnTitleClick = [this](TColumnX* Column) { DBGridEh2TitleClick(Column); };
  // A double click or the Enter key opens the selected record through the same handler as Button5.
  DBGridEh2->OnDblClick = [this](TObject* Sender) { Button5Click(Sender); };
  DBGridEh2->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState) {
    if (Key == VK_RETURN) Button5Click(Sender);
  };
}

void TfrmMainGZT::CreateRecordColumns() {
  const std::vector<TRecordColumn>& Layout = RecordColumns();
  for (size_t i = 0; i < Layout.size(); ++i) {
    // Grid column i is entry i of RecordColumns(); the footer and format settings below address
    // the columns by that index.
    TColumnX* Column = DBGridEh2->Columns()->Add();
    Column->SetFieldName(Layout[i].FieldName);
    Column->Title()->SetCaption(Layout[i].Title);
    Column->SetVisible(Layout[i].Visible);
    Column->SetWidth(Layout[i].Width);
  }
  const auto Col = [this](Integer Index) { return DBGridEh2->Columns()->Items(Index); };
  Col(1)->Footer()->SetValueType(fvtStaticText);
  Col(1)->Footer()->SetValue(QStringLiteral("合计"));
  Col(1)->Footer()->SetAlignment(taCenter);
  Col(5)->Footer()->SetValueType(fvtCount);
  Col(5)->Footer()->SetDisplayFormat(QStringLiteral("0条"));
  Col(7)->SetDisplayFormat(QStringLiteral("0.00"));
  Col(7)->Footer()->SetValueType(fvtSum);
  Col(7)->Footer()->SetDisplayFormat(QStringLiteral("0.0"));
  Col(8)->SetDisplayFormat(QStringLiteral("0.0"));
  // Every column from the first earnings column to the last amount column gets a summing footer.
  for (Integer i = FirstEarningsColumn; i <= LastAmountColumn; ++i) Col(i)->Footer()->SetValueType(fvtSum);
  for (Integer i = FirstAmountColumn; i <= LastAmountColumn; ++i) WidenTo(Col(i), AmountColumnWidth(Col(i)));
  WidenTo(Col(2), MonthColumnWidth(Col(2)));
  Col(62)->SetDisplayFormat(QStringLiteral("yy-MM-dd hh:nn"));
  for (size_t i = 0; i < Layout.size(); ++i)
    Col(Integer(i))->OnGetCellParams = [this, Column = Col(Integer(i))](TObject*, bool, TColCellParamsX* Params) {
      MarkUnreadableCell(Column, Params);
    };
}

void TfrmMainGZT::FormCreate() {
  TPubSettings& S = Settings();
  S.GAppPath = ProgramFolder();
  S.GTopPos = 2;
  ReadyPara();
  SetCaption(S.GBrand + QStringLiteral("工资条制作打印软件") +
             (DM->ReadOnly() ? QStringLiteral("（只读：工资数据已被另一个程序打开）") : String()));
  Application->SetTitle(Caption());
  S.GLogPass.clear();
  // The skin needs no database: it is put on while the data module's check of the
  // file may still be running.
  try {
    // A missing or unusable skin file is ignored, and the window keeps its current look.
    SkinData1->SetSkinFile(ResolvePath(S.GAppPath, QStringLiteral("RPT/Skin.Skn")));
    SkinData1->SetActive(false);
    SkinData1->SetActive(true);
  } catch (const Exception&) {
  }
  StructUpdate();
  // The amount format is applied again only when LoadRegPara returns true.
  if (LoadRegPara()) SetFloatFormat();
  ReadyMonth();
  // Makes FormActivate run its login and first-run checks once, at the first activation.
  FFirstActivation = true;
  FillFilterLists();
  // Nothing read from a damaged file is shown: its records go with its connection.
  DM->WaitForDatabaseCheck();
}

void TfrmMainGZT::ParaSetClick(TObject*) {
  ShowParaSet();
  if (LoadRegPara()) SetFloatFormat();
  dsGZMonthAfterScroll(dsGZMonth);
}

void TfrmMainGZT::SkinMenuClick(Integer Number) { ChooseSkin(Number, SkinData1); }

void TfrmMainGZT::FillFilterLists() {
  // Each list reads an index over every month's records once: a small page cache serves
  // that as well as the connection's own, which would otherwise fill with those pages and
  // keep them in the program's memory while the window is made.
  const std::optional<TSqliteCacheSize> Scan = SmallCacheForLists();
  // Scan's destructor restores the cache after these two reads. The name list is later replaced
  // for each month by OfferMonthNames.
  OfferRows(cmbDepart, QString::fromLatin1(AllDepartmentsSql));
  OfferRows(cmbName, QString::fromLatin1(AllNamesSql));
  // The boxes start with empty text, so the first read of the records is unfiltered.
  cmbDepart->SetText(String());
  cmbName->SetText(String());
}

void TfrmMainGZT::SortIdxCalcFields(TDataSet* DataSet) {
  // abs keeps the running number non-negative whatever RecNo reports.
  DataSet->FieldByName(QStringLiteral("SortIdx"))->SetAsInteger(std::abs(DataSet->RecNo()));
}

void TfrmMainGZT::ReadyMonth() {
  try {
    dsGZMonth->Close();
    // Newest first by ID, so the first row is the month whose records were read ahead. A failed
    // read leaves the list closed, and CurrentMonth then returns an empty text.
    dsGZMonth->SetCommandText(QStringLiteral("select * from  TGZMonth Order by ID Desc"));
    dsGZMonth->Open();
  } catch (const Exception&) {
  }
}

String TfrmMainGZT::CurrentMonth() const {
  if (!dsGZMonth->Active() || dsGZMonth->IsEmpty()) return String();
  return dsGZMonth->FieldByName(QStringLiteral("GZMonth"))->AsString();
}

void TfrmMainGZT::dsGZMonthAfterScroll(TDataSet*) {
  const String Month = CurrentMonth();
  ReadyGZList(Month);
  // The name filter then offers only the names that occur in the chosen month.
  OfferMonthNames(Month);
}

void TfrmMainGZT::OfferMonthNames(const String& Month) {
  OfferRows(cmbName, MonthNamesSql(Month));
}

String TfrmMainGZT::DetailFilter() const {
  return FilterTerm("DepartName", cmbDepart->Text()) + FilterTerm("EmpName", cmbName->Text()) +
         FilterTerm("EmpCode", cmbEmpCode->Text());
}

bool TfrmMainGZT::ReadyGZList(const String& Month) {
  // Columns are laid out for the month's items before its rows are read, so the grid never shows
  // rows under the previous month's titles.
  ReadyGrid(Month);
  try {
    dsGZDetail->Close();
    dsGZDetail->SetCommandText(DetailSql(Month, DetailFilter()));
    // Rows already unmarked are left alone: rewriting every row of the month on each visit
    // would cost a written transaction each time the month is shown. A month without
    // marks is only read, so showing it need not wait for the check of the file.
    const String Marked = QStringLiteral(" where GZMonth=") + QuotedStr(Month) + QStringLiteral(" and SelectStu is not 0");
    // A read-only copy never writes, and a month without marked rows needs no update.
    if (!DM->ReadOnly() &&
        !DM->GetDataBySQL(QStringLiteral("Select 1 from TGZ") + Marked + QStringLiteral(" limit 1")).isEmpty())
      DM->ADOLocal->ExecuteSql(QStringLiteral("Update TGZ Set SelectStu=0") + Marked);
    // The rows the list shows, the one it may show in part and one to scroll to.
    dsGZDetail->SetFirstFetchRows(std::max<Integer>(FirstDetailRows, DBGridEh2->VisibleDataRowCount() + 2));
    dsGZDetail->Open();
  } catch (const Exception& E) {
    // A file found damaged is told of once, by the check's own message.
    if (!DM->WaitForDatabaseCheck()) return false;
    // An empty list would pass for a month without records.
    ShowAppMessage(QStringLiteral("无法读取月度[%1]的工资明细，列表中没有显示任何记录。\n原因：%2").arg(Month, E.Message()));
    return false;
  }
  // The group caption names the month only once its records have opened.
  grpDetail->SetCaption(QStringLiteral("月度[") + Month + QStringLiteral("]工资发放明细表"));
  // Records still to be read are looked at once they are in.
  if (dsGZDetail->AllRowsFetched()) ReportUnreadableCells(Month);
  return true;
}

void TfrmMainGZT::ReportUnreadableCells(const String& Month) {
  // Each cell is named once a run, not again whenever the list is read; the grid marks it
  // every time.
  std::vector<TUnreadableCell> Cells;
  for (const TUnreadableCell& Cell : dsGZDetail->UnreadableCells()) {
    // The key joins row ID and field index, for example "17/4", and is kept for the life of the
    // window.
    const String Key = QStringLiteral("%1/%2").arg(Cell.RowId).arg(Cell.Field);
    if (FReportedCells.contains(Key)) continue;
    FReportedCells.insert(Key);
    Cells.push_back(Cell);
  }
  // No message appears when there are no new cells or when the file check failed.
  if (Cells.empty() || !DM->WaitForDatabaseCheck()) return;
  // A few named cells tell the clerk where to look.
  constexpr size_t Named = 10;
  QStringList Lines;
  for (size_t i = 0; i < std::min(Cells.size(), Named); ++i) {
    const TUnreadableCell& Cell = Cells[i];
    const String Field = dsGZDetail->FieldDefs()->Items(Cell.Field)->Name();
    const Integer Col = GetCol(Field);
    // section(u'|', -1) keeps the text after the last bar, so a grouped title such as "group|item"
    // names just the item.
    const String Caption = Col >= 0 ? ColumnTitle(Col).section(u'|', -1) : Field;
    const String Who = DM->GetDataBySQL(QStringLiteral("select DepartName || ' ' || EmpName from TGZ where ID=%1").arg(Cell.RowId));
    Lines << QStringLiteral("%1（记录号 %2）的“%3”：“%4”").arg(Who.trimmed(), QString::number(Cell.RowId), Caption, Cell.Text);
  }
  // With 13 cells, ten are named and a last line gives the total of 13.
  if (Cells.size() > Named) Lines << QStringLiteral("……共 %1 处").arg(Cells.size());
  ShowAppMessage(QStringLiteral("月度[%1]的工资明细中有 %2 处数据无法读取，列表中这些格子显示为“无法读取”并以红色标出，"
                                "这些记录的其他数据照常显示：\n")
                     .arg(Month)
                     .arg(Cells.size()) +
                 Lines.join(u'\n'));
}

void TfrmMainGZT::MarkUnreadableCell(TColumnX* Column, TColCellParamsX* Params) {
  // Runs as each cell is painted; any field that is not unreadable keeps its own text and colours.
  if (!dsGZDetail->Active() || !dsGZDetail->UnreadableCell(Column->Field())) return;
  Params->Text = QStringLiteral("无法读取");
  Params->Background = UnreadableCellColor;
  Params->BackgroundSet = true;
}

void TfrmMainGZT::ReadyGrid(const String& Month) {
  for (const bool Earnings : {true, false}) {
    const String Type = Earnings ? QStringLiteral("0") : QStringLiteral("1");
    const String Group = Earnings ? QStringLiteral("应发工资|") : QStringLiteral("应扣/代扣工资|");
    const Integer First = Earnings ? FirstEarningsColumn : FirstDeductionsColumn;
    // Earnings span 30 columns from FirstEarningsColumn, deductions 15 from FirstDeductionsColumn.
    const Integer Count = Earnings ? 30 : 15;
    try {
      // The month's own item set is used, and the BASE set only when the month has no items of
      // this type.
      for (const String& Owner : {Month, QStringLiteral("BASE")}) {
        dsTmp->Close();
        dsTmp->SetCommandText(QStringLiteral("Select * from TGZSet where GZType=") + Type + QStringLiteral(" and GZMonth=") +
                              QuotedStr(Owner) + QStringLiteral(" Order by SortIDx"));
        dsTmp->Open();
        if (!dsTmp->IsEmpty()) break;
      }
    } catch (const Exception&) {
      // After a read error the layout is left unchanged and ApplyColumnLayout does not run.
      ShowAppMessage(QStringLiteral("读取数据库发生错误！"));
      return;
    }
    // Each item titles the column of its own field; columns no item names stay hidden.
    for (Integer Col = First; Col < First + Count; ++Col) FColumnVisible[size_t(Col)] = false;
    bool AnyShown = false;
    for (dsTmp->First(); !dsTmp->Eof(); dsTmp->Next()) {
      const Integer Col = GetCol(dsTmp->FieldByName(QStringLiteral("GZField1"))->AsString().trimmed());
      // An item whose field is unknown (GetCol gives -1) or lies outside this group's columns is
      // skipped.
      if (Col < First || Col >= First + Count) continue;
      // A ShowStu of 0 shows the column; any other value keeps the item's title but hides its
      // column.
      const bool Shown = dsTmp->FieldByName(QStringLiteral("ShowStu"))->AsInteger() == 0;
      FColumnTitle[size_t(Col)] = Group + dsTmp->FieldByName(QStringLiteral("GZName"))->AsString();
      FColumnVisible[size_t(Col)] = Shown;
      AnyShown = AnyShown || Shown;
    }
    // The deductions total column shows only when at least one deduction item is shown.
    if (!Earnings) FColumnVisible[KKTotalColumn] = AnyShown;
  }
  const Integer Mode = Settings().GPrintDays;
  // Columns 7 and 9 show for modes 1 to 3 and column 8 only for mode 2, the one mode in which the
  // editor enables the hours box.
  FColumnVisible[7] = Mode >= 1 && Mode <= 3;
  FColumnVisible[8] = Mode == 2;
  FColumnVisible[9] = Mode >= 1 && Mode <= 3;
  FColumnTitle[7] = Mode == 3 ? QStringLiteral("出勤数") : QStringLiteral("出勤天数");
  FColumnTitle[8] = QStringLiteral("出勤小时");
  FColumnTitle[9] = QStringLiteral("工资标准");
  ApplyColumnLayout();
}

void TfrmMainGZT::ApplyColumnLayout() {
  TDBGridColumnsX* Columns = DBGridEh2->Columns();
  bool Reshaped = false;
  // Titles are always rewritten, but the grid is held for one layout only when some column's
  // visibility actually changes.
  for (Integer i = 0; i < Columns->Count(); ++i)
    Reshaped = Reshaped || Columns->Items(i)->Visible() != FColumnVisible[size_t(i)];
  // Each shown or hidden column would lay the grid out anew: once for all of them.
  if (Reshaped) Columns->BeginUpdate();
  TScopeGuard OneLayout([Columns, Reshaped] {
    if (Reshaped) Columns->EndUpdate();
  });
  for (Integer i = 0; i < Columns->Count(); ++i) {
    TColumnX* Column = Columns->Items(i);
    Column->Title()->SetCaption(FColumnTitle[size_t(i)]);
    Column->SetVisible(FColumnVisible[size_t(i)]);
  }
}

void TfrmMainGZT::DBGridEh2TitleClick(TColumnX* Column) {
  TPubSettings& S = Settings();
  // One direction is shared by all columns and flips on every click, so a newly clicked column
  // sorts opposite to the last click rather than always ascending.
  S.GSortAscending = !S.GSortAscending;
  Column->Title()->SetSortMarker(S.GSortAscending ? smDownX : smUpX);
  try {
    dsGZDetail->SetSort(Column->FieldName() + (S.GSortAscending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    // The sort is kept in FSavedSort, which a click on the month grid clears.
    FSavedSort = dsGZDetail->Sort();
  } catch (const Exception&) {
  }
}

// Every amount column takes the amount format; of the footers, only summing ones take it, and
// counts and static text keep theirs.
void TfrmMainGZT::SetFloatFormat() {
  const String Format = AmountFormat();
  TDBGridColumnsX* Columns = DBGridEh2->Columns();
  const auto Formatted = [&Format](TColumnX* Column) {
    return Column->DisplayFormat() == Format &&
           (Column->Footer()->ValueType() != fvtSum || Column->Footer()->DisplayFormat() == Format);
  };
  bool Reformatted = false;
  // The grid is held for one layout only when some amount column or its summing footer differs
  // from the format.
  for (Integer i = FirstAmountColumn; i <= LastAmountColumn; ++i) Reformatted = Reformatted || !Formatted(Columns->Items(i));
  // Each changed column would lay the grid out anew: once for all of them.
  if (Reformatted) Columns->BeginUpdate();
  TScopeGuard OneLayout([Columns, Reformatted] {
    if (Reformatted) Columns->EndUpdate();
  });
  for (Integer i = FirstAmountColumn; i <= LastAmountColumn; ++i) {
    TColumnX* Column = Columns->Items(i);
    Column->SetDisplayFormat(Format);
    if (Column->Footer()->ValueType() == fvtSum) Column->Footer()->SetDisplayFormat(Format);
  }
  // Every float field of the open record set then gets the same display format, whether or not its
  // column is an amount column.
  if (!dsGZDetail->Active()) return;
  for (Integer i = 0; i < dsGZDetail->FieldCount(); ++i)
    if (auto* Field = dynamic_cast<TFloatField*>(dsGZDetail->Fields()->Fields(i))) Field->SetDisplayFormat(Format);
}

Integer TfrmMainGZT::GetCol(const String& FieldName) const {
  const std::vector<TRecordColumn>& Columns = RecordColumns();
  for (size_t i = 0; i < Columns.size(); ++i)
    if (Columns[i].FieldName.compare(FieldName, Qt::CaseInsensitive) == 0) return Integer(i);
  return -1;
}

void TfrmMainGZT::DropRecordChanges() {
  if (!dsGZDetail->Active()) return;
  // A row left in edit or insert state is cancelled first, and only then are the pending batch
  // changes dropped.
  if (dsGZDetail->State() != dsBrowse) dsGZDetail->Cancel();
  dsGZDetail->CancelBatch();
  // The footers followed each change as it was made; the rows are back, so they count anew.
  DBGridEh2->SumList()->RecalcAll();
}

bool TfrmMainGZT::ColumnVisible(Integer Index) const { return FColumnVisible.at(size_t(Index)); }
const String& TfrmMainGZT::ColumnTitle(Integer Index) const { return FColumnTitle.at(size_t(Index)); }

// Every row's three totals are recomputed from the item columns shown in the grid for the current
// month.
void TfrmMainGZT::ReCalcAll() {
  if (!dsGZDetail->Active()) return;
  // The item fields that count, found once for the whole list.
  const auto Shown = [this](const char* Prefix, int Count) {
    std::vector<TField*> Fields;
    for (int n = 1; n <= Count; ++n) {
      const String Name = QStringLiteral("%1%2").arg(QLatin1String(Prefix)).arg(n);
      const Integer Col = GetCol(Name);
      // Only fields whose columns are visible count, so hidden items add nothing to the totals.
      if (Col > 0 && ColumnVisible(Col)) Fields.push_back(dsGZDetail->FieldByName(Name));
    }
    return Fields;
  };
  const auto Sum = [](const std::vector<TField*>& Fields) {
    Extended Total = 0;
    for (TField* Field : Fields) Total += Field->AsFloat();
    return Total;
  };
  try {
    const std::vector<TField*> EarningFields = Shown("GZ", 30), DeductionFields = Shown("KK", 15);
    TField* EarningsTotal = dsGZDetail->FieldByName(QStringLiteral("YFTotal"));
    TField* DeductionsTotal = dsGZDetail->FieldByName(QStringLiteral("KKTotal"));
    TField* NetTotal = dsGZDetail->FieldByName(QStringLiteral("GZTotal"));
    // Controls stay detached while the loop moves through the rows, so the grid is not repainted
    // for each row.
    const TDisableControlsLock Quiet(dsGZDetail);
    for (dsGZDetail->First(); !dsGZDetail->Eof(); dsGZDetail->Next()) {
      // For example, a row with shown GZ1 3000, GZ2 500 and KK1 450 gets YFTotal 3500, KKTotal 450
      // and GZTotal 3050.
      const Extended Earnings = Sum(EarningFields), Deductions = Sum(DeductionFields);
      dsGZDetail->Edit();
      EarningsTotal->SetAsFloat(double(Earnings));
      DeductionsTotal->SetAsFloat(double(Deductions));
      NetTotal->SetAsFloat(double(Earnings - Deductions));
      dsGZDetail->Post();
    }
    // The changed rows are written together; if any step throws, DropRecordChanges undoes every
    // row's change and the footers count again.
    dsGZDetail->UpdateBatch();
  } catch (const Exception& E) {
    DropRecordChanges();
    ShowAppMessage(QStringLiteral("重新计算工资合计失败！\n") + E.Message());
  }
}

void TfrmMainGZT::FormActivate(TObject*) {
  if (!FFirstActivation) return;
  FFirstActivation = false;
  // The records stay hidden while the login is asked; without a password there is nothing to
  // hide, and the list just read stays open.
  if (!IsNoPassword(Settings().GLogPass)) {
    dsGZDetail->Close();
    // A refused password closes the skin and the connection before ending the program.
    if (!CheckPassword(QStringLiteral("请输入登陆密码："))) {
      SkinData1->SetActive(false);
      DM->ADOLocal->Close();
      EndProcess();
      return;
    }
    try {
      dsGZDetail->Open();
    } catch (const Exception&) {
    }
  }
  const String Marker = ResolvePath(Settings().GAppPath, QStringLiteral("NotFirst.txt"));
  // The marker file records the first run; its absence starts the first-run message and the
  // tutorial.
  if (!QFile::exists(Marker)) {
    ShowAppMessage(QStringLiteral("您是首次运行本软件，点击确认按钮然后查看软件使用动画说明！"));
    OpenUrlInBrowser(ResolvePath(Settings().GAppPath, QStringLiteral("Help/Tessaly.htm")));
    // The month grid's layout marks the first run as done; a marker that cannot be written is
    // reported, or every start would be a first one.
    DBGridEh1->Columns()->SaveToFile(Marker);
    // The backup folder is checked from the next start on.
    return;
  }
  // The backup-folder check runs one second after activation, on starts after the first.
  Timer1->SetEnabled(true);
}

void TfrmMainGZT::Timer1Timer(TObject*) {
  // Disabled at once, so the check runs a single time per start.
  Timer1->SetEnabled(false);
  // A copy that only reads the data makes no backups: it has no use for a backup folder.
  if (DM->ReadOnly()) return;
  TPubSettings& S = Settings();
  const String PathFile = ResolvePath(S.GAppPath, QStringLiteral("AutoBakPath.txt"));
  // Only the first line of the file is taken as the backup folder.
  if (QFile::exists(PathFile)) {
    TStringList Lines;
    try {
      Lines.LoadFromFile(PathFile);
    } catch (const Exception&) {
    }
    if (Lines.Count() > 0) {
      S.GAutoBakPath = Lines.Strings(0);
      // An existing folder that BackupFolderRefusal accepts is kept without asking the user
      // anything.
      if (!S.GAutoBakPath.isEmpty() && QDir(S.GAutoBakPath).exists() &&
          BackupFolderRefusal(S.GAppPath, S.GAutoBakPath).isEmpty())
        return;
    }
  }
  ShowAppMessage(QStringLiteral("您没有指定自动备份路径，或原来指定的自动备份路径位置已经不存在！\n"
                                "请指定自动备份路径，建议在非系统盘上建立专门的备份存放路径，以免重新装系统后数据丢失！"));
  String Folder;
  if (!BrowseForFolder(this, QStringLiteral("选择自动备份文件保存的目标路径"), String(), Folder)) {
    ShowAppMessage(QStringLiteral("您没有成功指定自动备份路径，可下次登陆系统提示的时候再指定！"));
    return;
  }
  // A chosen folder that BackupFolderRefusal refuses is reported, and the folder setting is left
  // as it was.
  if (const String Refusal = BackupFolderRefusal(S.GAppPath, Folder); !Refusal.isEmpty()) {
    ShowAppMessage(Refusal);
    return;
  }
  // A trailing slash is added, so "/data/bak" is stored as "/data/bak/".
  if (!Folder.endsWith(u'/')) Folder += u'/';
  S.GAutoBakPath = Folder;
  TStringList Lines;
  Lines.Add(Folder);
  try {
    // If the file cannot be written, the folder still holds for this run but is asked for again at
    // the next start.
    Lines.SaveToFile(PathFile);
  } catch (const Exception&) {
  }
}
