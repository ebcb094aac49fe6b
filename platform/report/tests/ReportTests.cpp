// Report templates, the page layout over data, and the engine's setup, status, preview and
// printing, with PDF output read back by poppler's tools.
#include "platform/print/PrintDialogs.h"
#include "platform/report/RaveRender.h"
#include "platform/report/RaveTemplate.h"
#include "platform/report/RvProject.h"
#include "platform/testing/MemoryDataSetX.h"
#include "platform/testing/TestPaths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include <QFileInfo>
#include <QApplication>
#include <QWheelEvent>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Reads a literal as UTF-8, the encoding of the Chinese captions, data and expected messages in
// this file.
String U(const char* Text) { return QString::fromUtf8(Text); }

// Returns the program's standard output decoded as UTF-8. A run that has not finished within 60
// seconds, or that never starts, only records a test failure; whatever output was read is still
// returned, possibly empty.
QString RunTool(const QString& Program, const QStringList& Args) {
  QProcess process;
  process.start(Program, Args);
  EXPECT_TRUE(process.waitForFinished(60000)) << Program.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// A page 4 in wide and 3 in high; its region holds two bands of 1 in, so each page has two.
const char* const SmallTemplate = R"(; a list of people
Report Report1
  Page Page1 PageWidth=4 PageHeight=3
    Text PageTitle Left=0.2 Top=0.1 Width=3.6 Height=0.3 Text="人员名单" FontSize=12 Alignment=Center
    Region Region1 Left=0.2 Top=0.5 Width=3.6 Height=2.4
      DataBand DataBand1 Height=1
        Text Caption Left=0 Top=0.1 Width=1 Height=0.2 Text="姓名"
        DataText NameText Left=1 Top=0.1 Width=1 Height=0.2 DataField=Name
        DataText PayText Left=2 Top=0.1 Width=1.5 Height=0.2 DataField=Pay Alignment=Right
        DataText CompanyText Left=0 Top=0.5 Width=2 Height=0.2 DataField=Company DataView=RvDataSetConnection2
        Rectangle Frame Left=0 Top=0 Width=3.6 Height=0.9
)";

// Builds an open in-memory data set of Count rows with Name and Pay columns. Row i pays 1000.5 ×
// i, so row 2 holds 2001, which the "0.00" display format renders as "2001.00". A Count of 0 gives
// an open, empty set.
std::unique_ptr<TTestDataSetX> People(Integer Count) {
  std::vector<std::vector<Variant>> rows;
  for (Integer i = 1; i <= Count; ++i)
    rows.push_back({Variant(U("员工") + QString::number(i)), Variant(1000.5 * i)});
  auto data = std::make_unique<TTestDataSetX>(
      std::vector<TTestDataSetX::TColumn>{{QStringLiteral("Name"), ftString}, {QStringLiteral("Pay"), ftFloat}},
      std::move(rows));
  data->Open();
  // The cast takes the Pay field to be the float field declared above. The display format is what
  // gives every rendered pay two decimals.
  static_cast<TFloatField*>(data->FieldByName(QStringLiteral("Pay")))->SetDisplayFormat(QStringLiteral("0.00"));
  return data;
}

// One row with a single Company column, read by CompanyText through the second connection.
std::unique_ptr<TTestDataSetX> Company() {
  auto data = std::make_unique<TTestDataSetX>(
      std::vector<TTestDataSetX::TColumn>{{QStringLiteral("Company"), ftString}},
      std::vector<std::vector<Variant>>{{Variant(U("墨鲤科技"))}});
  data->Open();
  return data;
}

