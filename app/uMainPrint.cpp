// The main window's printouts: pay sheets and pay strips through the report templates, and
// receipt slips as plain text for the receipt printer.
#include "app/AppMessages.h"
#include "app/PayBillLayout.h"
#include "app/PosSlips.h"
#include "app/RavTemplateFill.h"
#include "app/RecordColumns.h"
#include "app/uDM.h"
#include "app/uMain.h"
#include "app/uPosPrint.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuards.h"
#include <QFile>

namespace {

// The pay sheet templates hold this many numbered earnings slots (TextA1 to TextA30 with their
// data texts and frames); FillSlots never fills more, so later earnings items do not print.
constexpr Integer EarningsSlots = 30;
// Numbered deductions slots of the pay sheet templates, TextC1 to TextC15.
constexpr Integer DeductionsSlots = 15;
// The pay strip template has one row of 15 numbered slots, shared by the earnings and then the
// deductions.
constexpr Integer StripSlots = 15;
// Record grid columns of the pay items.
constexpr Integer LastEarningsColumn = FirstEarningsColumn + 29;
// Fifteen deductions columns, from FirstDeductionsColumn to this one, are scanned for the strip.
constexpr Integer LastDeductionsColumn = FirstDeductionsColumn + 14;

// Builds a template component name, e.g. Numbered("TextA", 3) gives "TextA3".
String Numbered(const char* Prefix, Integer N) { return QString::fromLatin1(Prefix) + QString::number(N); }

// A stored number, or Default when the query gave nothing or no number.
double StoredNumber(const String& Sql, double Default) {
  // The query result is trimmed before parsing, so " 12.5 " gives 12.5; an empty result or text
  // that is no number gives Default.
  double value = 0;
  return TryStrToFloat(DM->GetDataBySQL(Sql).trimmed(), value) ? value : Default;
}

// The Integer conversion drops any fraction, e.g. "3.0" gives 3; no result gives 0.
Integer StoredCount(const String& Sql) { return Integer(StoredNumber(Sql, 0)); }

// The title caption of a record column after its group ("应发工资|基本工资" gives "基本工资").
String ItemCaption(const String& Title) {
  // Without a bar the whole title is the caption.
  const Integer bar = Title.indexOf(u'|');
  return bar < 0 ? Title : Title.mid(bar + 1);
}

}  // namespace

// The report project runs on RvSystem1, and the two connections give templates the record list
// dsGZDetail and the parameter table. These must exist before LoadReportTemplate or any print
// handler runs.
void TfrmMainGZT::CreateReportComponents() {
  RvSystem1 = new TRvSystem(this);
  RvSystem1->SetName(QStringLiteral("RvSystem1"));
  RvProject1 = new TRvProject(this);
  RvProject1->SetName(QStringLiteral("RvProject1"));
  RvProject1->SetEngine(RvSystem1);
  RvDataSetConnection1 = new TRvDataSetConnection(this);
  RvDataSetConnection1->SetName(QStringLiteral("RvDataSetConnection1"));
  RvDataSetConnection1->SetDataSet(dsGZDetail);
  RvDataSetConnection2 = new TRvDataSetConnection(this);
  RvDataSetConnection2->SetName(QStringLiteral("RvDataSetConnection2"));
  RvDataSetConnection2->SetDataSet(DM->dsPara);

  // Wraps a member handler as a TNotifyEvent bound to this window, so the menu items call the same
  // handlers as the buttons.
  const auto Run = [this](void (TfrmMainGZT::*Handler)(TObject*)) {
    return TNotifyEvent([this, Handler](TObject* Sender) { (this->*Handler)(Sender); });
  };
  pmPayPrint = new TPopupMenu(this);
  MenuItem(pmPayPrint, QStringLiteral("工资单-全部打印"), Run(&TfrmMainGZT::N7Click));
  MenuItem(pmPayPrint, QStringLiteral("工资单-打印选定行"), Run(&TfrmMainGZT::N8Click));
  MenuItem(pmPayPrint, QStringLiteral("工资条-全部打印"), Run(&TfrmMainGZT::N38Click));
  MenuItem(pmPayPrint, QStringLiteral("工资条-打印选定行"), Run(&TfrmMainGZT::N39Click));
  pmPosPrint = new TPopupMenu(this);
  MenuItem(pmPosPrint, QStringLiteral("全部打印"), Run(&TfrmMainGZT::MenuItem3Click));
  MenuItem(pmPosPrint, QStringLiteral("打印选定行"), Run(&TfrmMainGZT::MenuItem4Click));
}

