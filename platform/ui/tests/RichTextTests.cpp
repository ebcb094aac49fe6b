/*
 * Checks that rich text written from a QTextDocument reads back with the same text and character
 * formatting, that an outside converter finds the same text in it, and that the reader copes with
 * what other writers produce, with broken input and with very large or deeply nested input. The
 * last tests drive TRichEdit through line edits, plain and rich streaming, and FormatRange
 * measuring and drawing. Runs() flattens a document into one entry per format fragment, and the
 * tests compare these entries. Every read and write gets DefaultFont(), so results do not depend
 * on the application's font.
 */
#include "platform/rtl/Encodings.h"
#include "platform/testing/TestPaths.h"
#include "platform/ui/Forms.h"
#include "platform/ui/RichEdit.h"
#include <QFile>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

namespace {

// Passed as the default font to every read and write. Its 10 points is the size the formatting
// test expects after \plain.
const QFont DefaultFont() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSize(10);
  return f;
}

// Reads into a document that is discarded, keeping only the text. A reader failure therefore
// reaches the caller as the ERichTextError it throws.
QString ReadPlain(const QByteArray& Rtf) {
  QTextDocument doc;
  ReadRichText(Rtf, &doc, DefaultFont());
  return doc.toPlainText();
}

// One stretch of text with a single character format. Colors stay invalid when the format sets no
// brush, so "unset" on both sides compares equal.
struct TRun {
  QString Text;
  QString Family;
  double Points;
  bool Bold, Italic, Underline, Strike;
  QColor Foreground, Background;
};

// A fragment ends wherever the character format changes or a block ends, so the vector holds one
// entry per format change per block, in document order. Family is the first listed family, or an
// empty string if none is set; weights of DemiBold and above count as bold.
std::vector<TRun> Runs(const QTextDocument& Doc) {
  std::vector<TRun> runs;
  for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      runs.push_back({it.fragment().text(), f.fontFamilies().toStringList().value(0), f.fontPointSize(),
                      f.fontWeight() >= QFont::DemiBold, f.fontItalic(), f.fontUnderline(), f.fontStrikeOut(),
                      f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(),
                      f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color() : QColor()});
    }
  }
  return runs;
}

// A document using every kind of formatting the format carries, Chinese included.
void FillSample(QTextDocument& Doc) {
  QTextCursor c(&Doc);
  // An invalid QColor leaves that brush unset, so Runs() reports the color as invalid rather than
  // as black.
  const auto fmt = [](const char* family, double points, bool b, bool i, bool u, bool s, QColor fg, QColor bg) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QString::fromUtf8(family)});
    f.setFontPointSize(points);
    f.setFontWeight(b ? QFont::Bold : QFont::Normal);
    f.setFontItalic(i);
    f.setFontUnderline(u);
    f.setFontStrikeOut(s);
    if (fg.isValid()) f.setForeground(fg);
    if (bg.isValid()) f.setBackground(bg);
    return f;
  };
  // The braces and the backslash must be escaped by the writer, and the Chinese characters must be
  // encoded, because the output is 7-bit.
  c.insertText(QStringLiteral("工资条 {2026} \\ "), fmt("宋体", 12, true, false, false, false, QColor(), QColor()));
  c.insertText(QStringLiteral("应发\t合计"), fmt("DejaVu Sans", 9, false, true, true, false, QColor(255, 0, 0), QColor()));
  c.insertBlock();
  // Covers a line separator inside a block, a character outside the 16-bit range (a surrogate
  // pair), a half-point size and both colors.
  c.insertText(QStringLiteral("扣款") + QChar(QChar::LineSeparator) + QStringLiteral("€ 😀 ok"),
               fmt("Noto Sans CJK SC", 10.5, false, false, false, true, QColor(0, 0, 128), QColor(255, 255, 0)));
}