// A project over the small template with its two connections on one owner.
struct TProjectFixture {
  moli::testing::ScratchDir Dir;
  // Owner deletes System, Project and both connections in its destructor, so none of them is
  // deleted here.
  TComponent Owner{nullptr};
  TRvSystem* System = new TRvSystem(&Owner);
  TRvProject* Project = new TRvProject(&Owner);
  // Records depends on Count, so the constructor fills it in its initializer list; Settings always
  // holds the single company row.
  std::unique_ptr<TTestDataSetX> Records, Settings = Company();
  // Writes Template to People.RAV in the scratch directory, creates the connections the template
  // names, and points the project at the engine and that file. The project is left unloaded: tests
  // call SetActive or Execute to read it.
  explicit TProjectFixture(Integer Count, const char* Template = SmallTemplate) : Records(People(Count)) {
    QFile file(Dir.File(QStringLiteral("People.RAV")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Template);
    file.close();
    // The names must match the templates' DataView values; the band's default is
    // RvDataSetConnection1. Both connections share the project's owner, which is where the project
    // looks for them. A second connection with an equal name, ignoring case, would make SetName
    // raise.
    for (auto [name, data] : {std::pair{"RvDataSetConnection1", Records.get()}, {"RvDataSetConnection2", Settings.get()}}) {
      auto* connection = new TRvDataSetConnection(&Owner);
      connection->SetName(QString::fromLatin1(name));
      connection->SetDataSet(data);
    }
    Project->SetEngine(System);
    Project->SetProjectFile(file.fileName());
  }
};

// Answers the setup dialog once with Destination (and File), keeping what it was asked.
class TScriptedSetup {
public:
  // For the object's lifetime, each setup request is copied into Asked before its Destination and
  // FileName are overwritten, and Count tallies the requests. Passing Accept as false acts like
  // the user cancelling.
  TScriptedSetup(TReportDestination Destination, const String& File = {}, bool Accept = true)
      : FPrevious(TReportSetupDialogs::SetAnswer([=, this](TReportSetupRequest& Request) {
          Asked = Request;
          ++Count;
          Request.Destination = Destination;
          Request.FileName = File;
          return Accept;
        })) {}
  // Restores the answer that was installed before this object, so a scripted answer never carries
  // over into a later test.
  ~TScriptedSetup() { TReportSetupDialogs::SetAnswer(FPrevious); }
  TReportSetupRequest Asked;
  int Count = 0;
private:
  TReportSetupAnswer FPrevious;
};

}  // namespace

// Besides reading properties, this shows that names are found regardless of case ("pagetitle"),
// that indentation sets each parent, that a band with no DataView gets RvDataSetConnection1, and
// that Visible defaults to true.
TEST(RaveTemplate, ReadsComponentsByKindWithTheirProperties) {
  const auto reports = ParseRaveTemplate(U(SmallTemplate), QStringLiteral("People.RAV"));
  ASSERT_EQ(reports.size(), 1u);
  const TRaveReport& report = *reports.front();
  auto* page = dynamic_cast<TRavePage*>(report.FindDescendant(QStringLiteral("Page1")));
  ASSERT_NE(page, nullptr);
  EXPECT_DOUBLE_EQ(page->PageWidth(), 4);
  EXPECT_DOUBLE_EQ(page->PageHeight(), 3);
  auto* title = dynamic_cast<TRaveText*>(report.FindDescendant(QStringLiteral("pagetitle")));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Text(), U("人员名单"));
  EXPECT_EQ(title->Font().Size, 12);
  EXPECT_EQ(title->Alignment(), TRaveAlignment::Center);
  EXPECT_EQ(title->Parent(), page);
  auto* band = dynamic_cast<TRaveDataBand*>(report.FindDescendant(QStringLiteral("DataBand1")));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->DataView(), QStringLiteral("RvDataSetConnection1"));
  EXPECT_EQ(band->Parent()->Name(), QStringLiteral("Region1"));
  auto* company = dynamic_cast<TRaveDataText*>(report.FindDescendant(QStringLiteral("CompanyText")));
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->DataView(), QStringLiteral("RvDataSetConnection2"));
  EXPECT_EQ(company->DataField(), QStringLiteral("Company"));
  EXPECT_EQ(company->Parent(), band);
  auto* frame = dynamic_cast<TRaveRectangle*>(report.FindDescendant(QStringLiteral("Frame")));
  ASSERT_NE(frame, nullptr);
  EXPECT_DOUBLE_EQ(frame->Width(), 3.6);
  EXPECT_TRUE(frame->Visible());
}