void TfrmMainGZT::PopupUnder(TButton* Button, TPopupMenu* Menu) {
  // The point (5, 16) in the button's own coordinates is turned into screen coordinates, and the
  // menu opens there.
  const TPoint at = Button->ClientToScreen({5, 16});
  Menu->Popup(at.X, at.Y);
}

void TfrmMainGZT::Button8Click(TObject*) { PopupUnder(Button8, pmPayPrint); }

void TfrmMainGZT::Button14Click(TObject*) { PopupUnder(Button11, pmPosPrint); }

// The project is deactivated before its file changes so that activation loads the new template. A
// template that fails to load is reported, and false tells the caller to print nothing.
bool TfrmMainGZT::LoadReportTemplate(const String& Name) {
  RvProject1->SetActive(false);
  RvProject1->SetProjectFile(ResolvePath(Settings().GAppPath, QStringLiteral("RPT/") + Name));
  try {
    RvProject1->SetActive(true);
  } catch (const Exception& E) {
    ShowAppMessage(E.Message());
    return false;
  }
  return true;
}

// The company name comes only from an open, non-empty parameter table; otherwise the title is just
// "工资单".
String TfrmMainGZT::ReportTitle() const {
  TDataSet* Para = DM->dsPara;
  String Company;
  if (Para->Active() && !Para->IsEmpty()) Company = Para->FieldByName(QStringLiteral("EntName"))->AsString();
  return Company + QStringLiteral("工资单");
}