// Waits up to 60 s. A start failure, a timeout or a nonzero exit all return the "<failed>" marker,
// so the callers' contains checks fail instead of hanging.
QString RunTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<failed>");
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(RichText, WrittenTextReadsBackWithItsFormatting) {
  QTextDocument doc;
  FillSample(doc);
  const QByteArray rtf = WriteRichText(&doc, DefaultFont());
  // Every byte below 0x80 means that every non-ASCII character reached the output as an escape.
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936"));
  for (char c : rtf) ASSERT_LT(uchar(c), 0x80) << "rich text is 7-bit";

  QTextDocument back;
  ReadRichText(rtf, &back, DefaultFont());
  EXPECT_EQ(back.toPlainText(), doc.toPlainText());
  // Runs are compared pairwise, so the reader must split fragments exactly where the writer's
  // document had them, neither merging nor splitting runs.
  const std::vector<TRun> expected = Runs(doc), actual = Runs(back);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const TRun &e = expected[i], &a = actual[i];
    EXPECT_EQ(a.Text, e.Text);
    EXPECT_EQ(a.Family, e.Family);
    EXPECT_DOUBLE_EQ(a.Points, e.Points);
    EXPECT_EQ(std::tie(a.Bold, a.Italic, a.Underline, a.Strike), std::tie(e.Bold, e.Italic, e.Underline, e.Strike)) << i;
    EXPECT_EQ(a.Foreground, e.Foreground) << i;
    EXPECT_EQ(a.Background, e.Background) << i;
  }
  // Writing what was read gives the same bytes.
  EXPECT_EQ(WriteRichText(&back, DefaultFont()), rtf);
}

TEST(RichText, AnIndependentReaderGetsTheSameText) {
  QTextDocument doc;
  FillSample(doc);
  // The scratch directory gives the converter a real file path. File() places a name inside that
  // directory.
  moli::testing::ScratchDir dir;
  QFile file(dir.File("sample.rtf"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(WriteRichText(&doc, DefaultFont()));
  file.close();
  // Its HTML output carries Unicode characters as entities, which its text output cannot.
  const QString html = RunTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), file.fileName()});
  // Parsing the HTML turns the entities back into characters, so the checks compare characters,
  // not markup.
  const QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
  // Each piece is taken from between the tab and the breaks, so only the characters are compared,
  // not how the tool renders whitespace.
  for (const char* expected : {"工资条 {2026} \\", "应发", "合计", "扣款", "€ 😀 ok"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("<b>"))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("<i>")));
}