TEST(RaveTemplate, RefusesWhatIsNotATemplateNamingFileAndLine) {
  struct Case { const char* text; const char* message; };
  for (const Case& c : std::initializer_list<Case>{
         {"", "第 1 行有误：没有报表"},
         {"Report R\n  Page P PageWidth=4,5", "第 2 行有误：长度“4,5”无效"},
         {"Report R\n  Page P\n    Region G\n      Text T Left=0", "第 4 行有误：Text “T”放的位置不对"},
         {"Report R\n  Page P\n    Text T Colour=red", "第 3 行有误：Text 没有属性“Colour”"},
         {"Report R\n  Page P\n    Text T Text=\"open", "第 3 行有误：引号没有结束"},
         {"Report R\n  Page P\n    Chart C", "第 3 行有误：未知的部件类型“Chart”"},
         {"Report R\n  Page P\n    Text T\n    Text t", "第 4 行有误：部件名称“t”重复"},
         {"Report R\n  Page P\n    Text T Alignment=Middle", "第 3 行有误：对齐方式“Middle”无效"},
         {"Report R\n  Page P\n    Text T Visible=yes", "第 3 行有误：“yes”应为 0 或 1"},
         {"Report R\n  Page P PageWidth=nan", "第 2 行有误：长度“nan”无效"},
         {"Report R\n  Page P PageHeight=inf", "第 2 行有误：长度“inf”无效"},
         {"Report R\n  Page P\n    Text T Left=1e300", "第 3 行有误：长度“1e300”无效"},
         {"Report R\n  Page P\n    Text T Width=1001", "第 3 行有误：长度“1001”无效"},
         {"Report R\n  Page P\n    Text T FontSize=100000", "第 3 行有误：字号“100000”无效"},
       }) {
    try {
      ParseRaveTemplate(U(c.text), QStringLiteral("Bad.RAV"));
      // Reached only when the text parsed without raising; the case's text is logged.
      ADD_FAILURE() << c.text;
    } catch (const ERaveError& e) {
      EXPECT_EQ(e.Message(), U("报表模板“Bad.RAV”") + U(c.message)) << c.text;
    }
  }
}

// A large template reads whole, and a name repeated at its end is found and named by its
// line. (The duplicate check looks each name up once; looking each new name up among the
// components before it made this case take close to a minute.)
TEST(RaveTemplate, ManyComponentsReadAndARepeatedNameAtTheEndIsNamed) {
  // The 100000 Text lines sit under one page. Left=999.5 on a page 1000 wide is accepted, as is a
  // page only 0.001 high.
  constexpr int count = 100000;
  String text = QStringLiteral("Report R\n  Page P PageWidth=1000 PageHeight=0.001\n");
  for (int i = 0; i < count; ++i) text += QStringLiteral("    Text T%1 Left=999.5\n").arg(i);
  const auto reports = ParseRaveTemplate(text, QStringLiteral("Big.RAV"));
  EXPECT_EQ(reports.front()->FindDescendant(QStringLiteral("P"))->Children().size(), size_t(count));
  try {
    ParseRaveTemplate(text + QStringLiteral("    Text t%1\n").arg(count - 1), QStringLiteral("Big.RAV"));
    ADD_FAILURE();
  } catch (const ERaveError& e) {
    EXPECT_EQ(e.Message(), U("报表模板“Big.RAV”第 %1 行有误：部件名称“t%2”重复").arg(count + 3).arg(count - 1));
  }
}

// Only the file's name appears in the message, not its directory. A file holding bytes that are
// not template text raises the same error type.
TEST(RaveTemplate, AMissingOrForeignFileIsReportedByName) {
  moli::testing::ScratchDir dir;
  const String missing = dir.File(QStringLiteral("GZBill.RAV"));
  try {
    ReadRaveTemplate(missing);
    ADD_FAILURE();
  } catch (const ERaveError& e) {
    EXPECT_EQ(e.Message(), U("找不到报表模板“GZBill.RAV”"));
  }
  QFile binary(dir.File(QStringLiteral("GZTiao.RAV")));
  ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
  binary.write(QByteArray("\xff\xfe\x00\x01", 4));
  binary.close();
  EXPECT_THROW(ReadRaveTemplate(binary.fileName()), ERaveError);
}