// The month's own pay items are used only when TGZSet has any for it; otherwise the "BASE" items
// stand in. K counts the visible deductions (GZType=1) and G the visible earnings (GZType=0);
// together with PrintDays they choose the template and its layout.
void TfrmMainGZT::N7Click(TObject*) {
  const TPubSettings& S = Settings();
  String Key = CurrentMonth();
  const String Count = DM->GetDataBySQL(QStringLiteral("Select Count(*) from TGZSet where GZMonth=") + QuotedStr(Key));
  if (Count.isEmpty() || Count == u"0") Key = QStringLiteral("BASE");
  const String KeyTerm = QStringLiteral(" and GZMonth=") + QuotedStr(Key);
  const Integer K = StoredCount(QStringLiteral("Select Count(*) from TGZSet where GZType=1 and ShowStu=0") + KeyTerm);
  const Integer G = StoredCount(QStringLiteral("Select Count(*) from TGZSet where GZType=0 and ShowStu=0") + KeyTerm);

  // When no bill height is stored, 296.78 is used.
  const double BillHeight = StoredNumber(QStringLiteral("Select [BillHeight] from TPara"), 296.78);
  const double Paragraph = StoredNumber(QStringLiteral("Select Paragraph from TPara"), 0);
  String PrintDays = DM->GetDataBySQL(QStringLiteral("Select PrintDays from TPara")).trimmed();
  if (PrintDays.isEmpty()) PrintDays = QStringLiteral("0");

  // The orientation is set on the printer before the template loads.
  RvSystem1->SystemPrinter().Orientation = S.GPrintOrientation != 0 ? poLandscape : poPortrait;
  if (!LoadReportTemplate(PayBillTemplateName(PrintDays, K, G))) return;
  TRvProject* P = RvProject1;
  // The page width is stored in millimetres and the template takes inches: 210 gives about 8.27.
  SetPageWidth(P, double(S.GPageWidth) / 25.4);
  SetPageHeight(P, BillHeight, S.GTopPos);
  SetBandHeight(P, Paragraph);
  // The title is set only when both the page and its TextTitle component are found.
  if (auto* Page = P->ProjectManager()->FindRaveComponent(QStringLiteral("Report1.Page1"), nullptr))
    if (auto* Title = dynamic_cast<TRaveText*>(P->ProjectManager()->FindRaveComponent(QStringLiteral("TextTitle"), Page)))
      Title->SetText(ReportTitle());
  if (S.GNameOnTitle == 1) {
    SetRavTextOnly(P, QStringLiteral("Text61"), QStringLiteral("-"));
  } else {
    SetRavTextOnly(P, QStringLiteral("Text61"), QStringLiteral(" "));
    SetRavDataText(P, QStringLiteral("DataText91"), QStringLiteral(" "), 0, 0, false);
    SetRavDataText(P, QStringLiteral("DataText92"), QStringLiteral(" "), 0, 0, false);
  }

  // The layout derived from K and G decides whether slots move (Movable) and the width each kind
  // of slot gets.
  const TPayBillLayout Layout = PayBillLayout(K, G);
  const bool Move = Layout.Movable;
  // The month's visible items of one kind fill the numbered slots; the rest are blanked.
  // Deductions come in the order they were made; without any the template keeps its slots.
  const auto FillSlots = [&](bool Earnings, const char* Text, const char* Data, const char* FrameTop,
                             const char* FrameBottom, Integer Slots, double Width, bool HideUnused) {
    dsTmp->Close();
    dsTmp->SetCommandText(QStringLiteral("Select * from TGZSet where GZType=%1 and ShowStu=0").arg(Earnings ? 0 : 1) +
                          KeyTerm + (Earnings ? QStringLiteral(" Order by SortIdx") : QStringLiteral(" Order by ID")));
    dsTmp->Open();
    if (!Earnings && dsTmp->IsEmpty()) return;
    Integer N = 0;
    // N counts the filled slots. With 12 earnings, TextA1 to TextA12 get names and fields, and the
    // loop below blanks 13 to 30.
    for (dsTmp->First(); !dsTmp->Eof() && N < Slots; dsTmp->Next()) {
      ++N;
      SetRavText(P, Numbered(Text, N), dsTmp->FieldByName(QStringLiteral("GZName"))->AsString(), N, Width, Move);
      SetRavDataText(P, Numbered(Data, N), dsTmp->FieldByName(QStringLiteral("GZField1"))->AsString().trimmed(), N,
                     Width, Move);
      SetRavRectangle(P, Numbered(FrameTop, N), N, Width, true, Move);
      SetRavRectangle(P, Numbered(FrameBottom, N), N, Width, true, Move);
    }
    // N starts one past the last filled slot; when every slot was filled it is Slots + 1, and
    // nothing is blanked.
    for (++N; N <= Slots; ++N) {
      SetRavText(P, Numbered(Text, N), QStringLiteral(" "), N, Width, false);
      SetRavDataText(P, Numbered(Data, N), QStringLiteral(" "), N, Width, false);
      // Earnings hide unused frames only in a movable layout; deductions always hide them.
      if (HideUnused) {
        SetRavRectangle(P, Numbered(FrameTop, N), N, Width, false, false);
        SetRavRectangle(P, Numbered(FrameBottom, N), N, Width, false, false);
      }
    }
  };
  // A failed query stops the printout with a message, and the partly filled template is never
  // executed.
  try {
    FillSlots(true, "TextA", "DataTextA", "RectangleA", "RectangleB", EarningsSlots, Layout.EarningsWidth, Move);
    FillSlots(false, "TextC", "DataTextC", "RectangleC", "RectangleD", DeductionsSlots, Layout.DeductionsWidth, true);
  } catch (const Exception&) {
    ShowAppMessage(QStringLiteral("读取数据库发生错误！"));
    return;
  }

  // GShowXH 0 blanks the serial column and 2 prints the employee code there; other values leave
  // the template's column as it is.
  if (S.GShowXH == 0) {
    SetRavTextOnly(P, QStringLiteral("Text2"), QStringLiteral(" "));
    SetRavDataText(P, QStringLiteral("DataText3"), QStringLiteral(" "), 0, 0, false);
  } else if (S.GShowXH == 2) {
    SetRavTextOnly(P, QStringLiteral("Text2"), QStringLiteral("职员编码"));
    SetRavDataText(P, QStringLiteral("DataText3"), QStringLiteral("EmpCode"), 0, 0, false);
  }
  // Only GPrintDays 1 to 3 change these captions; 3 also renames Text1 and puts the piece unit
  // GJJUnit into Text6.
  switch (S.GPrintDays) {
    case 1: SetRavTextOnly(P, QStringLiteral("Text6"), QStringLiteral("工资标准")); break;
    case 2: SetRavTextOnly(P, QStringLiteral("Text6"), QStringLiteral("工资/小时")); break;
    case 3:
      SetRavTextOnly(P, QStringLiteral("Text1"), QStringLiteral("完工件数"));
      SetRavTextOnly(P, QStringLiteral("Text6"), QStringLiteral("工资/") + S.GJJUnit);
      break;
    default: break;
  }
  // The output file name is set before Execute, so each run goes to the same file in the program
  // folder.
  RvSystem1->OutputFileName = ResolvePath(Settings().GAppPath, QStringLiteral("工资单.pdf"));
  RvProject1->Execute();
}