TEST(RichText, ReaderHandlesWhatOtherWritersProduce) {
  struct Case { const char* rtf; const char* text; };
  for (const Case& c : std::initializer_list<Case>{
         {R"({\rtf1\ansi\ansicpg936 \'b9\'a4\'d7\'ca})", "工资"},
         {R"({\rtf1\ansi{\fonttbl{\f0\fcharset134 \'cb\'ce\'cc\'e5;}}\f0 \'d6\'d0\'ce\'c4})", "中文"},
         {R"({\rtf1 \u20013?\u25991?})", "中文"},
         {R"({\rtf1 \uc2\u20013\'d6\'d0 x})", "中 x"},
         {R"({\rtf1 \uc0\u-27829 y})", "鍋y"},
         {R"({\rtf1 a{\*\unknown hidden {nested}}b{\info{\title T}}c})", "abc"},
         {R"({\rtf1{\stylesheet{\s0 Normal;}}x\par y\line z\tab w})", "x\ny\nz\tw"},
         {R"({\rtf1 \{braces\} and \\ back})", "{braces} and \\ back"},
         {R"({\rtf1 {\field{\*\fldinst HYPERLINK "u"}{\fldrslt link}} end})", "link end"},
         {"{\\rtf1 line1\r\nline2\\\nnext}", "line1line2\nnext"},
         {R"({\rtf1 {\pict\pngblip 89504e47}pic})", "pic"},
         {R"({\rtf1 \b unclosed)", "unclosed"},
       })
    EXPECT_EQ(ReadPlain(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
  // Input that does not open as rich text is refused outright, not shown as text.
  EXPECT_THROW(ReadPlain("plain words"), ERichTextError);
}

TEST(RichText, ReaderAppliesTheCharacterFormatting) {
  QTextDocument doc;
  ReadRichText(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 DejaVu Serif;}}{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
               R"(\f1\fs30\b\i\ul\strike\cf1\cb2 A\plain B{\b C}D})",
               &doc, DefaultFont());
  const std::vector<TRun> runs = Runs(doc);
  // There are four runs because each of A, B, C and D differs in format from its neighbour.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].Text, QStringLiteral("A"));
  EXPECT_EQ(runs[0].Family, QStringLiteral("DejaVu Serif"));
  // \fs counts half points, so \fs30 gives 15 points.
  EXPECT_DOUBLE_EQ(runs[0].Points, 15);
  EXPECT_TRUE(runs[0].Bold && runs[0].Italic && runs[0].Underline && runs[0].Strike);
  EXPECT_EQ(runs[0].Foreground, QColor(255, 0, 0));
  EXPECT_EQ(runs[0].Background, QColor(0, 0, 255));
  EXPECT_EQ(runs[1].Family, QStringLiteral("Arial"));  // \plain goes back to the default font
  EXPECT_FALSE(runs[1].Bold || runs[1].Underline);
  EXPECT_DOUBLE_EQ(runs[1].Points, 10);
  // The group's \b applies only to C; D falls back to the \plain state, which is not bold.
  EXPECT_TRUE(runs[2].Bold);
  EXPECT_FALSE(runs[3].Bold);  // the group's bold ended with it
}

TEST(RichText, ReaderKeepsTheTextAroundBrokenBytesEscapesAndBinaryData) {
  struct Case { const char* rtf; const char* text; };
  for (const Case& c : std::initializer_list<Case>{
         {R"({\rtf1\ansi\ansicpg936 \'d6\'d0\'ce\'c4 abc \'ff})", "中文 abc \uFFFD"},
         {R"({\rtf1 \'d6 a\'b9\'a4})", "\uFFFD a工"},
         {R"({\rtf1 a{\pict\bin5 x}}{}b}c})", "ac"},
         {R"({\rtf1 a\bin2 }{b})", "ab"},
         {R"({\rtf1 \uc1\u20013\bin1 }x})", "中x"},
         {R"({\rtf1 a\bin99 xy)", "a"},
         {R"({\rtf1 a\'+fb})", "a+fb"},
         {R"({\rtf1 a\' fb})", "a fb"},
         {R"({\rtf1 a\'4})", "a4"},
         {R"({\rtf1 a\u-2147483648?b})", "a?b"},
         {R"({\rtf1 a\u70000?b})", "a?b"},
         {R"({\rtf1 a\u0?b\u?c})", "a?b?c"},
       })
    EXPECT_EQ(ReadPlain(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
}

// Hostile rich text costs time and memory in proportion to its size.
TEST(RichText, ReaderBoundsNestingAndReadsManyFormatRuns) {
  // That is 999 open groups including the outer one, each closed, so a depth of 999 must be read
  // normally.
  const QByteArray nested = "{\\rtf1 " + QByteArray(998, '{') + "deep" + QByteArray(999, '}');
  EXPECT_EQ(ReadPlain(nested), QStringLiteral("deep"));
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("before"));
  // The document held text before this read. After the refusal it must be empty, so the reader
  // clears the target before it can fail.
  EXPECT_THROW(ReadRichText("{\\rtf1 " + QByteArray(5'000'000, '{'), &doc, DefaultFont()), ERichTextError);
  EXPECT_TRUE(doc.isEmpty()) << "nothing of a refused text is shown";

  QByteArray runs = "{\\rtf1 ";
  // 20000 repetitions give 40000 characters in 40000 alternating runs. characterCount counts one
  // more for the final paragraph separator, so 40001.
  for (int i = 0; i < 20000; ++i) runs += "\\b a\\b0 b";
  ReadRichText(runs + "}", &doc, DefaultFont());
  EXPECT_EQ(doc.characterCount(), 40001);

  // 100000 \par breaks give 100001 blocks, the last one empty.
  ReadRichText("{\\rtf1 " + QByteArray("x\\par ").repeated(100000) + "}", &doc, DefaultFont());
  EXPECT_EQ(doc.blockCount(), 100001);
  // The reader must leave no undo steps, and it must leave undo enabled afterwards.
  EXPECT_EQ(doc.availableUndoSteps(), 0) << "reading keeps no undo history";
  EXPECT_TRUE(doc.isUndoRedoEnabled());
}

// ---- the rich edit

namespace {

// A cursor's charFormat is the format of the character before the cursor, so Position + 1 reads
// the character at Position.
bool IsBold(TRichEdit& Edit, Integer Position) {
  QTextCursor c(Edit.Document());
  c.setPosition(Position + 1);
  return c.charFormat().fontWeight() >= QFont::DemiBold;
}

}  // namespace

TEST(RichEdit, LineOperationsKeepTheFormattingOfOtherLines) {
  TRichEdit edit(nullptr);
  TMemoryStream in;
  in.WriteBuffer(QByteArray(R"({\rtf1 {\b first}\par second\par third})"));
  in.SetPosition(0);
  edit.Lines()->LoadFromStream(&in);
  TStrings* lines = edit.Lines();
  ASSERT_EQ(lines->Count(), 3);
  // Text() joins lines with CRLF and adds none after the last line.
  EXPECT_EQ(edit.Text(), QStringLiteral("first\r\nsecond\r\nthird"));

  // Step by step: "2nd" replaces "second"; "zero" goes first; "last" is appended; Delete(3)
  // removes "third". Delete(9) and Insert(-1) are out of range and leave the lines unchanged.
  // Lines' Text() ends every line with CRLF.
  lines->SetStrings(1, QStringLiteral("2nd"));
  lines->Insert(0, QStringLiteral("zero"));
  lines->Add(QStringLiteral("last"));
  lines->Delete(3);
  lines->Delete(9);    // no such line: nothing
  lines->Insert(-1, QStringLiteral("x"));
  EXPECT_EQ(lines->Text(), QStringLiteral("zero\r\nfirst\r\n2nd\r\nlast\r\n"));
  // "first" keeps its bold from the loaded rich text after the lines around it were replaced.
  EXPECT_TRUE(IsBold(edit, edit.LineIndex(1)));
  EXPECT_FALSE(IsBold(edit, edit.LineIndex(2)));
  EXPECT_EQ(edit.LineCount(), 4);
  EXPECT_EQ(edit.LineIndex(4), -1);
  EXPECT_EQ(edit.LineLength(2), 3);
  EXPECT_EQ(edit.FindText(QStringLiteral("LAST"), 0, -1, false, false), edit.LineIndex(3));
  EXPECT_EQ(edit.FindText(QStringLiteral("LAST"), 0, -1, true, false), -1);

  // A text ending in a line break counts its empty last line out, and adding goes there.
  edit.Lines()->SetText(QStringLiteral("a\r\nb\r\n"));
  EXPECT_EQ(lines->Count(), 2);
  lines->Add(QStringLiteral("c"));
  EXPECT_EQ(edit.Text(), QStringLiteral("a\r\nb\r\nc\r\n"));
}

TEST(RichEdit, StreamsPlainAndRichText) {
  TRichEdit edit(nullptr);
  // A stream that is not rich text loads as plain text with its line breaks made uniform.
  TMemoryStream plain;
  // GBK bytes with CR, LF and CRLF breaks mixed together. Loading decodes them, and every break
  // comes out as CRLF.
  plain.WriteBuffer(StringToGbk(QStringLiteral("一\r二\n三\r\n四")));
  plain.SetPosition(0);
  edit.Lines()->LoadFromStream(&plain);
  EXPECT_EQ(edit.Text(), QStringLiteral("一\r\n二\r\n三\r\n四"));

  TMemoryStream out;
  edit.StreamOut(&out, sfPlainText);
  // sfPlainText output is the UTF-8 form of Text().
  EXPECT_EQ(Utf8ToString(out.Bytes()), edit.Text());

  TMemoryStream rich;
  // Lines' SaveToStream writes rich text; the other edit reads it back with sfRichText.
  edit.Lines()->SaveToStream(&rich);
  TRichEdit other(nullptr);
  rich.SetPosition(0);
  other.StreamIn(&rich, sfRichText);
  EXPECT_EQ(other.Text(), edit.Text());

  plain.SetPosition(0);
  // The plain GBK bytes are not rich text, so a rich read throws.
  EXPECT_THROW(other.StreamIn(&plain, sfRichText), ERichTextError);
  // With plain text on, loading takes the rich markup literally.
  other.SetPlainText(true);
  rich.SetPosition(0);
  other.Lines()->LoadFromStream(&rich);  // read as text, the markup shows
  EXPECT_TRUE(other.Text().startsWith(QStringLiteral("{\\rtf1")));
}

TEST(RichEdit, TextSetByProgramOrWidgetReachesTheDocument) {
  TForm form(nullptr);
  auto* edit = new TRichEdit(&form);
  edit->SetParent(&form);
  edit->SetText(QStringLiteral("甲\r\n乙"));
  EXPECT_EQ(edit->LineText(1), QStringLiteral("乙"));
  // The text was set before any widget existed. Creating the form's and then the edit's handles
  // must carry it into the widget, so that ReplaceRange works on it.
  form.HandleNeeded();
  edit->HandleNeeded();
  edit->ReplaceRange(0, 1, QStringLiteral("丙"));
  EXPECT_EQ(edit->Text(), QStringLiteral("丙\r\n乙"));
  edit->SetText(QStringLiteral("丁"));
  EXPECT_EQ(edit->LineCount(), 1);
  EXPECT_EQ(edit->LineText(0), QStringLiteral("丁"));
}

TEST(RichEdit, FormatRangeAlwaysProgressesAndMeasuresWithoutDrawing) {
  TRichEdit edit(nullptr);
  edit.Font()->SetName(QStringLiteral("DejaVu Sans"));
  edit.Font()->SetSize(10);
  edit.Lines()->SetText(QStringLiteral("one\r\ntwo\r\nthree"));
  TBitmap page(400, 400);
  TFormatRange r;
  r.Canvas = page.Canvas();
  r.PixelsPerInchX = r.PixelsPerInchY = 96;
  // With Render off, FormatRange only lays out and measures.
  r.Render = false;

  // A generous area takes everything; the bottom tells the height used.
  r.Rect = TRect(10, 10, 390, 390);
  TFormatRangeResult all = edit.FormatRange(r);
  // Next equal to TextLength means that every line fitted in the area.
  EXPECT_EQ(all.Next, edit.TextLength());
  // The three lines start at the top of 10, so the used height divided by 3 is one line's height.
  const Integer lineHeight = (all.Bottom - 10) / 3;
  EXPECT_GT(lineHeight, 10);
  // The bitmap is still white where the first line would be, so nothing was drawn.
  EXPECT_EQ(page.Image().pixel(20, 15), qRgb(255, 255, 255));  // only measured

  // An area lower than a line, or of no height at all, still takes one line per call.
  for (Integer height : {0, 3}) {
    r.Rect = TRect(10, 10, 390, 10 + height);
    Integer pos = 0, calls = 0;
    while (pos < edit.TextLength() && calls < 10) {
      r.First = pos;
      pos = edit.FormatRange(r).Next;
      ++calls;
    }
    EXPECT_EQ(calls, 3) << height;
  }
  // A range stops where asked.
  r.Rect = TRect(10, 10, 390, 390);
  r.First = 4;
  r.Last = 7;
  // With room to spare, Next stops at Last instead of the end of the text.
  EXPECT_EQ(edit.FormatRange(r).Next, 7);

  r.First = 0;
  r.Last = -1;
  // Now drawing for real. Any non-white pixel in the first line's area at the left proves that
  // text was drawn.
  r.Render = true;
  edit.FormatRange(r);
  bool inked = false;
  for (int x = 10; x < 60 && !inked; ++x)
    for (int y = 10; y < 10 + lineHeight && !inked; ++y) inked = page.Image().pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_TRUE(inked);
}