// Lookups fail before SetActive(true) and after SetActive(false). Under the page root, a plain
// name finds a component at any depth; NameText sits inside a band inside a region. A qualified
// name under a root, a plain name without a root, an unknown page, and a three-part name all find
// nothing.
TEST(RvProject, FindsPagesByQualifiedNameAndComponentsUnderTheirPage) {
  TProjectFixture f(1);
  TRvProjectManager* manager = f.Project->ProjectManager();
  EXPECT_EQ(manager->FindRaveComponent(QStringLiteral("Report1.Page1"), nullptr), nullptr) << "not loaded yet";
  f.Project->SetActive(true);
  TRaveComponent* page = manager->FindRaveComponent(QStringLiteral("Report1.Page1"), nullptr);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Kind(), TRaveKind::Page);
  struct Case { const char* name; bool underPage; const char* found; };
  for (const Case& c : std::initializer_list<Case>{{"NameText", true, "NameText"},
                                                   {"Region1", true, "Region1"},
                                                   {"NameText", false, nullptr},
                                                   {"Report1.Page2", false, nullptr},
                                                   {"Report1.Page1", true, nullptr},
                                                   {"Missing", true, nullptr},
                                                   {"Report1.Page1.NameText", false, nullptr}}) {
    TRaveComponent* found = manager->FindRaveComponent(QString::fromLatin1(c.name), c.underPage ? page : nullptr);
    // An empty name stands for nullptr, matching QString::fromLatin1 of a null pointer.
    EXPECT_EQ(found ? found->Name() : QString(), QString::fromLatin1(c.found)) << c.name << " " << c.underPage;
  }
  f.Project->SetActive(false);
  EXPECT_EQ(manager->FindRaveComponent(QStringLiteral("Report1.Page1"), nullptr), nullptr);
}