// Pay strip: visible earnings columns of the record grid, then visible deductions, fill the TextA
// slots in grid order.
void TfrmMainGZT::N38Click(TObject*) {
  if (!LoadReportTemplate(QStringLiteral("GZTiao.RAV"))) return;
  TRvProject* P = RvProject1;
  TRaveComponent* Page = P->ProjectManager()->FindRaveComponent(QStringLiteral("Report1.Page1"), nullptr);
  const auto Find = [&](const String& Name) {
    return Page ? P->ProjectManager()->FindRaveComponent(Name, Page) : nullptr;
  };
  const auto Text = [&](Integer N) { return dynamic_cast<TRaveText*>(Find(Numbered("TextA", N))); };
  const auto Group = [&](const char* Name) { return dynamic_cast<TRaveText*>(Find(QLatin1String(Name))); };
  Integer N = 0;
  // N counts every visible column, even past StripSlots; Earnings and Used below cap it at 15.
  const auto AddItem = [&](Integer Col) {
    TColumnX* Column = DBGridEh2->Columns()->Items(Col);
    ++N;
    SetRavTextOnly(P, Numbered("TextA", N), ItemCaption(Column->Title()->Caption()));
    SetRavDataText(P, Numbered("DataTextA", N), Column->FieldName(), N, 0, false);
  };
  for (Integer Col = FirstEarningsColumn; Col <= LastEarningsColumn; ++Col)
    if (DBGridEh2->Columns()->Items(Col)->Visible()) AddItem(Col);
  // Without the page the items stay named but nothing is placed or printed.
  if (!Page) return;
  // E.g. 9 visible earnings and 8 visible deductions: Earnings is 9, N ends at 17, and Used is 15,
  // so two deductions do not fit.
  const Integer Earnings = std::min(N, StripSlots);
  if (auto* Title = Group("TextTitle")) Title->SetText(ReportTitle());
  for (Integer Col = FirstDeductionsColumn; Col <= LastDeductionsColumn; ++Col)
    if (DBGridEh2->Columns()->Items(Col)->Visible()) AddItem(Col);
  const Integer Used = std::min(N, StripSlots);
  // Slots past Used are blanked and lose their frames.
  for (Integer Slot = Used + 1; Slot <= StripSlots; ++Slot) {
    SetRavTextOnly(P, Numbered("TextA", Slot), QStringLiteral(" "));
    SetRavDataText(P, Numbered("DataTextA", Slot), QStringLiteral(" "), Slot, 0, false);
    // An unused slot prints no empty cell either.
    SetRavRectangle(P, Numbered("RectangleA", Slot), Slot, 0, false, false);
    SetRavRectangle(P, Numbered("RectangleB", Slot), Slot, 0, false, false);
  }
  // The net pay data text is bound to the GZTotal field.
  SetRavDataText(P, QStringLiteral("DataTextYFTotal"), QStringLiteral("GZTotal"), 0, 0, false);

  // The items, the two sums and the net pay stand side by side from the name's cell on, with
  // no gap where unused slots are; many items share the region's width in narrower slots.
  const auto* Region = Find(QStringLiteral("Region1"));
  // Placement needs the region, the first slot and the net pay text; if any is missing, the
  // template's positions stay.
  const TRaveComponent* First = Text(1);
  const TRaveComponent* Net = Find(QStringLiteral("TextGZTotal"));
  if (Region && First && Net) {
    const double SumWidth = Net->Width();
    const double Right = Region->Width() - 0.1;
    // Slots share what is left after three sum columns, never growing past the first slot's width.
    // E.g. a region 190.1 wide gives Right 190; with First at 20, SumWidth 15 and Used 10, each
    // slot is (190 − 20 − 45) / 10 = 12.5 wide.
    const double Width =
        Used > 0 ? std::min(First->Width(), (Right - First->Left() - 3 * SumWidth) / Used) : First->Width();
    // X starts at the first slot. Place puts every named component found at X with width Wide,
    // then advances X by Wide even when none was found.
    double X = First->Left();
    const auto Place = [&](std::initializer_list<String> Names, double Wide) {
      for (const String& Name : Names)
        if (TRaveComponent* Item = Find(Name)) {
          Item->SetLeft(X);
          Item->SetWidth(Wide);
        }
      X += Wide;
    };
    const auto PlaceSlot = [&](Integer Slot) {
      Place({Numbered("TextA", Slot), Numbered("DataTextA", Slot), Numbered("RectangleA", Slot),
             Numbered("RectangleB", Slot)},
            Width);
    };
    // Left to right: earnings slots, the earnings sum, the deductions slots, the deductions sum,
    // then net pay.
    for (Integer Slot = 1; Slot <= Earnings; ++Slot) PlaceSlot(Slot);
    Place({QStringLiteral("TextYFSum"), QStringLiteral("DataTextYFSum"), QStringLiteral("RectangleYFSum1"),
           QStringLiteral("RectangleYFSum2")},
          SumWidth);
    for (Integer Slot = Earnings + 1; Slot <= Used; ++Slot) PlaceSlot(Slot);
    Place({QStringLiteral("TextKKSum"), QStringLiteral("DataTextKKSum"), QStringLiteral("RectangleKKSum1"),
           QStringLiteral("RectangleKKSum2")},
          SumWidth);
    Place({QStringLiteral("TextGZTotal"), QStringLiteral("DataTextYFTotal"), QStringLiteral("RectangleGZ1"),
           QStringLiteral("RectangleGZ2")},
          SumWidth);
  }
  // The group captions flank the boundary between earnings and deductions.
  if (TRaveText* Last = Text(Earnings); Last && Earnings >= 1)
    if (TRaveText* Title = Group("TextYFTitle")) Title->SetLeft(Last->Left() - 0.3);
  // The deductions caption moves only when at least one deductions slot is used.
  if (Used > Earnings)
    if (TRaveText* Slot = Text(Earnings + 1))
      if (TRaveText* Title = Group("TextYKTitle")) Title->SetLeft(Slot->Left() + 0.2);
  RvSystem1->OutputFileName = ResolvePath(Settings().GAppPath, QStringLiteral("工资条.pdf"));
  RvProject1->Execute();
}