// Five rows, and a 2.4 in region holding two 1 in bands, give rows 1–2, 3–4 and 5 on pages 1, 2
// and 3. The page-started callback hears 1, 2, 3 in order. Rendering leaves the cursor on row 2,
// where it started.
TEST(RaveRender, BandsFollowTheRowsAndBreakPagesAtTheRegionsBottom) {
  TProjectFixture f(5);
  f.Project->SetActive(true);
  auto* page = static_cast<TRavePage*>(f.Project->ProjectManager()->FindRaveComponent(QStringLiteral("Report1.Page1"), nullptr));
  // The cursor comes back to the row it was on.
  f.Records->First();
  f.Records->Next();
  std::vector<Integer> started;
  const auto lookup = [&](const String& Name) -> TDataSet* {
    return Name == u"RvDataSetConnection1" ? f.Records.get() : Name == u"RvDataSetConnection2" ? f.Settings.get() : nullptr;
  };
  const auto pages = RenderRavePage(*page, lookup, [&](Integer Page) { started.push_back(Page); });
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(started, (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(f.Records->RecNo(), 2);
  EXPECT_EQ(pages[0]->Width(), 4 * RaveRecordingResolution);
  EXPECT_EQ(pages[0]->Height(), 3 * RaveRecordingResolution);
  // Each page lists the page title, then for each band its caption, name, pay and company, in the
  // template's order. The rectangle adds no text.
  const QStringList expectedFirst{U("人员名单"), U("姓名"), U("员工1"), QStringLiteral("1000.50"), U("墨鲤科技"),
                                  U("姓名"), U("员工2"), QStringLiteral("2001.00"), U("墨鲤科技")};
  EXPECT_EQ(pages[0]->Texts(), expectedFirst);
  EXPECT_EQ(pages[2]->Texts(), (QStringList{U("人员名单"), U("姓名"), U("员工5"), QStringLiteral("5002.50"), U("墨鲤科技")}));

  // A filter narrows the rows; a blank data field prints nothing; no rows: one page with the page's own items.
  f.Records->SetFilter(QStringLiteral("Name='员工3'"));
  f.Records->SetFiltered(true);
  // A field name of a single space counts as blank, so the pay prints nothing.
  static_cast<TRaveDataText*>(page->FindDescendant(QStringLiteral("PayText")))->SetDataField(QStringLiteral(" "));
  EXPECT_EQ(RenderRavePage(*page, lookup).front()->Texts(),
            (QStringList{U("人员名单"), U("姓名"), U("员工3"), U("墨鲤科技")}));
  // With no matching rows, the single page keeps only the page's own title; even the band's fixed
  // caption is absent.
  f.Records->SetFilter(QStringLiteral("Name='nobody'"));
  const auto empty = RenderRavePage(*page, lookup);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty.front()->Texts(), QStringList{U("人员名单")});
}

// All three data texts are 0.6 in wide and right-aligned at 9 pt. The Wide text sits on the right
// edge of a 0.9 in cell (0.6 to 1.5 in). With the region at 0.2 in, the Long cell runs from 1.7 to
// 2.3 in from the page's left edge.
TEST(RaveRender, AValueShrinksOnlyWhenItsFrameCannotHoldItAndNeverBelowAReadableSize) {
  // Three slots side by side: a narrow one, a wider one whose data text is as narrow as the
  // first (placed on its right edge), and a narrow one with a figure of 19 characters.
  const char* const Slots = R"(Report Report1
  Page Page1 PageWidth=4 PageHeight=2
    Region Region1 Left=0.2 Top=0.2 Width=3.6 Height=1.6
      DataBand DataBand1 Height=0.8
        DataText Narrow Left=0 Top=0.3 Width=0.6 Height=0.25 DataField=A FontSize=9 Alignment=Right
        Rectangle NarrowCell Left=0 Top=0.3 Width=0.6 Height=0.25
        DataText Wide Left=0.9 Top=0.3 Width=0.6 Height=0.25 DataField=B FontSize=9 Alignment=Right
        Rectangle WideCell Left=0.6 Top=0.3 Width=0.9 Height=0.25
        DataText Long Left=1.5 Top=0.3 Width=0.6 Height=0.25 DataField=C FontSize=9 Alignment=Right
        Rectangle LongCell Left=1.5 Top=0.3 Width=0.6 Height=0.25
)";
  moli::testing::ScratchDir dir;
  QFile file(dir.File(QStringLiteral("Slots.RAV")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Slots);
  file.close();
  const auto reports = ReadRaveTemplate(file.fileName());
  const auto& page = static_cast<const TRavePage&>(*reports.front()->Children().front());
  TTestDataSetX values({{QStringLiteral("A"), ftString}, {QStringLiteral("B"), ftString}, {QStringLiteral("C"), ftString}},
                       {{Variant(QStringLiteral("10000.00")), Variant(QStringLiteral("100000.00")),
                         Variant(QStringLiteral("1234567890123456.00"))}});
  values.Open();
  // Every connection name, including the band's default, resolves to the single-row set.
  const auto pages = RenderRavePage(page, [&](const String&) -> TDataSet* { return &values; });
  TPrinter pdf;
  pdf.SetPrinterIndex(pdf.PdfPrinterIndex());
  pdf.SetFileName(dir.File(QStringLiteral("slots.pdf")));
  PrintRecordedPages(&pdf, pages, 1, 1, QStringLiteral("slots"), poPortrait, {});

  // Word boxes from pdftotext -bbox, in PDF points at 72 per inch. Height is yMax − yMin and
  // stands in for the printed size.
  struct TWord { double left, right, height; String text; };
  std::vector<TWord> words;
  const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf.FileName(), QStringLiteral("-")});
  QRegularExpressionMatchIterator it =
      QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)<"))
          .globalMatch(boxes);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    words.push_back({m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble() - m.captured(2).toDouble(),
                     m.captured(5)});
  }
  // Returns the first word whose text matches exactly. A missing word records a failure and yields
  // an empty, zero-sized word, so the remaining checks still run.
  const auto word = [&](const char* Text) {
    for (const TWord& w : words)
      if (w.text == QLatin1String(Text)) return w;
    ADD_FAILURE() << Text << " in " << boxes.toStdString();
    return TWord{};
  };
  const TWord narrow = word("10000.00"), wide = word("100000.00");
  EXPECT_GE(wide.height, narrow.height - 0.01) << "the wider slot holds the longer figure at its size";
  // The long figure prints whole in lines inside its slot (1.7 in to 2.3 in from the page's
  // left), at no less than 6 of the 9 points.
  String joined;
  // Words starting at 1.7 in (122.4 pt, less 0.5 pt of slack) or further right belong to the long
  // figure's lines. Joined in pdftotext's order they must rebuild all 19 characters. Each piece
  // must end by 2.3 in (165.6 pt) and stand at least 6/9 of the wide figure's height, less 0.3: a
  // 9 pt height gives 5.7.
  for (const TWord& w : words) {
    if (w.left < 1.7 * 72 - 0.5 || w.text == wide.text) continue;
    joined += w.text;
    EXPECT_LE(w.right, 2.3 * 72 + 0.5) << w.text.toStdString();
    EXPECT_GE(w.height, wide.height * 6 / 9 - 0.3) << w.text.toStdString();
  }
  EXPECT_EQ(joined, QStringLiteral("1234567890123456.00"));
}

TEST(RaveRender, AnUnknownFieldOrConnectionIsReported) {
  TProjectFixture f(2);
  f.Project->SetActive(true);
  auto* page = static_cast<TRavePage*>(f.Project->ProjectManager()->FindRaveComponent(QStringLiteral("Report1.Page1"), nullptr));
  const auto onlyRecords = [&](const String& Name) -> TDataSet* {
    return Name == u"RvDataSetConnection1" ? f.Records.get() : nullptr;
  };
  try {
    RenderRavePage(*page, onlyRecords);
    ADD_FAILURE();
  } catch (const ERaveError& e) {
    EXPECT_EQ(e.Message(), U("报表没有数据连接“RvDataSetConnection2”"));
  }
  static_cast<TRaveDataText*>(page->FindDescendant(QStringLiteral("CompanyText")))->SetDataField(QStringLiteral(" "));
  static_cast<TRaveDataText*>(page->FindDescendant(QStringLiteral("NameText")))->SetDataField(QStringLiteral("Nmae"));
  try {
    RenderRavePage(*page, onlyRecords);
    ADD_FAILURE();
  } catch (const ERaveError& e) {
    EXPECT_EQ(e.Message(), U("数据连接“RvDataSetConnection1”没有字段“Nmae”"));
  }
}

// The setup dialog is asked with TitleSetup, DefaultDestination (rdPreview) and the proposed
// OutputFileName. The status window ends on page 3, with %p replaced, and is hidden afterwards.
// The page size of 288 × 216 pt is the 4 × 3 in page, and the printer's default title reaches the
// PDF's information.
TEST(RvProject, ExecuteWritesTheChosenPdfFileWithTheStatusWindowFollowingThePages) {
  TProjectFixture f(5);
  const String pdf = f.Dir.File(QStringLiteral("people.pdf"));
  f.System->OutputFileName = QStringLiteral("proposed.pdf");
  TScriptedSetup setup(rdFile, pdf);
  ASSERT_TRUE(f.Project->Execute());
  EXPECT_EQ(setup.Asked.Title, U("打印设置"));
  EXPECT_EQ(setup.Asked.Destination, rdPreview);
  EXPECT_EQ(setup.Asked.FileName, QStringLiteral("proposed.pdf"));
  EXPECT_EQ(f.System->StatusForm()->Caption(), U("状态"));
  EXPECT_EQ(f.System->StatusForm()->lblStatus->Caption(), QStringLiteral("Generating page 3"));
  EXPECT_FALSE(f.System->StatusForm()->Visible());

  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+288 x 216 pts")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("ReportPrinter Report"))) << info.toStdString();
  const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  for (const char* expected : {"人员名单", "员工1", "1000.50", "员工5", "5002.50", "墨鲤科技"})
    EXPECT_TRUE(text.contains(U(expected))) << expected << "\n" << text.toStdString();
  // -layout keeps the caption, name and pay of row 2 on one line, separated by spaces.
  EXPECT_TRUE(text.contains(QRegularExpression(U("姓名\\s+员工2\\s+2001.00")))) << text.toStdString();

  // The file is there now: replaced only when the user agrees.
  TScriptedDialogs dialogs;
  QFile written(pdf);
  ASSERT_TRUE(written.open(QIODevice::WriteOnly));
  written.write("kept");
  written.close();
  // The setup answer is still installed, so every later Execute targets the same existing file.
  // Answering no makes Execute return false after one message and leaves the 4-byte file
  // untouched; answering yes rewrites it.
  dialogs.AnswerMessageBox(IDNO);
  EXPECT_FALSE(f.Project->Execute());
  ASSERT_EQ(dialogs.Log().size(), 1u);
  EXPECT_TRUE(dialogs.Log().back().contains(pdf + QStringLiteral(" 已存在。"))) << dialogs.Log().back().toStdString();
  EXPECT_EQ(QFileInfo(pdf).size(), 4) << "kept";
  dialogs.AnswerMessageBox(IDYES);
  EXPECT_TRUE(f.Project->Execute());
  EXPECT_GT(QFileInfo(pdf).size(), 4) << "replaced";
  EXPECT_EQ(dialogs.Unexpected(), 0);
}