// Prints only the chosen records by marking them SelectStu=1 and filtering the list to the marks
// while Print runs. With no bookmarked rows, only the current record is marked.
void TfrmMainGZT::PrintSelected(void (TfrmMainGZT::*Print)(TObject*), TObject* Sender) {
  TDataSet* Records = dsGZDetail;
  const auto Mark = [Records](Integer Value) {
    Records->Edit();
    Records->FieldByName(QStringLiteral("SelectStu"))->SetAsInteger(Value);
    Records->Post();
  };
  TBookmarkListX* Selected = DBGridEh2->RecordBookmarks();
  try {
    if (Selected->GetCount() > 0) {
      // The bookmarks are copied before the walk that moves to and edits each record.
      std::vector<TBookmarkStr> Rows;
      for (Integer i = 0; i < Selected->GetCount(); ++i) Rows.push_back(Selected->GetBookmark(i));
      for (const TBookmarkStr& Row : Rows) {
        Records->SetBookmark(Row);
        Mark(1);
      }
    } else if (Records->Active() && !Records->IsEmpty()) {
      Mark(1);
    }
  } catch (const Exception&) {
    // Marking ends at the first record that cannot be marked; the marked ones print.
  }
  // Whatever the printout does, the list ends unfiltered and unmarked.
  TScopeGuard Unmark([Records, &Mark] {
    Records->SetFiltered(false);
    try {
      TDisableControlsLock Lock(Records);
      for (Records->First(); !Records->Eof(); Records->Next())
        if (Records->FieldByName(QStringLiteral("SelectStu"))->AsInteger() == 1) Mark(0);
    } catch (const Exception&) {
      // A record that cannot be unmarked ends the walk; the marks never reach the database.
    }
  });
  // The filter is set after the guard exists, so a failure here still clears the marks.
  Records->SetFilter(QStringLiteral("SelectStu=1"));
  Records->SetFiltered(true);
  (this->*Print)(Sender);
}