TEST(RvProject, ACancelledSetupOrAMissingTemplatePrintsNothing) {
  // Accept is false, so Execute returns false as a cancel and no file appears.
  TProjectFixture f(1);
  TScriptedSetup cancel(rdFile, f.Dir.File(QStringLiteral("out.pdf")), false);
  EXPECT_FALSE(f.Project->Execute());
  EXPECT_FALSE(QFile::exists(f.Dir.File(QStringLiteral("out.pdf"))));

  // Dropping any loaded copy makes SetActive(true) read the new, missing file. Execute then raises
  // while loading, before any setup dialog, so Count stays at the 1 from the cancelled run.
  f.Project->SetActive(false);
  f.Project->SetProjectFile(f.Dir.File(QStringLiteral("GZBill.RAV")));
  EXPECT_THROW(f.Project->SetActive(true), ERaveError);
  EXPECT_FALSE(f.Project->Active());
  EXPECT_THROW(f.Project->Execute(), ERaveError);
  EXPECT_EQ(cancel.Count, 1) << "no setup dialog without a template";
}

// After Execute the preview stays open on page 1 of 3. Prior is disabled there, and two Next
// clicks reach page 3, which disables Next. Page indices count from 1. The print button must offer
// pages 1 to 3; the scripted answer picks the PDF printer and pages 2 to 3, so the file has two
// pages and no row 1.
TEST(RvProject, ThePreviewShowsThePagesAndPrintsTheChosenOnes) {
  TProjectFixture f(5);
  f.System->SystemPrinter().Orientation = poLandscape;
  {
    TScriptedSetup setup(rdPreview);
    ASSERT_TRUE(f.Project->Execute());
  }
  TRvPreviewForm* preview = f.System->PreviewForm();
  EXPECT_TRUE(preview->Visible());
  EXPECT_EQ(preview->Caption(), U("打印预览"));
  EXPECT_EQ(preview->PageCount(), 3);
  EXPECT_EQ(preview->lblPage->Caption(), U("第 1 页，共 3 页"));
  EXPECT_FALSE(preview->btnPrior->Enabled());
  preview->btnNext->Click();
  preview->btnNext->Click();
  EXPECT_EQ(preview->PageIndex(), 3);
  EXPECT_FALSE(preview->btnNext->Enabled());
  preview->Repaint();

  const String pdf = f.Dir.File(QStringLiteral("pages.pdf"));
  TPrinter printer;
  // SetPrinter returns the program's previous printer; it is restored below together with the
  // print dialog's earlier answer.
  TPrinter* before = SetPrinter(&printer);
  const auto previous = TPrintDialogs::SetAnswer([&](TPrintDialogRequest& R) {
    EXPECT_EQ(std::tie(R.MinPage, R.MaxPage), std::make_tuple(1, 3));
    R.PrinterIndex = R.PdfPrinterIndex;
    R.FileName = pdf;
    R.PrintRange = prPageNums;
    R.FromPage = 2;
    R.ToPage = 3;
    return true;
  });
  preview->btnPrint->Click();
  TPrintDialogs::SetAnswer(previous);
  SetPrinter(before);
  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
  // Landscape paper turned to show the 4 by 3 inch pages as made.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+288 x 216 pts")))) << info.toStdString();
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_FALSE(text.contains(U("员工1")));
  EXPECT_TRUE(text.contains(U("员工3")) && text.contains(U("员工5"))) << text.toStdString();
  preview->btnClose->Click();
  EXPECT_FALSE(preview->Visible());
}

namespace {

// Sends one synchronous vertical wheel step at the centre of the page's client area, so its effect
// is visible when the call returns. Qt counts 120 per notch; a negative delta scrolls down.
void Wheel(TRvPreviewPage* Page, int Delta, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  const QPointF at(Page->ClientWidth() / 2.0, Page->ClientHeight() / 2.0);
  QWheelEvent event(at, Page->Handle()->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(Page->Handle(), &event);
}

}  // namespace

TEST(RvProject, ThePreviewScrollsToThePagesBottomZoomsAndTurnsPagesWithTheWheel) {
  TProjectFixture f(5);
  {
    TScriptedSetup setup(rdPreview);
    ASSERT_TRUE(f.Project->Execute());
  }
  TRvPreviewForm* preview = f.System->PreviewForm();
  preview->SetClientWidth(500);
  preview->SetClientHeight(300);
  // Lets queued events run so the new client size is in place before the page's geometry is read.
  QApplication::processEvents();
  TRvPreviewPage* page = preview->pgPage;
  // Page width at the start: the 4 in page is as wide as the window and longer than it, so
  // it scrolls down to its very bottom.
  EXPECT_EQ(preview->Zoom(), RvZoomPageWidth);
  EXPECT_EQ(preview->cmbZoom->Text(), U("页宽"));
  EXPECT_GE(page->PageRect().Left, 0);
  EXPECT_LE(page->PageRect().Right, page->ClientWidth());
  ASSERT_GT(page->PageRect().Height(), page->ClientHeight());
  EXPECT_TRUE(page->ScrollBarVisible(SB_VERT));
  Wheel(page, -120);
  EXPECT_GT(page->ScrollPosition(SB_VERT), 0) << "the wheel scrolls";
  // At most 100 notches, stopping once the scroll position reaches range minus client height,
  // which is the page's bottom.
  for (int i = 0; i < 100 && page->ScrollPosition(SB_VERT) < page->ScrollRange(SB_VERT) - page->ClientHeight(); ++i)
    Wheel(page, -120);
  EXPECT_LE(page->PageRect().Bottom, page->ClientHeight()) << "the page's bottom can be seen";
  EXPECT_EQ(preview->PageIndex(), 1);
  Wheel(page, -120);
  EXPECT_EQ(preview->PageIndex(), 2) << "past the bottom the next page comes, from its top";
  EXPECT_EQ(page->ScrollPosition(SB_VERT), 0);

  // The whole page fits the window; Ctrl with the wheel zooms in from what is shown.
  preview->cmbZoom->SetItemIndex(0);
  // The change handler is called directly, as a user's pick in the box would call it; item 0 is
  // whole page.
  preview->cmbZoom->OnChange(preview->cmbZoom);
  EXPECT_EQ(preview->Zoom(), RvZoomWholePage);
  const TRect whole = page->PageRect();
  EXPECT_TRUE(whole.Top >= 0 && whole.Bottom <= page->ClientHeight() && whole.Right <= page->ClientWidth());
  Wheel(page, 120, Qt::ControlModifier);
  EXPECT_GT(preview->Zoom(), 0);
  EXPECT_EQ(preview->cmbZoom->Text(), QStringLiteral("%1%").arg(preview->Zoom())) << "the box names the zoom shown";
  EXPECT_GT(page->PageRect().Width(), whole.Width());
  preview->SetZoom(200);
  EXPECT_EQ(preview->cmbZoom->Text(), QStringLiteral("200%"));
  // At 200% the 4 in page is 4 × 96 × 2 = 768 pixels wide, wider and taller than the 500 × 300
  // client, so both scroll bars show.
  EXPECT_EQ(page->PageRect().Width(), Integer(4 * 96 * 2));
  EXPECT_TRUE(page->ScrollBarVisible(SB_HORZ) && page->ScrollBarVisible(SB_VERT));
}