// The pay sheet printed for the marked records only.
void TfrmMainGZT::N8Click(TObject* Sender) { PrintSelected(&TfrmMainGZT::N7Click, Sender); }

// The pay strip printed for the marked records only.
void TfrmMainGZT::N39Click(TObject* Sender) { PrintSelected(&TfrmMainGZT::N38Click, Sender); }

// Writes the receipt slips as text to tmp.Txt in the program folder, removing any earlier file
// first. Each grid column passes its caption, field and visibility, and the file is then shown for
// printing.
void TfrmMainGZT::MenuItem3Click(TObject*) {
  if (!dsGZDetail->Active()) {
    ShowAppMessage(QStringLiteral("没有用于打印的工资数据！"));
    return;
  }
  const String FileName = ResolvePath(Settings().GAppPath, QStringLiteral("tmp.Txt"));
  QFile::remove(FileName);
  std::vector<TPosColumn> Columns;
  for (Integer i = 0; i < DBGridEh2->Columns()->Count(); ++i) {
    TColumnX* Column = DBGridEh2->Columns()->Items(i);
    Columns.push_back({Column->Title()->Caption(), Column->FieldName(), Column->Visible()});
  }
  WritePosSlips(FileName, PosSlipLines(dsGZDetail, Columns, AmountFormat()));
  ShowPosPrint();
}

// The list must be open before marking; MenuItem3Click then writes slips for the filtered, marked
// records only.
void TfrmMainGZT::MenuItem4Click(TObject* Sender) {
  if (!dsGZDetail->Active()) {
    ShowAppMessage(QStringLiteral("没有用于打印的工资数据！"));
    return;
  }
  PrintSelected(&TfrmMainGZT::MenuItem3Click, Sender);
}
